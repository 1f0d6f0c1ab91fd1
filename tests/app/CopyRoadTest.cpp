// The shipped velmora.exe, its main window's messages posted to it as a
// second instance or a scanner button would: the test data source delivers
// the batches, the private CUPS spooler prints them, and what came out is
// read back with poppler's tools.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "base/AppMessages.h"
#include "base/SettingsStore.h"
#include "resources/CommandIds.h"
#include "tests/support/CopyRoadSupport.h"
#include "tests/support/MapiSupport.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TwainSupport.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using print_testing::Env;
using print_testing::ReadPrintedPdf;
using print_testing::TPrintedPdf;

namespace {

const char* const MainClass = VelmoraMainClass;
const char* const PageViewClass = VelmoraPageViewClass;
const DWORD Patience = 30000;

class CopyRoadTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(SetUpCopyRoad());
    Configure(2);
  }

  void TearDown() override { TearDownCopyRoad(Program, Main, Patience); }

  static void Configure(int pages, const char* extraKey = nullptr, const char* extraValue = nullptr)
  {
    std::map<std::string, std::string> extra;
    if (extraKey)
      extra[extraKey] = extraValue;
    ConfigureCopySource(pages, extra);
  }

  void Start(const std::string& args = "", const std::string& exe = BinDir() + "velmora.exe")
  {
    Main = StartVelmora(Program, args, Patience, exe);
    ASSERT_NE(nullptr, Main);
  }

  void Post(WPARAM code, LPARAM param) { ::PostMessageA(Main, WM_USER, code, param); }

  static bool OutputThere(bool fax)
  {
    const std::string folder = print_testing::WindowsFolder(Env(fax ? "VELMORA_FAX_OUT" : "VELMORA_PRINT_OUT"));
    return CountFiles(folder + "*.pdf") > 0;
  }

  // The program's top-level windows, class, caption and visibility: what
  // stood in the way when a wait fails.
  std::string ProgramWindows() const { return ProcessWindows(Program.Id()); }

  // Waits until the copy came out of the printer and its hidden document
  // window is gone.
  void WaitForCopyDone(bool fax = false)
  {
    const bool printed = WaitUntil([&] { return OutputThere(fax); }, 60000);
    EXPECT_TRUE(printed) << "nothing was printed; the program's windows: " << ProgramWindows();
    EXPECT_TRUE(WaitUntil([&] { return ChildrenOfClass(Main, PageViewClass).empty(); }, Patience))
      << "the copy's document window stayed";
  }

  // The program's next-page question (it has a Yes button, 6) or its
  // placing prompt (OK, 1, and no Yes), waited for up to ms.
  HWND WaitForPrompt(bool question, DWORD ms)
  {
    HWND found = nullptr;
    WaitUntil([&] {
      HWND dialog = WaitForProcessWindow(Program.Id(), "#32770", "Velmora", 100);
      if (dialog && ::IsWindowVisible(dialog) && (::GetDlgItem(dialog, 6) != nullptr) == question)
        found = dialog;
      return found != nullptr;
    }, ms);
    return found;
  }

  // Starts the program, asks it for a scan (WMU_SCAN) or a copy
  // (WMU_SCAN_AND_PRINT) of a batch of pages, and waits for the further-page
  // question after that batch; null when none came.
  HWND StartUpToTheFurtherPageQuestion(WPARAM code, int pages)
  {
    WriteSettingInt("General", "AskForScanNextPage", 0);
    Configure(pages);
    Start();
    if (!Main)
      return nullptr;
    Post(code, 0);
    return WaitForPrompt(true, Patience);
  }

  // Waits until the source was closed after the record's line after (the
  // batch's last transfer, the close request) and the program's thread then
  // takes messages again: the road is at rest. False with the reason.
  ::testing::AssertionResult WaitForRoadAtRest(const std::string& after)
  {
    const bool closed = WaitUntil([&] {
      const std::vector<std::string> lines = scan_tests::RecordLines();
      for (int i = scan_tests::FindLine(lines, after) + 1; i > 0 && i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind("CLOSEDS ", 0) == 0)
          return true;
      return false;
    }, Patience);
    if (!closed)
      return ::testing::AssertionFailure() << "the source was not closed after \"" << after
                                           << "\"; the program's windows: " << ProgramWindows();
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutA(Main, WM_NULL, 0, 0, SMTO_NORMAL, Patience, &answer))
      return ::testing::AssertionFailure() << "the program's thread takes no messages";
    return ::testing::AssertionSuccess();
  }

  // With the road at rest, nothing came out of the printer: a print it was
  // about to start has started after a short look, and the spooler has put
  // out all it was given.
  void ExpectNothingPrinted(const char* why)
  {
    ::Sleep(500); // nothing is to come: a short look
    std::string reason;
    EXPECT_TRUE(print_testing::WaitForIdleSpooler(&reason)) << reason;
    EXPECT_FALSE(OutputThere(false)) << why;
  }

  // The pages of all the program's documents.
  int AllPages() const
  {
    int pages = 0;
    for (HWND tree : ChildrenOfClass(Main, WC_TREEVIEWA))
      pages += TreePages(tree);
    return pages;
  }

  // The sheets of the one job printed since the output was cleared.
  int PrintedSheets(bool fax)
  {
    TPrintedPdf pdf;
    std::string why;
    if (!ReadPrintedPdf(&pdf, 0, &why, fax)) {
      ADD_FAILURE() << why;
      return -1;
    }
    EXPECT_EQ(1, pdf.Files) << "jobs printed: " << pdf.Names;
    return pdf.Pages;
  }

  TestProcess Program;
  HWND Main = nullptr;
};

TEST_F(CopyRoadTest, AScanBatchOfThreeBecomesOneVisibleDocumentOfThreePages)
{
  Configure(3);
  Start();
  Post(WMU_SCAN, 0);
  ASSERT_TRUE(WaitForRoadAtRest("ENDXFER count=0"));
  ASSERT_TRUE(WaitUntil([&] { return AllPages() >= 3; }, Patience)) << "pages placed: " << AllPages();
  std::vector<HWND> views = ChildrenOfClass(Main, PageViewClass);
  ASSERT_EQ(1u, views.size());
  EXPECT_TRUE(::IsWindowVisible(views[0]));
  std::vector<HWND> trees = ChildrenOfClass(Main, WC_TREEVIEWA);
  ASSERT_EQ(1u, trees.size());
  EXPECT_EQ(3, TreePages(trees[0]));
  ExpectNothingPrinted("a scan was printed");
}

TEST_F(CopyRoadTest, AVisibleDocumentIsAskedForAFurtherPageOnceAfterTheWholeBatch)
{
  HWND question = StartUpToTheFurtherPageQuestion(WMU_SCAN, 3);
  ASSERT_NE(nullptr, question);
  std::vector<HWND> trees = ChildrenOfClass(Main, WC_TREEVIEWA);
  ASSERT_EQ(1u, trees.size());
  EXPECT_EQ(3, TreePages(trees[0])) << "asked before the batch was complete";
  PressDialogButton(question, 7); // No
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(question); }, Patience));
  ASSERT_TRUE(WaitForRoadAtRest("ENDXFER count=0"));
  // A second question would come now: a short look.
  EXPECT_EQ(nullptr, WaitForPrompt(true, 1000)) << "asked twice";
  EXPECT_EQ(1u, ChildrenOfClass(Main, PageViewClass).size());
  ExpectNothingPrinted("a scan was printed");
}

TEST_F(CopyRoadTest, AFurtherPageOfACopyJoinsItsHiddenDocumentAndTheJobRunsWithoutAskingAgain)
{
  HWND question = StartUpToTheFurtherPageQuestion(WMU_SCAN_AND_PRINT, 1);
  ASSERT_NE(nullptr, question);
  EXPECT_EQ(1u, ChildrenOfClass(Main, PageViewClass).size());
  EXPECT_FALSE(::IsWindowVisible(ChildrenOfClass(Main, PageViewClass)[0])) << "a copy's document is never shown";
  PressDialogButton(question, 6); // Yes
  HWND place = WaitForPrompt(false, Patience);
  ASSERT_NE(nullptr, place);
  PressDialogButton(place, IDOK);
  WaitForCopyDone();
  EXPECT_EQ(nullptr, WaitForPrompt(true, 1000)) << "asked a second time";
  EXPECT_EQ(2, PrintedSheets(false)) << "both pages in one job";
}

TEST_F(CopyRoadTest, AFurtherPageThatDoesNotStartPrintsWhatWasScannedAndTheNextScanStaysVisible)
{
  HWND question = StartUpToTheFurtherPageQuestion(WMU_SCAN_AND_PRINT, 1);
  ASSERT_NE(nullptr, question);
  Configure(1, "FailOpen", "1");
  PressDialogButton(question, 6); // Yes
  HWND place = WaitForPrompt(false, Patience);
  ASSERT_NE(nullptr, place);
  PressDialogButton(place, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(place); }, Patience));
  HWND box = WaitForPrompt(false, Patience);
  ASSERT_NE(nullptr, box) << "the scanner that did not open was not reported";
  EXPECT_NE(std::string::npos, MessageBoxText(box).find("could not be opened")) << MessageBoxText(box);
  PressDialogButton(box, IDOK);
  WaitForCopyDone();
  EXPECT_EQ(1, PrintedSheets(false)) << "the copy of what was scanned";
  print_testing::ClearOutput(false);

  // The next ordinary scan is a document of its own: shown, not printed.
  WriteSettingInt("General", "AskForScanNextPage", 1);
  Configure(1);
  Post(WMU_SCAN, 0);
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<HWND> views = ChildrenOfClass(Main, PageViewClass);
    return views.size() == 1 && ::IsWindowVisible(views[0]);
  }, Patience)) << "the scan joined the copy's hidden document";
  ASSERT_TRUE(WaitForRoadAtRest("ENDXFER count=0"));
  ExpectNothingPrinted("a plain scan was printed");
  std::vector<HWND> trees = ChildrenOfClass(Main, WC_TREEVIEWA);
  ASSERT_EQ(1u, trees.size());
  EXPECT_EQ(1, TreePages(trees[0]));
}

TEST_F(CopyRoadTest, AFaxRequestWhoseScanDoesNotStartLeavesTheNextCopyToThePrinter)
{
  Configure(1, "FailOpen", "1");
  Start();
  Post(WMU_SCAN_AND_PRINT, 1);
  HWND box = WaitForPrompt(false, Patience);
  ASSERT_NE(nullptr, box);
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }, Patience));
  // The failed request is over once the program's thread takes messages again.
  DWORD_PTR answer = 0;
  ASSERT_NE(0, ::SendMessageTimeoutA(Main, WM_NULL, 0, 0, SMTO_NORMAL, Patience, &answer));
  Configure(1);
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_SCAN_AND_PRINT, 0), 0);
  WaitForCopyDone();
  EXPECT_EQ(1, PrintedSheets(false));
  EXPECT_FALSE(OutputThere(true)) << "the Copy press faxed";
}

TEST_F(CopyRoadTest, ACommandLineCopyThatGetsNoPageStillEndsTheProgram)
{
  Configure(1, "CloseRequest", "1");
  Start("/copy /exit");
  EXPECT_EQ(0, Program.WaitForExit(Patience)) << "the program waited for a copy that never came";
  EXPECT_FALSE(OutputThere(false));
}

TEST_F(CopyRoadTest, ACommandLineCopyWhoseScanDoesNotStartStillEndsTheProgram)
{
  Configure(1, "FailOpen", "1");
  Start("/copy /exit");
  HWND box = WaitForPrompt(false, Patience);
  ASSERT_NE(nullptr, box);
  PressDialogButton(box, IDOK);
  EXPECT_EQ(0, Program.WaitForExit(Patience)) << "the program waited for a copy that never came";
  EXPECT_FALSE(OutputThere(false));
}

TEST_F(CopyRoadTest, ACopyIsPrintedFromAHiddenDocumentThatIsThenClosed)
{
  Start();
  Post(WMU_SCAN_AND_PRINT, 0);
  WaitForCopyDone();
  EXPECT_EQ(2, PrintedSheets(false));
  EXPECT_TRUE(ChildrenOfClass(Main, PageViewClass).empty());
  EXPECT_TRUE(Program.Running()) << "only a command-line copy with /exit ends the program";
}

TEST_F(CopyRoadTest, AFaxRequestFaxesOnceAndTheNextCopyPressPrintsAgain)
{
  Start();
  Post(WMU_SCAN_AND_PRINT, 1);
  WaitForCopyDone(true);
  EXPECT_EQ(2, PrintedSheets(true));
  print_testing::ClearOutput(true);

  Configure(1);
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_SCAN_AND_PRINT, 0), 0);
  WaitForCopyDone();
  EXPECT_EQ(1, PrintedSheets(false));
  EXPECT_FALSE(OutputThere(true)) << "nothing more on the fax printer";
}

TEST_F(CopyRoadTest, AMailRequestKeepsTheScanAsAVisibleDocumentWhenMailIsNotThere)
{
  mail_tests::TMapiStandIn mapi(false);
  Configure(1);
  Start();
  Post(WMU_SCAN_AND_PRINT, 2);
  HWND box = WaitForProcessWindow(Program.Id(), "#32770", "Error", Patience);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("Unable to find MAPI32 Library", MessageBoxText(box));
  PressDialogButton(box, IDOK);
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<HWND> views = ChildrenOfClass(Main, PageViewClass);
    return views.size() == 1 && ::IsWindowVisible(views[0]);
  }, Patience)) << "the scan was thrown away";
  EXPECT_FALSE(OutputThere(false));
  EXPECT_FALSE(OutputThere(true));
}

TEST_F(CopyRoadTest, AMailRequestMailsTheScanAsOnePdfAndClosesItsDocument)
{
  mail_tests::TMapiStandIn mapi(true);
  ASSERT_TRUE(mapi.IsInstalled());
  Configure(2);
  Start();
  Post(WMU_SCAN_AND_PRINT, 2);
  ASSERT_TRUE(WaitUntil([&] { return mapi.Count("COPIED") == 1; }, 60000)) << "nothing was mailed";
  EXPECT_EQ(1, mapi.Count("FILE "));
  const std::string name = mapi.Find("NAME ");
  ASSERT_GT(name.size(), 6u);
  const std::string copy = mapi.CopiesFolder() + name.substr(1, name.size() - 2);
  std::string output;
  ASSERT_EQ(0, print_testing::RunUnixScript("pdfinfo '" + mail_tests::UnixPath(copy) + "' | awk '/^Pages:/ {print $2}'",
                                            60000, &output));
  EXPECT_EQ(2, std::atoi(output.c_str())) << "the attachment is not the scanned pages";
  EXPECT_TRUE(WaitUntil([&] { return ChildrenOfClass(Main, PageViewClass).empty(); }, Patience))
    << "the mailed copy's document stayed";
  const std::string path = mapi.Find("PATH ");
  EXPECT_FALSE(FileExists(path.substr(1, path.size() - 2))) << "the attachment stayed";
  EXPECT_FALSE(OutputThere(false));
}

TEST_F(CopyRoadTest, ASourceClosedWithoutImagesEndsTheFaxRequest)
{
  Configure(1, "CloseRequest", "1");
  Start();
  Post(WMU_SCAN_AND_PRINT, 1);
  ASSERT_TRUE(WaitForRoadAtRest("SIGNAL CLOSEDSREQ rc=0"));
  Configure(1);
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_SCAN_AND_PRINT, 0), 0);
  WaitForCopyDone();
  EXPECT_EQ(1, PrintedSheets(false)) << "the next Copy press prints, it does not fax";
}

TEST_F(CopyRoadTest, AFreshStartWithoutTheWiaLibraryCopiesAndEndsWithNobodyAnswering)
{
  // As a script starts it: the default scanner is determined at start-up.
  WriteSettingInt("General", "AskForScanner", 0);
  ASSERT_FALSE(FileExists(BinDir() + "qv_wia.dll")) << "the shipped folder holds no WIA library";
  Start("/copy /exit");
  EXPECT_EQ(0, Program.WaitForExit(90000)) << "the program did not end; its windows: " << ProgramWindows();
  EXPECT_TRUE(WaitUntil([&] { return OutputThere(false); }, 60000));
  EXPECT_EQ(2, PrintedSheets(false));
}

TEST_F(CopyRoadTest, ACommandLineCopyPrintsItsCopiesAndEndsTheProgram)
{
  Start("/copies:3 /copy /exit");
  EXPECT_EQ(0, Program.WaitForExit(90000)) << "the program did not end after the copy";
  EXPECT_TRUE(WaitUntil([&] { return OutputThere(false); }, 60000));
  EXPECT_EQ(6, PrintedSheets(false)) << "2 pages, 3 copies";
}

TEST_F(CopyRoadTest, ARequestAtomNamesTheScannerAndIsDeletedOnlyWhenItIsARequest)
{
  Start();
  ATOM request = ::GlobalAddAtomA("<document><oScanDevice name=\"Beta\"/></document>");
  ASSERT_NE(0, request);
  Post(WMU_SCAN, request);
  ASSERT_TRUE(WaitUntil([&] { return !ChildrenOfClass(Main, PageViewClass).empty(); }, Patience));
  std::vector<std::string> lines = scan_tests::RecordLines();
  EXPECT_NE(-1, scan_tests::FindLine(lines, "OPENDS Beta asked=Beta")) << "Beta was not asked for";
  EXPECT_EQ(0, ::GlobalFindAtomA("<document><oScanDevice name=\"Beta\"/></document>"));

  // Not a request: the default scanner, and the atom is left to its owner.
  Configure(1);
  ATOM other = ::GlobalAddAtomA("not a request");
  Post(WMU_SCAN, other);
  ASSERT_TRUE(WaitUntil([&] { return ChildrenOfClass(Main, PageViewClass).size() == 2; }, Patience));
  lines = scan_tests::RecordLines();
  EXPECT_NE(-1, scan_tests::FindLine(lines, "OPENDS Alpha asked=Alpha"));
  EXPECT_EQ(other, ::GlobalFindAtomA("not a request"));
  ::GlobalDeleteAtom(other);
}

TEST_F(CopyRoadTest, ACopyWithAStoredScannerThatIsGoneScansWithTheManagersDefaultSource)
{
  WriteSettingString("General", "DefaultScanner", "Omega");
  Configure(1);
  Start();
  Post(WMU_SCAN_AND_PRINT, 0);
  WaitForCopyDone();
  EXPECT_EQ(1, PrintedSheets(false));
  EXPECT_NE(-1, scan_tests::FindLine(scan_tests::RecordLines(), "OPENDS Alpha asked=Alpha"))
    << "not the manager's default source";
}

TEST_F(CopyRoadTest, ACopyWithAWiaScannerPrintsThePagesOfTheWiaLibrary)
{
  // The program's own copy, with the WIA library in its folder.
  const std::string folder = MakeScratchFolder("wia_program");
  for (const char* file : {"velmora.exe", "qv_endll.dll"})
    ASSERT_TRUE(::CopyFileA((BinDir() + file).c_str(), (folder + file).c_str(), FALSE)) << file;
  ASSERT_TRUE(::CopyFileA((TestBinDir() + "wia\\qv_wia.dll").c_str(), (folder + "qv_wia.dll").c_str(), FALSE));
  const std::string wia = MakeScratchFolder("wia_program_record");
  ::SetEnvironmentVariableA("VELMORA_TEST_WIA", wia.c_str());
  const std::string ini = wia + "control.ini";
  ::WritePrivateProfileStringA("Wia", "Pages", "3", ini.c_str());
  ::WritePrivateProfileStringA("Wia", "Width", "60", ini.c_str());
  ::WritePrivateProfileStringA("Wia", "Height", "80", ini.c_str());
  ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
  WriteSettingString("General", "DefaultScanner", "Flatbed");
  WriteSettingString("General", "DefaultScannerID", "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001");
  WriteSettingInt("General", "AskForScanner", 0);
  Start("", folder + "velmora.exe");
  Post(WMU_SCAN_AND_PRINT, 0);
  WaitForCopyDone();
  EXPECT_EQ(3, PrintedSheets(false));
  std::string record;
  ASSERT_TRUE(ReadWholeFile(wia + "record.txt", &record));
  EXPECT_NE(std::string::npos, record.find("DETERMINE size=644 name=Flatbed")) << "start-up did not ask the library";
  EXPECT_NE(std::string::npos, record.find("ACQUIRE frame=1 size=644 ")) << record;
  EXPECT_NE(std::string::npos, record.find("name=Flatbed id={6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001")) << record;
  EXPECT_EQ(std::string::npos, record.find("ERROR")) << record;
  for (const std::string& line : scan_tests::RecordLines())
    EXPECT_NE(0u, line.find("OPENDS")) << "the TWAIN source was opened: " << line;
}

// Lines of the program's trace log that end with text.
int TraceLinesEndingWith(const std::string& text)
{
  int n = 0;
  for (const std::string& line : scan_tests::FileLines("c:\\velmora_trace.log"))
    n += line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0;
  return n;
}

TEST_F(CopyRoadTest, StartUpActionsRunOncePerRun)
{
  ::DeleteFileA("c:\\velmora_trace.log");
  WriteSettingInt("FilePage", "DoTrace", 1);
  Configure(1);
  ASSERT_TRUE(Program.Start(BinDir() + "velmora.exe", "/scan"));
  // The program asks first whether its log stays on.
  HWND keepLog = WaitForProcessWindow(Program.Id(), "#32770", "Velmora", Patience);
  ASSERT_NE(nullptr, keepLog);
  PressDialogButton(keepLog, IDYES);
  Main = WaitForProcessWindow(Program.Id(), MainClass, nullptr, Patience);
  ASSERT_NE(nullptr, Main);
  ASSERT_TRUE(WaitUntil([&] { return ChildrenOfClass(Main, PageViewClass).size() == 1; }, Patience));
  Post(WMU_INITIAL_ACTIONS, 0);
  ASSERT_TRUE(WaitUntil([&] { return TraceLinesEndingWith("ProcessWMMessage: id=3") == 2; }, Patience))
    << "the second start-up message was not handled";
  // Whatever that handling posted runs before a message posted after it.
  const WPARAM marker = 99;
  Post(marker, 0);
  ASSERT_TRUE(WaitUntil([&] { return TraceLinesEndingWith("ProcessWMMessage: id=99") == 1; }, Patience));
  EXPECT_EQ(1, TraceLinesEndingWith("ProcessWMMessage: id=4")) << "the command line's scan ran twice";
  EXPECT_EQ(1u, ChildrenOfClass(Main, PageViewClass).size()) << "the command line ran twice";
  ::DeleteFileA("c:\\velmora_trace.log");
}

// The test source's own window, open in the program for a scan.
HWND WaitForSourceWindow(DWORD pid)
{
  return WaitForProcessWindow(pid, "VelmoraTestSourceUI", "Velmora Test Source", Patience);
}

TEST_F(CopyRoadTest, AScanWithTheSourcesWindowOpenStaysAScanAndACopyRequestWaitsForIt)
{
  Configure(2);
  Start();
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_ACQUIRE_MENU, 0), 0);
  HWND ui = WaitForSourceWindow(Program.Id());
  ASSERT_NE(nullptr, ui);
  // A second start's copy and a Copy press while the window is open; they
  // are handled before the source's own button, posted after them.
  Post(WMU_SCAN_AND_PRINT, 0);
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_SCAN_AND_PRINT, 0), 0);
  PressDialogButton(ui, IDOK);
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<HWND> views = ChildrenOfClass(Main, PageViewClass);
    return views.size() == 1 && ::IsWindowVisible(views[0]);
  }, Patience)) << "the open scan was not shown; the program's windows: " << ProgramWindows();
  std::vector<HWND> trees = ChildrenOfClass(Main, WC_TREEVIEWA);
  ASSERT_EQ(1u, trees.size());
  EXPECT_EQ(2, TreePages(trees[0]));
  // Then the request's copy: a scan of its own, printed.
  EXPECT_TRUE(WaitUntil([&] { return OutputThere(false); }, 60000)) << "the waiting copy request was lost";
  EXPECT_TRUE(WaitUntil([&] { return ChildrenOfClass(Main, PageViewClass).size() == 1; }, Patience));
  EXPECT_EQ(2, PrintedSheets(false)) << "one copy of its own two pages";
  EXPECT_NE(-1, scan_tests::FindLine(scan_tests::RecordLines(), "ENABLEDS ui=0 parent=1"))
    << "the copy did not scan afresh";
}

TEST_F(CopyRoadTest, ACommandLineCopyWithTheSourcesWindowOpenStaysACopyAndEndsTheProgram)
{
  WriteSettingInt("General", "AlwaysShowInterface", 1);
  Configure(1);
  Start("/copy /exit");
  HWND ui = WaitForSourceWindow(Program.Id());
  ASSERT_NE(nullptr, ui);
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_ACQUIRE, 0), 0);
  PressDialogButton(ui, IDOK);
  EXPECT_EQ(0, Program.WaitForExit(90000)) << "the program did not end; its windows: " << ProgramWindows();
  EXPECT_TRUE(WaitUntil([&] { return OutputThere(false); }, 60000)) << "the copy was not printed";
  EXPECT_EQ(1, PrintedSheets(false));
}

} // namespace


TEST_F(CopyRoadTest, APasteWhileACopysFurtherPageIsScannedIsADocumentOfItsOwn)
{
  HWND question = StartUpToTheFurtherPageQuestion(WMU_SCAN_AND_PRINT, 1);
  ASSERT_NE(nullptr, question);
  Configure(1, "ReadyAfterMs", "3000");
  PressDialogButton(question, 6); // Yes
  HWND place = WaitForPrompt(false, Patience);
  ASSERT_NE(nullptr, place);
  PressDialogButton(place, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience)) << "the further page was not asked for";
  ASSERT_TRUE(PutBitmapOnClipboard());
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_PASTE, 0), 0);
  // The pasted page is a visible document of its own; the further page
  // joins the copy, which prints both of its pages in one job.
  EXPECT_TRUE(WaitUntil([&] {
    std::vector<HWND> trees = ChildrenOfClass(Main, WC_TREEVIEWA);
    for (HWND tree : trees)
      if (::IsWindowVisible(tree) && TreePages(tree) == 1)
        return true;
    return false;
  }, Patience)) << "the paste went into the copy's hidden document; " << ProgramWindows();
  ASSERT_TRUE(WaitUntil([&] { return OutputThere(false); }, 60000)) << "the copy was not printed; " << ProgramWindows();
  EXPECT_EQ(2, PrintedSheets(false)) << "the copy's two pages in one job";
  ASSERT_TRUE(WaitUntil([&] { return ChildrenOfClass(Main, PageViewClass).size() == 1; }, Patience))
    << "the copy's document window stayed";
  EXPECT_TRUE(::IsWindowVisible(ChildrenOfClass(Main, PageViewClass)[0]));
}

// The copy's output is refused (its printer is not there): the pages stay,
// shown, with the box that says so.
TEST_F(CopyRoadTest, ACopyWhosePrintOrFaxDidNotGoOutKeepsItsPagesAsAVisibleDocument)
{
  const struct {
    LPARAM Request;
    const char* PrinterSetting;
  } cases[] = {{0, "PrintPrinter"}, {1, "FaxPrinter"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.PrinterSetting);
    ASSERT_TRUE(SetUpCopyRoad());
    Configure(2);
    Start();
    WriteSettingString("PrintPage", c.PrinterSetting, "No Such Printer");
    Post(WMU_SCAN_AND_PRINT, c.Request);
    HWND box = WaitForPrompt(false, Patience);
    ASSERT_NE(nullptr, box) << "the failed output was not said; " << ProgramWindows();
    PressDialogButton(box, IDOK);
    EXPECT_TRUE(WaitUntil([&] {
      std::vector<HWND> trees = ChildrenOfClass(Main, WC_TREEVIEWA);
      return trees.size() == 1 && ::IsWindowVisible(trees[0]) && TreePages(trees[0]) == 2;
    }, Patience)) << "the copy's pages were lost; " << ProgramWindows();
    CloseProgramDroppingPages(Program, Main, Patience);
    Main = nullptr;
  }
}

// "/exit" ends the program once nothing waits: a copy requested while the
// command line's copy scans is printed first.
TEST_F(CopyRoadTest, ACommandLineCopyWithExitEndsOnlyAfterTheCopyHeldBehindIt)
{
  Configure(1, "ReadyAfterMs", "2000");
  Start("/copy /exit");
  ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience));
  // A second start asks for a copy with the scanner named in an atom.
  const char* const request = "<document><oScanDevice name=\"Beta\"/></document>";
  const ATOM atom = ::GlobalAddAtomA(request);
  Post(WMU_SCAN_AND_PRINT, atom);
  EXPECT_EQ(0, Program.WaitForExit(90000)) << "the program did not end by itself";
  EXPECT_EQ(0, ::GlobalFindAtomA(request)) << "the request's atom was left";
  if (::GlobalFindAtomA(request))
    ::GlobalDeleteAtom(atom);
  TPrintedPdf pdf;
  std::string why;
  ASSERT_TRUE(ReadPrintedPdf(&pdf, 0, &why, false)) << why;
  EXPECT_EQ(2, pdf.Files) << "both copies are printed: " << pdf.Names;
  EXPECT_EQ(1, pdf.Pages);
  EXPECT_EQ(2, RecordCount("HANDLE ")) << "both copies are scanned";
}

// The program's close while a copy's further page is on its way waits for
// it: the copy comes out with both pages, and then the program ends.
TEST_F(CopyRoadTest, TheProgramsCloseDuringACopysFurtherPageWaitsForTheCopy)
{
  HWND question = StartUpToTheFurtherPageQuestion(WMU_SCAN_AND_PRINT, 1);
  ASSERT_NE(nullptr, question);
  Configure(1, "ReadyAfterMs", "3000");
  PressDialogButton(question, 6); // Yes
  HWND place = WaitForPrompt(false, Patience);
  ASSERT_NE(nullptr, place);
  PressDialogButton(place, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience));
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_EXIT, 0), 0);
  EXPECT_EQ(0, Program.WaitForExit(60000)) << "the close did not come back once the copy was out";
  EXPECT_EQ(1, RecordCount("HANDLE ")) << "the further page was not scanned";
  EXPECT_EQ(2, PrintedSheets(false)) << "the copy's first pages went with the close";
}

// The program's close while a scan's pages are on their way: they come,
// and every document there is then is asked about, the scanned one too.
TEST_F(CopyRoadTest, TheProgramsCloseAsksAboutAScanThatArrivesDuringItsQuestions)
{
  Configure(2, "ReadyAfterMs", "3000");
  Start();
  ASSERT_TRUE(PutBitmapOnClipboard());
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_PASTE, 0), 0);
  ASSERT_TRUE(WaitUntil([&] { return ChildrenOfClass(Main, WC_TREEVIEWA).size() == 1; }, Patience));
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_ACQUIRE, 0), 0);
  ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience));
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_EXIT, 0), 0);
  // Each close question is answered No only once the scan's pages are
  // there, so that they arrive while the first question is open.
  int questions = 0;
  std::vector<HWND> answered;
  WaitUntil([&] {
    if (!Program.Running())
      return true;
    HWND box = WaitForProcessWindow(Program.Id(), "#32770", "Velmora", 0);
    if (!box || !::IsWindowVisible(box) || std::find(answered.begin(), answered.end(), box) != answered.end() ||
        !::GetDlgItem(box, IDNO))
      return false;
    if (RecordCount("HANDLE ") < 2 && !WaitUntil([&] { return RecordCount("HANDLE ") >= 2; }, 10000))
      return false;
    // The scan's document, whether it came before the question or under it.
    WaitUntil([&] { return ChildrenOfClass(Main, WC_TREEVIEWA).size() >= 2; }, 10000);
    answered.push_back(box);
    ++questions;
    PressDialogButton(box, IDNO);
    return false;
  }, 60000);
  EXPECT_EQ(0, Program.WaitForExit(Patience)) << "the program did not end";
  EXPECT_EQ(2, questions) << "the pasted and the scanned document are each asked about";
}

namespace {

// The visible documents' page counts, in window order.
std::vector<int> VisiblePages(HWND main)
{
  std::vector<int> pages;
  for (HWND tree : ChildrenOfClass(main, WC_TREEVIEWA))
    if (::IsWindowVisible(tree))
      pages.push_back(TreePages(tree));
  return pages;
}

} // namespace

// The scanner choice is a stage of the road: a request that comes while the
// manager's dialog is open waits for it, then scans with the scanner chosen.
TEST_F(CopyRoadTest, AScanRequestDuringTheScannerChoiceWaitsAndScansWithTheChoice)
{
  Configure(2, "ReadyAfterMs", "500");
  Start();
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_SELECT_SCANNER, 0), 0);
  HWND chooser = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (chooser = ScannerChooser(Program.Id())) != nullptr; }, Patience))
    << "no scanner choice; " << ProgramWindows();
  Post(WMU_SCAN, 0);
  ::Sleep(1500); // nothing is to happen: a look long enough for the source's pages
  EXPECT_EQ(0, RecordCount("OPENDS ")) << "a source was opened under the scanner choice";
  ASSERT_TRUE(::IsWindow(chooser)) << "the program ended; " << ProgramWindows();
  HWND list = ChildrenOfClass(chooser, "ListBox")[0];
  const LRESULT beta = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>("Beta"));
  ASSERT_NE(LB_ERR, beta);
  ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(beta), 0);
  PressDialogButton(chooser, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return VisiblePages(Main) == std::vector<int>{2}; }, Patience))
    << "the request that waited did not scan; " << ProgramWindows();
  ASSERT_TRUE(WaitForRoadAtRest("ENDXFER count=0"));
  EXPECT_TRUE(scan_tests::Recorded("OPENDS Beta asked=Beta")) << "the scan did not take the scanner chosen";
}

// A source that runs the thread's messages inside its enable gets its
// transfer there; it is closed only once the enable returned, and the road
// comes back.
TEST_F(CopyRoadTest, ASourceThatRunsMessagesInsideItsEnableDeliversAndTheRoadComesBack)
{
  scan_tests::ConfigureSource({{"Sources", "Alpha,Beta,Gamma"}, {"Pages", "2"}, {"Bits", "24"}, {"Width", "60"},
                               {"Height", "80"}, {"Dpi", "100"}, {"ReadyInEnable", "1"}, {"PumpInEnable", "1"}});
  Start();
  Post(WMU_SCAN, 0);
  ASSERT_TRUE(WaitUntil([&] { return VisiblePages(Main) == std::vector<int>{2}; }, Patience))
    << "the pages did not come; " << ProgramWindows();
  ASSERT_TRUE(WaitForRoadAtRest("ENDXFER count=0"));
  const std::vector<std::string> lines = scan_tests::RecordLines();
  const int returned = scan_tests::FindLine(lines, "ENABLEDS returns pending=0");
  const int disabled = scan_tests::FindLine(lines, "DISABLEDS pending=0");
  ASSERT_GE(returned, 0) << "the transfer did not run inside the enable";
  EXPECT_GT(disabled, returned) << "the source was disabled inside its own enable";
  // The road is idle again: the next request scans.
  Configure(1);
  Post(WMU_SCAN, 0);
  EXPECT_TRUE(WaitUntil([&] { return VisiblePages(Main).size() == 2; }, Patience))
    << "the road stayed busy; " << ProgramWindows();
}

// A document's close question while the pages it asked for arrive: the No
// drops the document, never the pages given after it, which open a
// document of their own.
TEST_F(CopyRoadTest, PagesThatArriveUnderTheirDocumentsCloseQuestionOutliveItsNo)
{
  Configure(2, "ReadyAfterMs", "2000");
  Start();
  ASSERT_TRUE(PutBitmapOnClipboard());
  ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_PASTE, 0), 0);
  HWND document = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<HWND> trees = ChildrenOfClass(Main, WC_TREEVIEWA);
    if (trees.size() != 1)
      return false;
    for (HWND w = trees[0]; w; w = ::GetParent(w))
      if (::GetParent(w) && ::GetParent(::GetParent(w)) == Main)
        document = w;
    return document != nullptr;
  }, Patience));
  ::PostMessageA(document, WM_COMMAND, MAKEWPARAM(CM_SCAN_NEW_PAGE, 0), 0);
  ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience));
  ::PostMessageA(document, WM_CLOSE, 0, 0);
  HWND question = WaitForPrompt(true, Patience); // Yes, No, Cancel
  ASSERT_NE(nullptr, question) << "the pasted page's close did not ask";
  // No, once the pages have been handed over.
  ASSERT_TRUE(WaitUntil([&] { return RecordCount("HANDLE ") >= 2; }, Patience));
  ASSERT_TRUE(WaitForRoadAtRest("ENDXFER count=0"));
  ASSERT_TRUE(::IsWindow(question));
  PressDialogButton(question, IDNO);
  EXPECT_TRUE(WaitUntil([&] { return VisiblePages(Main) == std::vector<int>{2}; }, Patience))
    << "the scanned pages went with the document; " << ProgramWindows();
}

// New page from clipboard asks the pasted page's resolution while another
// document's scan ends: the scan's pages join the document that asked for
// them, the pasted page the one it was pasted into.
TEST_F(CopyRoadTest, NewPageFromClipboardUnderItsQuestionLeavesAnotherDocumentsScanAlone)
{
  Configure(2, "ReadyAfterMs", "1500");
  Start();
  // Two pasted documents: the first asks for a scanned page, the second
  // takes a page from the clipboard.
  std::vector<HWND> documents;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(PutBitmapOnClipboard());
    ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_PASTE, 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return ChildrenOfClass(Main, WC_TREEVIEWA).size() == documents.size() + 1; },
                          Patience));
    for (HWND w = ::GetWindow(::GetWindow(Main, GW_CHILD), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
      if (!ChildrenOfClass(w, WC_TREEVIEWA).empty() && std::find(documents.begin(), documents.end(), w) == documents.end())
        documents.push_back(w);
  }
  ASSERT_EQ(2u, documents.size());
  const HWND scanned = documents[0], pasted = documents[1];
  ::PostMessageA(scanned, WM_COMMAND, MAKEWPARAM(CM_SCAN_NEW_PAGE, 0), 0);
  ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience));
  ASSERT_TRUE(PutBlackDibOnClipboard(20, 10, 0)); // no resolution: it is asked
  ::PostMessageA(pasted, WM_COMMAND, MAKEWPARAM(CM_NEW_PAGE_FROM_CLIPBOARD, 0), 0);
  HWND question = WaitForPrompt(true, Patience);
  ASSERT_NE(nullptr, question) << "the resolution was not asked; " << ProgramWindows();
  ASSERT_TRUE(WaitUntil([&] { return RecordCount("HANDLE ") >= 2; }, Patience));
  ASSERT_TRUE(WaitForRoadAtRest("ENDXFER count=0"));
  PressDialogButton(question, IDYES); // the page is taken at the usual resolution
  auto pagesOf = [](HWND document) {
    std::vector<HWND> trees = ChildrenOfClass(document, WC_TREEVIEWA);
    return trees.empty() ? -1 : TreePages(trees[0]);
  };
  EXPECT_TRUE(WaitUntil([&] { return pagesOf(scanned) == 3 && pagesOf(pasted) == 2; }, Patience))
    << "pages of the document that asked for a scan: " << pagesOf(scanned)
    << ", of the one pasted into: " << pagesOf(pasted);
}
