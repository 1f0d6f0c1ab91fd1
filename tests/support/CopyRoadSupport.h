// The shipped velmora.exe on the copy road: the test data source as its
// scanner and the private spooler's queues as its printer and fax printer.
#pragma once
#include <windows.h>
#include "tests/support/TestSupport.h"

namespace testing_support {

// Installs the test data source and writes the settings of a program that
// ran before: scanner "Alpha", asked for at each scan and after each batch,
// printing to the print queue and faxing to the fax queue; then empties both
// queues' output. False when the source could not be installed (nothing else
// is done then).
bool SetUpCopyRoad();

// Puts a 24-bit bitmap of 100 dpi on the clipboard (a paste asks nothing).
bool PutBitmapOnClipboard();

// The manager's scanner choice of the program pid: a shown dialog with a
// list; null when none.
HWND ScannerChooser(DWORD pid);

// After a test: a program still running is closed as its close box closes
// it, each question about pages in no file answered No; then the settings go.
void TearDownCopyRoad(TestProcess& program, HWND main, DWORD ms);

} // namespace testing_support
