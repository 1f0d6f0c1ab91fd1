// Printing tests: the spooler's output folders, reading the PDF files that
// cups-pdf makes with poppler's tools, and the dark parts of a sheet.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "print/TPropertyStruct.h"

namespace print_testing {

// Print settings of an empty settings key: top left, clip, 100 %, one copy.
TPropertyStruct DefaultPrintSettings();

// A variable the test run sets (tests/print/CMakeLists.txt), or "".
std::string Env(const char* name);
// Windows path (trailing backslash) of a Unix folder.
std::string WindowsFolder(const std::string& unixFolder);
// Waits until the spooler has no job pending and every file in the output
// folders is whole (tools/print-queues wait); false with the reason.
bool WaitForIdleSpooler(std::string* why);
// Waits until the spooler is idle (a failure when it does not become so),
// then removes the PDF files from the printer's (or the fax printer's)
// output folder: whatever is printed after it is the caller's own.
void ClearOutput(bool fax = false);

struct TGraySheet {
  int Width = 0, Height = 0;
  std::vector<unsigned char> Pixels;
  // The box around pixels darker than 128, in sheet pixels; empty when none.
  RECT DarkBox() const;
  RECT DarkBoxIn(const RECT& region) const;
};

struct TPrintedPdf {
  int Files = 0;
  std::string Names; // the files' names in the order of their jobs, for messages
  int Pages = 0;
  std::string Title;
  double WidthPts = 0, HeightPts = 0;
  std::vector<TGraySheet> Sheets; // rendered at the dpi asked for
};

// Waits until the spooler is idle, then counts the PDF files in the output
// folder and reads the first job's file with pdfinfo and renders its sheets
// with pdftoppm at dpi (0: no rendering). False with a reason when that
// failed.
bool ReadPrintedPdf(TPrintedPdf* pdf, int dpi, std::string* why, bool fax = false);

// Runs a shell script on the Unix side and waits for it; its exit code, or
// -1 when it did not finish within ms.
int RunUnixScript(const std::string& script, DWORD ms, std::string* output = nullptr);

} // namespace print_testing
