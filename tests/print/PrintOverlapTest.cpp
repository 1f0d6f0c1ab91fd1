// The shipped velmora.exe while a printer is in use, and what arrives
// meanwhile: a Print or Fax from a bar while the print or page setup dialog
// is open, a copy whose pages come in while another job prints, and a
// copy mailed through a mail library that cannot send. The test data source
// delivers the pages, the private CUPS spooler prints them.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "base/AppMessages.h"
#include "base/SettingsStore.h"
#include "resources/CommandIds.h"
#include "tests/support/CopyRoadSupport.h"
#include "tests/support/MapiSupport.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TwainSupport.h"

using namespace testing_support;
using print_testing::Env;

namespace {

const char* const MainClass = "Orvenwick.Velmora";
const char* const PageViewClass = "Orvenwick.Velmora.Child";
const DWORD Patience = 30000;
// Sheets of the document printed meanwhile: its job lasts while the test
// looks in and the pages of a copy come in.
const int LongJobCopies = 200;

std::vector<HWND> PageViews(HWND main) { return ChildrenOfClass(main, PageViewClass); }

int VisiblePageViews(HWND main)
{
  int n = 0;
  for (HWND view : PageViews(main))
    n += ::IsWindowVisible(view) ? 1 : 0;
  return n;
}

// The PDF files in a printer's output folder so far.
int OutputFiles(bool fax)
{
  const std::string folder = print_testing::WindowsFolder(Env(fax ? "VELMORA_FAX_OUT" : "VELMORA_PRINT_OUT"));
  return CountFiles(folder + "*.pdf");
}

// A 24-bit BMP file of 200 x 100 pixels at 100 dpi, black on its left half.
std::string WritePageFile()
{
  const int width = 200, height = 100, rowBytes = width * 3;
  const std::string path = MakeScratchFolder("print_overlap") + "Page.bmp";
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biXPelsPerMeter = info.biYPelsPerMeter = 3937;
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + rowBytes * height;
  std::vector<BYTE> rows(static_cast<size_t>(rowBytes) * height, 0xFF);
  for (int y = 0; y < height; ++y)
    std::memset(&rows[static_cast<size_t>(y) * rowBytes], 0, rowBytes / 2);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f)
    return std::string();
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(&info, sizeof info, 1, f);
  std::fwrite(rows.data(), rows.size(), 1, f);
  std::fclose(f);
  return path;
}

class PrintOverlapTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_FALSE(Env("CUPS_SERVER").empty()) << "run through CTest: the spooler fixture sets CUPS_SERVER";
    ASSERT_TRUE(SetUpCopyRoad());
    ConfigureCopySource(1, {{"Sources", "Alpha"}});
    PageFile = WritePageFile();
    ASSERT_FALSE(PageFile.empty());
  }

  void TearDown() override
  {
    if (Main && Program && Program->Running()) {
      ::PostMessageA(Main, WM_CLOSE, 0, 0);
      Program->WaitForExit(Patience);
    }
    scan_tests::ResetSettings();
  }

  // Starts the program on the page file (a visible document) with the
  // further arguments.
  void Start(const std::string& args = "")
  {
    Program.reset(new TestProcess);
    Main = StartProgram(*Program, "\"" + PageFile + "\" " + args, "", Patience);
    ASSERT_NE(nullptr, Main);
    ASSERT_TRUE(WaitUntil([&] { return VisiblePageViews(Main) == 1; }, Patience))
      << "the page file did not open; the program's windows: " << ProcessWindows(Program->Id());
  }

  void Command(UINT id) { ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  HWND Dialog(const char* caption, DWORD ms) { return WaitForProcessWindow(Program->Id(), "#32770", caption, ms); }

  // The jobs that came out of a printer and the sheets of the first.
  static print_testing::TPrintedPdf Printed(bool fax)
  {
    print_testing::TPrintedPdf pdf;
    std::string why;
    EXPECT_TRUE(print_testing::ReadPrintedPdf(&pdf, 0, &why, fax)) << why;
    return pdf;
  }

  std::unique_ptr<TestProcess> Program; // one per start
  HWND Main = nullptr;
  std::string PageFile;
};

// The printer's dialog works on the printer object; a Print or Fax from a
// bar (the dialog leaves the floating bars enabled) meanwhile must not
// replace that object: it waits, and runs once the dialog is done.
TEST_F(PrintOverlapTest, APrintOrFaxFromABarWaitsForThePrintersOpenDialog)
{
  struct {
    UINT Opens;
    const char* Caption;
    UINT Arrives;
    int PrintJobs, FaxJobs;
  } cases[] = {
    {CM_PRINT_MENU, "Print", CM_PRINT_BUTTON, 2, 0},
    {CM_PRINT_MENU, "Print", CM_FAX_BUTTON, 1, 1},
    {CM_SETUP_PRINTER, "Setup Page", CM_PRINT_BUTTON, 1, 0},
    {CM_SETUP_PRINTER, "Setup Page", CM_FAX_BUTTON, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + " dialog, then command " + std::to_string(c.Arrives));
    print_testing::ClearOutput(false);
    print_testing::ClearOutput(true);
    // A job long enough to be seen while it runs.
    WriteSettingInt("PrintPage", "Copies", LongJobCopies);
    Start();
    Command(c.Opens);
    HWND dialog = Dialog(c.Caption, Patience);
    ASSERT_NE(nullptr, dialog) << ProcessWindows(Program->Id());
    Command(c.Arrives);
    // Nothing prints while the dialog is open.
    EXPECT_EQ(nullptr, Dialog("Printing", 3000)) << "a job ran under the open dialog";
    EXPECT_TRUE(::IsWindow(dialog));
    PressDialogButton(dialog, IDOK);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }, Patience));
    // Once both have run, the program takes messages again.
    DWORD_PTR answer = 0;
    ASSERT_NE(0, ::SendMessageTimeoutA(Main, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &answer))
      << "the program died or hangs";
    EXPECT_TRUE(WaitUntil([&] { return OutputFiles(false) >= c.PrintJobs && OutputFiles(true) >= c.FaxJobs; },
                          120000)) << ProcessWindows(Program->Id());
    EXPECT_EQ(1, VisiblePageViews(Main));
    EXPECT_EQ(c.PrintJobs, Printed(false).Files);
    EXPECT_EQ(c.FaxJobs, Printed(true).Files);
    EXPECT_TRUE(Program->Running());
    ::PostMessageA(Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, Program->WaitForExit(Patience));
    Main = nullptr;
  }
}

// The job's abort procedure lets the source's pages in: the copy made of
// them waits for the job, its hidden document with it, and is then printed
// or faxed; a command line's "/exit" ends the program only after that.
TEST_F(PrintOverlapTest, ACopyWhosePagesComeDuringAPrintJobFollowsIt)
{
  struct {
    bool CommandLine; // "/copies:1 /copy /exit", else a second start's fax request
    bool Fax;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CommandLine ? "a command line's copy" : "a second start's fax");
    print_testing::ClearOutput(false);
    print_testing::ClearOutput(true);
    WriteSettingInt("PrintPage", "Copies", LongJobCopies);
    // The source's own window stays open until the test presses its button.
    WriteSettingInt("General", "AlwaysShowInterface", 1);
    Start(c.CommandLine ? "/copies:1 /copy /exit" : "");
    if (!c.CommandLine)
      ::PostMessageA(Main, WM_USER, WMU_SCAN_AND_PRINT, 1);
    HWND source = WaitForProcessWindow(Program->Id(), "VelmoraTestSourceUI", "Velmora Test Source", Patience);
    ASSERT_NE(nullptr, source);
    // Posted after the print command, the press reaches the source inside
    // the document's job (its abort procedure takes the waiting messages),
    // and the copy's pages come in a few sheets into it.
    Command(CM_PRINT_BUTTON);
    PressDialogButton(source, IDOK);
    if (c.CommandLine) {
      EXPECT_EQ(0, Program->WaitForExit(120000)) << "the program did not end; its windows: "
                                                << ProcessWindows(Program->Id());
      Main = nullptr;
    } else {
      // The copy's job comes out, and its hidden document goes after it.
      EXPECT_TRUE(WaitUntil([&] { return OutputFiles(true) > 0 && PageViews(Main).size() == 1; }, 60000))
        << "the copy was not faxed; the program's windows: " << ProcessWindows(Program->Id());
      EXPECT_EQ(1, VisiblePageViews(Main));
    }
    const print_testing::TPrintedPdf printed = Printed(false);
    const print_testing::TPrintedPdf faxed = Printed(true);
    if (c.Fax) {
      EXPECT_EQ(1, printed.Files);
      EXPECT_EQ(1, faxed.Files) << "the copy was not faxed";
      EXPECT_EQ(LongJobCopies, faxed.Pages);
    } else {
      EXPECT_EQ(2, printed.Files) << "the copy was not printed: " << printed.Names;
      EXPECT_EQ(0, faxed.Files);
    }
    EXPECT_EQ(LongJobCopies, printed.Pages) << "the document's job comes first";
    if (Main) {
      ::PostMessageA(Main, WM_CLOSE, 0, 0);
      EXPECT_EQ(0, Program->WaitForExit(Patience));
      Main = nullptr;
    }
  }
}

// A mail library without "MAPISendMail" says so and mails nothing: the scan
// stays as a visible document.
TEST_F(PrintOverlapTest, AMailedCopyThatTheMailLibraryCannotSendStaysAVisibleDocument)
{
  mail_tests::TMapiStandIn mapi(true, nullptr, "mapi_nosend\\MAPI32.dll");
  ASSERT_TRUE(mapi.IsInstalled());
  Start();
  ::PostMessageA(Main, WM_USER, WMU_SCAN_AND_PRINT, 2);
  HWND box = Dialog("Error", Patience);
  ASSERT_NE(nullptr, box) << ProcessWindows(Program->Id());
  EXPECT_EQ("Unable to find MAPISendMail", MessageBoxText(box));
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return VisiblePageViews(Main) == 2; }, Patience))
    << "the scan was thrown away; the program's windows: " << ProcessWindows(Program->Id());
  EXPECT_EQ(2u, PageViews(Main).size());
  EXPECT_EQ(0, mapi.Count("MAPISendMail"));
  EXPECT_EQ(0, Printed(false).Files);
}

} // namespace

// The program's end while a job prints (its abort procedure lets the close
// in) or while the print dialog is open would free the pages the job reads,
// and would drop a copy whose output waits for the printer: every close is
// refused with a box that says why, and once the printing is over the
// program closes as usual. A document's own close is refused the same way.
TEST_F(PrintOverlapTest, NothingEndsUnderAPrintJobOrACopyWaitingForIt)
{
  // A close from outside (the taskbar): the close box itself is out of
  // reach, the job and the dialog disable the frame.
  enum TClose { OutsideClose, FileExit, SessionEnd, DocumentClose };
  struct {
    const char* Name;
    TClose Close;
    bool Dialog; // under the print dialog, else under the job
    bool Copy; // a copy's pages come in meanwhile: its output waits
  } cases[] = {{"a close from outside during the job", OutsideClose, false, false},
               {"the document's close during its job", DocumentClose, false, false},
               {"File > Exit under the print dialog", FileExit, true, false},
               {"the session's end under the print dialog", SessionEnd, true, false},
               {"the document's close under the print dialog", DocumentClose, true, false},
               {"a close from outside with a copy waiting for the job", OutsideClose, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    print_testing::ClearOutput(false);
    print_testing::ClearOutput(true);
    WriteSettingInt("PrintPage", "Copies", LongJobCopies);
    WriteSettingInt("General", "AlwaysShowInterface", 1);
    Start();
    const std::vector<HWND> views = PageViews(Main);
    ASSERT_EQ(1u, views.size());
    // The page view's MDI child: the document's frame.
    HWND document = views[0];
    while (document && (::GetWindowLongPtrA(document, GWL_EXSTYLE) & WS_EX_MDICHILD) == 0)
      document = ::GetParent(document);
    ASSERT_NE(nullptr, document);

    // File > Exit is a command: one that reaches the frame while the print
    // dialog holds it disabled waits for the dialog and its job, then ends
    // the program. The closes are asked at once and refused with a word.
    const bool waits = c.Close == FileExit;
    // The box is answered as a user would, from a thread of its own: the
    // session's end is a sent message that returns only after it.
    std::string text = "<no box>";
    HWND source = nullptr;
    if (c.Copy) {
      ::PostMessageA(Main, WM_USER, WMU_SCAN_AND_PRINT, 0);
      source = WaitForProcessWindow(Program->Id(), "VelmoraTestSourceUI", "Velmora Test Source", Patience);
      ASSERT_NE(nullptr, source);
    }
    std::thread user([&] {
      if (waits)
        return;
      if (HWND box = Dialog("Velmora", 2 * Patience)) {
        text = MessageBoxText(box);
        PressDialogButton(box, IDOK);
      }
    });
    struct TJoin {
      std::thread& T;
      ~TJoin() { if (T.joinable()) T.join(); }
    } join{user};
    HWND printDialog = nullptr;
    if (c.Dialog) {
      Command(CM_PRINT_MENU);
      printDialog = Dialog("Print", Patience);
      ASSERT_NE(nullptr, printDialog) << ProcessWindows(Program->Id());
    } else {
      // Posted after the print command, the source's press and the close
      // reach the program inside the job (its abort procedure takes the
      // waiting messages): the copy's pages come in, and its output waits.
      Command(CM_PRINT_BUTTON);
      if (source)
        PressDialogButton(source, IDOK);
    }
    switch (c.Close) {
    case OutsideClose:
      ::PostMessageA(Main, WM_CLOSE, 0, 0);
      break;
    case FileExit:
      Command(CM_EXIT);
      break;
    case SessionEnd: {
      DWORD_PTR answer = 1;
      EXPECT_NE(0, ::SendMessageTimeoutA(Main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                                         3 * Patience, &answer));
      EXPECT_EQ(0u, answer) << "the session may end under the job";
      break;
    }
    case DocumentClose:
      ::PostMessageA(document, WM_CLOSE, 0, 0);
      break;
    }
    user.join();
    if (!waits) {
      EXPECT_NE(std::string::npos, text.find("still printing")) << text;
    }
    if (printDialog) {
      ASSERT_TRUE(::IsWindow(printDialog)) << "the print dialog went with the close";
      PressDialogButton(printDialog, IDOK);
    }
    if (waits) {
      // The job comes out whole, and only then the program ends by itself.
      EXPECT_EQ(0, Program->WaitForExit(120000)) << "the program's windows: " << ProcessWindows(Program->Id());
      const print_testing::TPrintedPdf printed = Printed(false);
      EXPECT_EQ(1, printed.Files) << printed.Names;
      EXPECT_EQ(LongJobCopies, printed.Pages) << "the document's job was cut";
      Main = nullptr;
      continue;
    }

    // The job, and the copy after it, come out whole; the document stays.
    const int jobs = c.Copy ? 2 : 1;
    EXPECT_TRUE(WaitUntil([&] { return !Program->Running() || (OutputFiles(false) >= jobs &&
                                       !Dialog("Printing", 0) && PageViews(Main).size() == 1); }, 120000))
      << "the program's windows: " << ProcessWindows(Program->Id());
    ASSERT_TRUE(Program->Running()) << "the program ended under its job";
    EXPECT_TRUE(::IsWindow(document)) << "the document closed under its job";
    EXPECT_EQ(1, VisiblePageViews(Main));
    const print_testing::TPrintedPdf printed = Printed(false);
    EXPECT_EQ(jobs, printed.Files) << printed.Names;
    EXPECT_EQ(LongJobCopies, printed.Pages) << "the document's job was cut";

    ::PostMessageA(Main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, Program->WaitForExit(Patience));
    Main = nullptr;
  }
}
