// The shipped velmora.exe on the copy road: the test data source as its
// scanner and the private spooler's queues as its printer and fax printer.
// What the tests that run the program share: its start and close, the
// source's settings, and what they look at in the running program.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

namespace testing_support {

extern const char* const VelmoraMainClass;
extern const char* const VelmoraPageViewClass;
// The test source's own window (shown when the program asks for it).
extern const char* const TestSourceUiClass;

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

// The test source offering "Alpha,Beta,Gamma", batches of pages plain
// 24-bit pages of 60 x 80 at 100 dpi; more keys of its control file (and
// other values of these) in extra.
void ConfigureCopySource(int pages, const std::map<std::string, std::string>& extra = {});

// Starts velmora.exe of BinDir() (or exe, a full Windows path) with args;
// its main window once there (null when none came within ms).
HWND StartVelmora(TestProcess& program, const std::string& args, DWORD ms, const std::string& exe = "");

// Lines of the source's record that start with prefix.
int RecordCount(const std::string& prefix);

// The document window (the MDI child) around a page view.
HWND DocumentWindowOf(HWND main, HWND view);
// The tree of a document window (null when it has none).
HWND TreeOf(HWND document);
// The documents of the program: the page counts of the visible ones,
// sorted; the hidden ones are counted in hidden.
std::vector<int> VisibleDocuments(HWND main, int* hidden);

// The simple-mode panel of the program (its Scan and Copy buttons show
// what the scan and copy commands' enablers answer); null when none.
HWND FindPanel(DWORD pid);
// Whether the panel's Scan and Copy are both enabled.
bool ScanAndCopyOn(DWORD pid);

// A visible dialog of the program captioned "Velmora": a message box (its
// text static, 0xFFFF), the further-page question (a Yes button, 6) or the
// placing prompt; null when none.
HWND ProgramDialog(DWORD pid);

// Puts a black 40 x 30 page on the clipboard and pastes it (145 to the main
// window) as a document of its own; its window once it shows the page and
// the program has taken what the paste let in (null when none came).
HWND PasteDocument(TestProcess& program, HWND main, DWORD ms);

// What a queue put out since its output was cleared, read once the spooler
// is idle: the sheets of every job, and those of them with nothing dark on
// them. Read is false (with a failure added) when that could not be read.
struct TSheetsOut {
  bool Read = false;
  int Sheets = 0;
  int Blank = 0;
};
TSheetsOut SheetsOut(bool fax);

} // namespace testing_support
