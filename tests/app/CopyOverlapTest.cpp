// The copy road when two events overlap: the shipped velmora.exe with the
// test data source and the print stand-in's queues; for each row one event
// is under way when another arrives, and the source ends in its own way.
// Whatever happens, nothing crashes or hangs, every page the source handed
// over is printed, faxed or in a visible document, "/copy /exit" ends by
// itself, and Scan and Copy come back on.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <cstring>
#include <string>
#include <vector>
#include "app/EasyBarIds.h"
#include "base/AppMessages.h"
#include "base/SettingsStore.h"
#include "resources/CommandIds.h"
#include "tests/support/CopyRoadSupport.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TwainSupport.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using print_testing::Env;

namespace {

const char* const MainClass = VelmoraMainClass;
const char* const PageViewClass = VelmoraPageViewClass;
const char* const SourceUiClass = TestSourceUiClass;
const DWORD Patience = 30000;
// Without its window, the test source's pages are ready this long after the
// enable request returned, as a real scanner's are.
const char* const ReadyLater = "1000";
// Long enough for a dialog to open first.
const char* const ReadyUnderDialog = "3000";

// The event under way when the second one arrives.
enum class TUnder {
  SourceWindow,  // the source's own window is open (its pages come when Scan is pressed there)
  Transfer,      // the source is enabled without its window; its pages are on their way
  BoxAfterClose, // the source has closed and a box says an image was left out
  FurtherPage,   // a scan's further-page question is open
  OpenFailedBox, // a document's scan new page found no scanner; the box says so
  PrintDialog,   // the pasted page's Print dialog is open (ended with Cancel)
  PageSetup,     // the page setup dialog is open (ended with Cancel)
  ScannerChoice, // the manager's scanner choice is open (ended with Cancel)
};

// How the scan under way was asked for.
enum class TStart {
  Scan,            // the bar's or the panel's Scan (104: the interface as the settings say)
  Copy,            // a second start's copy request (WMU_SCAN_AND_PRINT, print)
  Fax,             // a second start's fax request
  CommandLineCopy, // "/copy /exit": watched untouched
  ScanNewPage,     // a pasted page's document asks for a scanned page
};

// The event that arrives meanwhile.
enum class TArrival {
  None,
  MenuScan,        // 102 from the menu
  MenuCopy,        // 322 from the menu or the Copy bar (the same command)
  PanelCopy,       // the simple-mode panel's Copy button
  SecondScan,      // a second start's scan request
  SecondScanAtom,  // ... naming a scanner in a global atom
  SecondCopy,      // a second start's copy request
  ScanNewPage,     // the pasted page's document asks for a scanned page
  SelectScanner,   // 159
  ScannerSettings, // 156
  CloseDocument,   // the pasted page's document window is closed
  BarPrint,        // the Copy bar's Print (143) for the pasted page's document
  BarFax,          // the Copy bar's Fax (141) for it
  Exit,            // the main window is closed
};

// How the source ends the scan under way.
enum class TEnd {
  Pages,        // every page delivered
  CancelFirst,  // the user cancels in the source at page 1
  CancelLater,  // ... at the last page
  Fail,         // the first transfer fails
  CloseRequest, // the source asks to be closed, without pages
};

// A dialog of someone else's modal loop, opened while the source is enabled
// and its pages are still to come.
enum class TOpen {
  None,
  PrintDialog, // the pasted page's document's Print dialog
  PageSetup,   // the page setup dialog
  MessageBox,  // a message box (the missing help file's)
  FileOpen,    // the File Open dialog
};

struct TRow {
  const char* Name;
  TUnder Under;
  TStart Start;
  TArrival Arrival;
  TEnd End;
  bool ReadyInEnable; // without the source's window: ready before the enable returns
  int Pages;          // of the scan under way
  // What must come of it, requests that waited included (they scan 2 pages).
  int Printed;
  int Faxed;
  std::vector<int> Visible; // pages of each visible document, sorted
  const char* Box;          // a box that must be shown after the end, or null
  bool Exits;               // the program ends by itself
  TArrival Then = TArrival::None; // asked once the road is idle again
  TOpen Open = TOpen::None;       // opened while the pages are to come
};

// Rows that cannot happen, and why:
// - pages ready inside the enable with the source's window open: its pages
//   come only when the user presses Scan in it;
// - a further-page question or a box during a command line's copy with
//   "/exit": such a copy is watched untouched, and its first batch is asked
//   about only when "AskForScanNextPage" is 0, which the rows below cover
//   with a request instead;
// - a print job spooling when the request arrives: the job's abort
//   procedure takes messages only for the moment a page spools, which this
//   test cannot hold open; the Print and page setup dialog rows keep the
//   printer in use for as long as the row needs, and the print tests hold
//   a job itself open;
// - an arrival inside a transfer's own loop: the transfer takes every page
//   in one message and runs no messages meanwhile; what arrives during it
//   waits in the queue and is handled while the source is open or after
//   it closed, which the Transfer and BoxAfterClose rows cover.
const TRow Rows[] = {
  // The source's own window is open.
  {"WindowSelectScanner", TUnder::SourceWindow, TStart::Copy, TArrival::SelectScanner, TEnd::Pages, false, 2,
   2, 0, {}, nullptr, false},
  {"WindowScannerSettings", TUnder::SourceWindow, TStart::Copy, TArrival::ScannerSettings, TEnd::Pages, false, 2,
   2, 0, {}, nullptr, false},
  {"WindowSecondCopyCloseRequest", TUnder::SourceWindow, TStart::Scan, TArrival::SecondCopy, TEnd::CloseRequest,
   false, 2, 2, 0, {}, nullptr, false},
  {"WindowCloseTheWaitingDocument", TUnder::SourceWindow, TStart::ScanNewPage, TArrival::CloseDocument,
   TEnd::Pages, false, 2, 0, 0, {2}, nullptr, false},
  {"WindowPanelCopyCancelFirst", TUnder::SourceWindow, TStart::Copy, TArrival::PanelCopy, TEnd::CancelFirst,
   false, 2, 2, 0, {}, nullptr, false, TArrival::MenuCopy},
  // The program's close waits for the scan: the copy is printed, the scan's
  // document asked about (No), a request still held goes with its atom.
  {"WindowExit", TUnder::SourceWindow, TStart::Copy, TArrival::Exit, TEnd::Pages, false, 2,
   2, 0, {}, nullptr, true},
  {"WindowRequestAtomThenExit", TUnder::SourceWindow, TStart::Scan, TArrival::SecondScanAtom, TEnd::Pages, false,
   2, 0, 0, {}, nullptr, true},
  // The source is enabled without its window.
  {"CommandLineCopyCancelFirstLater", TUnder::Transfer, TStart::CommandLineCopy, TArrival::None,
   TEnd::CancelFirst, false, 2, 0, 0, {}, nullptr, true},
  {"CommandLineCopyCancelFirstInEnable", TUnder::Transfer, TStart::CommandLineCopy, TArrival::None,
   TEnd::CancelFirst, true, 2, 0, 0, {}, nullptr, true},
  {"CommandLineCopyFailLater", TUnder::Transfer, TStart::CommandLineCopy, TArrival::None, TEnd::Fail, false, 2,
   0, 0, {}, "could not deliver", true},
  {"CommandLineCopyPagesInEnable", TUnder::Transfer, TStart::CommandLineCopy, TArrival::None, TEnd::Pages, true,
   2, 2, 0, {}, nullptr, true},
  {"CopyMenuScanCancelLater", TUnder::Transfer, TStart::Copy, TArrival::MenuScan, TEnd::CancelLater, false, 3,
   2, 0, {}, nullptr, false},
  {"CopySecondScan", TUnder::Transfer, TStart::Copy, TArrival::SecondScan, TEnd::Pages, false, 3,
   3, 0, {2}, nullptr, false},
  {"ScanPanelCopyFail", TUnder::Transfer, TStart::Scan, TArrival::PanelCopy, TEnd::Fail, false, 2,
   0, 0, {}, "could not deliver", false},
  {"ScanFailInEnableThenCopy", TUnder::Transfer, TStart::Scan, TArrival::None, TEnd::Fail, true, 2,
   2, 0, {}, "could not deliver", false, TArrival::MenuCopy},
  {"FaxSecondCopy", TUnder::Transfer, TStart::Fax, TArrival::SecondCopy, TEnd::Pages, false, 2,
   2, 2, {}, nullptr, false},
  // The source has closed; a box says that an image was left out.
  {"BoxMenuScan", TUnder::BoxAfterClose, TStart::Scan, TArrival::MenuScan, TEnd::Pages, false, 3,
   0, 0, {2}, nullptr, false},
  {"BoxSecondScan", TUnder::BoxAfterClose, TStart::Copy, TArrival::SecondScan, TEnd::Pages, true, 3,
   2, 0, {2}, nullptr, false},
  // A further-page question is open.
  {"QuestionFurtherPageCancelledThenScan", TUnder::FurtherPage, TStart::Copy, TArrival::None, TEnd::CancelFirst,
   false, 1, 1, 0, {2}, nullptr, false, TArrival::MenuScan},
  {"QuestionSecondCopy", TUnder::FurtherPage, TStart::Copy, TArrival::SecondCopy, TEnd::Pages, false, 1,
   3, 0, {}, nullptr, false},
  // A printer's dialog is open: the printer is in use, and a copy's output
  // or a Print or Fax from the bar waits for it.
  {"PrintDialogSecondCopy", TUnder::PrintDialog, TStart::Scan, TArrival::SecondCopy, TEnd::Pages, false, 2,
   2, 0, {1}, nullptr, false},
  {"PrintDialogBarFax", TUnder::PrintDialog, TStart::Scan, TArrival::BarFax, TEnd::Pages, false, 2,
   0, 1, {1}, nullptr, false},
  {"PageSetupSecondScan", TUnder::PageSetup, TStart::Scan, TArrival::SecondScan, TEnd::Pages, false, 2,
   0, 0, {2}, nullptr, false},
  {"WindowBarPrint", TUnder::SourceWindow, TStart::Copy, TArrival::BarPrint, TEnd::Pages, false, 2,
   3, 0, {1}, nullptr, false},
  // Pages become ready while a dialog's own loop runs; it is then closed.
  {"PrintDialogPagesReady", TUnder::Transfer, TStart::Copy, TArrival::None, TEnd::Pages, false, 2,
   2, 0, {1}, nullptr, false, TArrival::None, TOpen::PrintDialog},
  {"PageSetupPagesReady", TUnder::Transfer, TStart::Copy, TArrival::None, TEnd::Pages, false, 2,
   2, 0, {}, nullptr, false, TArrival::None, TOpen::PageSetup},
  {"MessageBoxPagesReady", TUnder::Transfer, TStart::Copy, TArrival::None, TEnd::Pages, false, 2,
   2, 0, {}, nullptr, false, TArrival::None, TOpen::MessageBox},
  {"FileOpenPagesReady", TUnder::Transfer, TStart::Scan, TArrival::None, TEnd::Pages, false, 2,
   0, 0, {2}, nullptr, false, TArrival::None, TOpen::FileOpen},
  // The manager's scanner choice is open: a request waits for its end, then
  // scans as the row's source says; so does a command, which the program's
  // modal state holds until the choice is over.
  {"ChoiceSecondScan", TUnder::ScannerChoice, TStart::Scan, TArrival::SecondScan, TEnd::Pages, false, 2,
   0, 0, {2}, nullptr, false},
  {"ChoiceSecondCopyInEnable", TUnder::ScannerChoice, TStart::Copy, TArrival::SecondCopy, TEnd::Pages, true, 2,
   2, 0, {}, nullptr, false},
  {"ChoiceMenuScan", TUnder::ScannerChoice, TStart::Scan, TArrival::MenuScan, TEnd::Pages, false, 2,
   0, 0, {2}, nullptr, false},
  // A document's scan new page that found no scanner.
  {"ScanNewPageNoScannerSecondScan", TUnder::OpenFailedBox, TStart::ScanNewPage, TArrival::SecondScan,
   TEnd::Pages, false, 2, 0, 0, {1, 2}, nullptr, false},
  {"ScanNewPageNoScannerThenCopy", TUnder::OpenFailedBox, TStart::ScanNewPage, TArrival::None, TEnd::Pages, false,
   2, 2, 0, {1}, nullptr, false, TArrival::MenuCopy},
};

// Wine's captions of the print dialog and of the page setup dialog.
const char* PrinterDialogCaption(const TRow& row)
{
  return row.Under == TUnder::PrintDialog ? "Print" : "Setup Page";
}

// Sheets of every job in a queue's output folder, once the spooler is idle.
int SheetsIn(bool fax)
{
  std::string why;
  if (!print_testing::WaitForIdleSpooler(&why)) {
    ADD_FAILURE() << why;
    return -1;
  }
  const std::string folder = Env(fax ? "VELMORA_FAX_OUT" : "VELMORA_PRINT_OUT");
  std::string output;
  const int rc = print_testing::RunUnixScript(
    "n=0; for f in '" + folder + "'/*.pdf; do [ -e \"$f\" ] || continue; "
    "p=$(pdfinfo \"$f\" | awk '/^Pages:/ {print $2}'); n=$((n + p)); done; echo $n", 60000, &output);
  if (rc != 0) {
    ADD_FAILURE() << "pdfinfo failed";
    return -1;
  }
  return std::atoi(output.c_str());
}

class CopyOverlapTest : public ::testing::TestWithParam<TRow> {
protected:
  void SetUp() override { ASSERT_TRUE(SetUpCopyRoad()); }

  void TearDown() override
  {
    // A pasted page is in no file: the program's close asks about it.
    TearDownCopyRoad(Program, Main, Patience);
    if (Atom)
      ::GlobalDeleteAtom(Atom);
  }

  // The source as the row wants it for the scan under way.
  void ConfigureFor(const TRow& row)
  {
    std::map<std::string, std::string> values;
    if (row.ReadyInEnable)
      values["ReadyInEnable"] = "1";
    else if (row.Open != TOpen::None)
      values["ReadyAfterMs"] = ReadyUnderDialog;
    else if (row.Under != TUnder::SourceWindow)
      values["ReadyAfterMs"] = ReadyLater;
    // A further-page row's end is the further page's (set when it is asked).
    switch (row.Under == TUnder::FurtherPage ? TEnd::Pages : row.End) {
    case TEnd::CancelFirst: values["CancelAt"] = "1"; break;
    case TEnd::CancelLater: values["CancelAt"] = std::to_string(row.Pages); break;
    case TEnd::Fail: values["FailAt"] = "1"; break;
    case TEnd::CloseRequest: values["CloseRequest"] = "1"; break;
    default: break;
    }
    if (row.Under == TUnder::BoxAfterClose) {
      values["BadAt"] = "2";
      values["BadKind"] = "topdown";
    }
    if (row.Under == TUnder::OpenFailedBox)
      values["FailOpen"] = "1";
    ConfigureCopySource(row.Pages, values);
  }

  // Every later scan: two plain pages, at once.
  void ConfigurePlain()
  {
    TakeRecord();
    BadAt = 0;
    // Their pages come a moment after the enable: this file is rewritten
    // only once the scan before them is over.
    ConfigureCopySource(2, {{"ReadyAfterMs", "1000"}});
  }

  // Counts the usable pages the source handed over so far (a page made
  // bad on purpose is refused by the program and does not count).
  void TakeRecord()
  {
    const std::string bad = "XFER " + std::to_string(BadAt);
    for (const std::string& line : scan_tests::RecordLines()) {
      if (line.compare(0, 7, "HANDLE ") == 0)
        ++Delivered;
      if (BadAt > 0 && line == bad)
        --Delivered;
    }
  }

  void Command(UINT id) { ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  void Post(WPARAM code, LPARAM param) { ::PostMessageA(Main, WM_USER, code, param); }

  // Pastes a page as a document of its own; its window.
  HWND PasteDocument() { return testing_support::PasteDocument(Program, Main, Patience); }

  // The pasted page's document window asks, as its menu or bar would.
  void ScanNewPage() { ::PostMessageA(Pasted, WM_COMMAND, MAKEWPARAM(CM_SCAN_NEW_PAGE, 0), 0); }

  void StartUnderWay(const TRow& row)
  {
    if (row.Under == TUnder::ScannerChoice) {
      Command(CM_SELECT_SCANNER);
      return;
    }
    if (row.Under == TUnder::PrintDialog) {
      ::PostMessageA(Pasted, WM_COMMAND, MAKEWPARAM(CM_PRINT_MENU, 0), 0);
      return;
    }
    if (row.Under == TUnder::PageSetup) {
      Command(CM_SETUP_PRINTER);
      return;
    }
    switch (row.Start) {
    case TStart::Scan: Command(CM_ACQUIRE); break;
    case TStart::Copy: Post(WMU_SCAN_AND_PRINT, 0); break;
    case TStart::Fax: Post(WMU_SCAN_AND_PRINT, 1); break;
    case TStart::ScanNewPage: ScanNewPage(); break;
    case TStart::CommandLineCopy: break;
    }
  }

  // Waits until the row's event is under way; false when it never was.
  bool WaitUnderWay(const TRow& row)
  {
    switch (row.Under) {
    case TUnder::SourceWindow:
      return WaitForProcessWindow(Program.Id(), SourceUiClass, nullptr, Patience) != nullptr;
    case TUnder::Transfer:
      // Enabled; with the pages still to come unless they came inside the enable.
      return WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience);
    case TUnder::BoxAfterClose:
    case TUnder::OpenFailedBox:
      return WaitUntil([&] {
        HWND box = ProgramDialog(Program.Id());
        return box && !::GetDlgItem(box, 6) && ::GetDlgItem(box, 0xFFFF);
      }, Patience);
    case TUnder::FurtherPage:
      return WaitUntil([&] {
        HWND dialog = ProgramDialog(Program.Id());
        return dialog && ::GetDlgItem(dialog, 6);
      }, Patience);
    case TUnder::ScannerChoice:
      return WaitUntil([&] { return ScannerChooser(Program.Id()) != nullptr; }, Patience);
    case TUnder::PrintDialog:
    case TUnder::PageSetup:
      return WaitUntil([&] {
        HWND dialog =
          WaitForProcessWindow(Program.Id(), "#32770", PrinterDialogCaption(row), 0);
        return dialog && ::IsWindowVisible(dialog);
      }, Patience);
    }
    return false;
  }

  void Arrive(TArrival arrival)
  {
    switch (arrival) {
    case TArrival::None: break;
    case TArrival::MenuScan: Command(CM_ACQUIRE_MENU); break;
    case TArrival::MenuCopy: Command(CM_SCAN_AND_PRINT); break;
    case TArrival::PanelCopy:
      if (HWND panel = FindPanel(Program.Id()))
        ::PostMessageA(::GetDlgItem(panel, IDC_EASY_COPY), BM_CLICK, 0, 0);
      else
        ADD_FAILURE() << "no panel";
      break;
    case TArrival::SecondScan: Post(WMU_SCAN, 0); break;
    case TArrival::SecondScanAtom:
      Atom = ::GlobalAddAtomA("<document><oScanDevice name=\"Beta\"/></document>");
      Post(WMU_SCAN, Atom);
      break;
    case TArrival::SecondCopy: Post(WMU_SCAN_AND_PRINT, 0); break;
    case TArrival::ScanNewPage: ScanNewPage(); break;
    case TArrival::SelectScanner: Command(CM_SELECT_SCANNER); break;
    case TArrival::ScannerSettings: Command(CM_SCANNER_SETTINGS); break;
    case TArrival::CloseDocument: ::PostMessageA(Pasted, WM_CLOSE, 0, 0); break;
    case TArrival::BarPrint: ::PostMessageA(Pasted, WM_COMMAND, MAKEWPARAM(CM_PRINT_BUTTON, 0), 0); break;
    case TArrival::BarFax: ::PostMessageA(Pasted, WM_COMMAND, MAKEWPARAM(CM_FAX_BUTTON, 0), 0); break;
    case TArrival::Exit: Command(CM_EXIT); break;
    }
  }

  // An arrival that must leave the scan under way alone shows nothing: no
  // chooser, no settings sheet, no box; under the scanner choice nothing at
  // all starts a source. What showed up is closed again.
  void ExpectNothingShownFor(const TRow& row)
  {
    const TArrival arrival = row.Arrival;
    if (row.Under != TUnder::ScannerChoice && arrival != TArrival::SelectScanner &&
        arrival != TArrival::ScannerSettings && arrival != TArrival::MenuScan && arrival != TArrival::MenuCopy &&
        arrival != TArrival::PanelCopy)
      return;
    const int enables = RecordCount("ENABLEDS ");
    const int opens = RecordCount("OPENDS ");
    ::Sleep(500); // nothing is to come: a short look
    HWND shown = nullptr;
    for (const char* cls : {"#32770"}) {
      for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        char c[64] = "";
        ::GetClassNameA(w, c, sizeof c);
        if (pid == Program.Id() && ::IsWindowVisible(w) && std::strcmp(c, cls) == 0 && w != UnderWayDialog)
          shown = w;
      }
    }
    if (shown) {
      char caption[100] = "";
      ::GetWindowTextA(shown, caption, sizeof caption);
      ADD_FAILURE() << "the arrival showed \"" << caption << "\" while a scan was under way";
      ::PostMessageA(shown, WM_COMMAND, IDCANCEL, 0);
      ::PostMessageA(shown, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(enables, RecordCount("ENABLEDS ")) << "the arrival started the source again";
    EXPECT_EQ(opens, RecordCount("OPENDS ")) << "the arrival opened a source";
  }

  // Opens the row's dialog while the source waits to say its pages are
  // ready; waits for the pages to be taken inside the dialog's loop, then
  // closes the dialog.
  void PagesReadyUnderDialog(const TRow& row)
  {
    const char* caption = "Velmora";
    switch (row.Open) {
    case TOpen::None: return;
    case TOpen::PrintDialog:
      ::PostMessageA(Pasted, WM_COMMAND, MAKEWPARAM(CM_PRINT_MENU, 0), 0);
      caption = "Print";
      break;
    case TOpen::PageSetup: Command(CM_SETUP_PRINTER); caption = "Setup Page"; break;
    case TOpen::MessageBox: Command(CM_HELP); break;
    case TOpen::FileOpen: Command(CM_FILE_OPEN); caption = "Open"; break;
    }
    HWND dialog = nullptr;
    WaitUntil([&] {
      dialog = WaitForProcessWindow(Program.Id(), "#32770", caption, 0);
      return dialog && ::IsWindowVisible(dialog);
    }, Patience);
    ASSERT_NE(nullptr, dialog) << "the dialog did not open; the program's windows: " << ProcessWindows(Program.Id());
    ASSERT_EQ(0, RecordCount("HANDLE ")) << "the pages came before the dialog opened";
    EXPECT_TRUE(WaitUntil([&] { return RecordCount("HANDLE ") >= row.Pages; }, 20000))
      << "the pages ready while the dialog was open were never taken";
    PressDialogButton(dialog, row.Open == TOpen::MessageBox ? IDOK : IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(dialog); }, Patience)) << "the dialog did not close";
  }

  // Ends the event under way as the row's source does.
  void EndUnderWay(const TRow& row)
  {
    switch (row.Under) {
    case TUnder::SourceWindow: {
      HWND ui = WaitForProcessWindow(Program.Id(), SourceUiClass, nullptr, 2000);
      if (ui)
        ::PostMessageA(ui, WM_COMMAND, MAKEWPARAM(row.End == TEnd::CloseRequest ? IDCANCEL : IDOK, BN_CLICKED), 0);
      break;
    }
    case TUnder::Transfer:
      break; // the source's pages come by themselves
    case TUnder::ScannerChoice:
      // What waited scans with the row's source.
      PressDialogButton(UnderWayDialog, IDCANCEL);
      break;
    case TUnder::BoxAfterClose:
    case TUnder::OpenFailedBox:
      ConfigurePlain();
      PressDialogButton(UnderWayDialog, IDOK);
      break;
    case TUnder::PrintDialog:
    case TUnder::PageSetup:
      ConfigurePlain();
      PressDialogButton(WaitForProcessWindow(Program.Id(), "#32770",
                                             PrinterDialogCaption(row), 0),
                        IDCANCEL);
      break;
    case TUnder::FurtherPage:
      if (row.End == TEnd::CancelFirst) {
        // Yes, then OK: the further page's scan is cancelled at the source.
        TakeRecord();
        ConfigureCopySource(1, {{"CancelAt", "1"}});
        PressDialogButton(UnderWayDialog, 6);
        HWND place = nullptr;
        WaitUntil([&] {
          HWND d = ProgramDialog(Program.Id());
          place = d && d != UnderWayDialog && !::GetDlgItem(d, 6) && !::GetDlgItem(d, 0xFFFF) ? d : nullptr;
          return place != nullptr;
        }, Patience);
        EXPECT_NE(nullptr, place) << "no placing prompt";
        if (place)
          PressDialogButton(place, IDOK);
        WaitUntil([&] { return RecordCount("DISABLEDS ") > 0; }, Patience);
        WaitUntil([&] { return RecordCount("CLOSEDS ") > 0; }, Patience);
        ConfigurePlain();
      } else {
        ConfigurePlain();
        PressDialogButton(UnderWayDialog, 7);
      }
      break;
    }
  }

  std::vector<int> VisibleDocuments(int* hidden) { return testing_support::VisibleDocuments(Main, hidden); }

  bool ScanAndCopyOn() { return testing_support::ScanAndCopyOn(Program.Id()); }

  // Plays the user for whatever the row's end brings: a source window is
  // scanned from, a box is answered (and its text kept), a further-page
  // question is answered No; until done has held for a while (a request
  // that waited starts as soon as the road is idle) or the program ended.
  void PlayUntil(const std::function<bool()>& done, DWORD ms, bool touchMain)
  {
    ULONGLONG heldSince = 0;
    WaitUntil([&] {
      if (!Program.Running())
        return true;
      if (HWND ui = WaitForProcessWindow(Program.Id(), SourceUiClass, nullptr, 0)) {
        // Wine hands a new window the handle of one just gone: a window
        // still there a while after its Scan was pressed is a new one.
        if (::IsWindowVisible(ui) && (ui != PressedUi || ::GetTickCount() - PressedAt > 3000)) {
          PressedUi = ui;
          PressedAt = ::GetTickCount();
          ::PostMessageA(ui, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
      }
      HWND dialog = ProgramDialog(Program.Id());
      if (dialog && std::find(Answered.begin(), Answered.end(), dialog) == Answered.end()) {
        Answered.push_back(dialog);
        if (::GetDlgItem(dialog, 6)) {
          // A close's question (Yes, No, Cancel) is kept with the boxes.
          if (::GetDlgItem(dialog, IDCANCEL) && ::GetDlgItem(dialog, 0xFFFF))
            Boxes += "question: " + MessageBoxText(dialog) + "\n";
          PressDialogButton(dialog, 7);
        } else if (::GetDlgItem(dialog, 0xFFFF)) {
          Boxes += MessageBoxText(dialog) + "\n";
          PressDialogButton(dialog, ::GetDlgItem(dialog, IDNO) ? IDNO : IDOK);
        }
      }
      if (!touchMain || !done()) {
        heldSince = 0;
        return false;
      }
      const ULONGLONG now = ::GetTickCount64();
      if (!heldSince)
        heldSince = now;
      return now - heldSince >= 1500;
    }, ms);
  }

  TestProcess Program;
  HWND Main = nullptr;
  HWND Pasted = nullptr;
  HWND UnderWayDialog = nullptr;
  HWND PressedUi = nullptr;
  DWORD PressedAt = 0;
  std::vector<HWND> Answered; // dialogs already answered (they take a moment to go)
  ATOM Atom = 0;
  int Delivered = 0;
  int BadAt = 0;
  std::string Boxes;
};

TEST_P(CopyOverlapTest, EveryPageEndsUpSomewhereAndTheRoadComesBack)
{
  const TRow& row = GetParam();
  if (row.Under == TUnder::SourceWindow)
    WriteSettingInt("General", "AlwaysShowInterface", 1);
  if (row.Under == TUnder::FurtherPage)
    WriteSettingInt("General", "AskForScanNextPage", 0);
  BadAt = row.Under == TUnder::BoxAfterClose ? 2 : 0;
  ConfigureFor(row);

  const bool commandLine = row.Start == TStart::CommandLineCopy;
  if (commandLine) {
    ASSERT_TRUE(Program.Start(BinDir() + "velmora.exe", "/copy /exit"));
    // Watched untouched: only the record, the process's end and a box the
    // row expects (another window than the main one) are looked at.
    if (row.Box) {
      HWND box = nullptr;
      WaitUntil([&] {
        box = ProgramDialog(Program.Id());
        return box || !Program.Running();
      }, Patience);
      ASSERT_NE(nullptr, box) << "no box said what happened";
      EXPECT_NE(std::string::npos, MessageBoxText(box).find(row.Box)) << MessageBoxText(box);
      PressDialogButton(box, IDOK);
    }
    const int code = Program.WaitForExit(90000);
    EXPECT_EQ(0, code) << "the command line's copy did not end the program by itself";
    if (code == -999) {
      Main = WaitForProcessWindow(Program.Id(), MainClass, nullptr, 1000);
      return;
    }
    TakeRecord();
    const int printed = SheetsIn(false);
    EXPECT_EQ(row.Printed, printed);
    EXPECT_EQ(Delivered, printed) << "a scanned page was not printed";
    return;
  }
  Main = StartVelmora(Program, "", Patience);
  ASSERT_NE(nullptr, Main);
  ASSERT_TRUE(WaitUntil([&] { return ScanAndCopyOn(); }, Patience)) << "Scan and Copy never came on";

  const bool needsDocument = row.Start == TStart::ScanNewPage || row.Arrival == TArrival::ScanNewPage ||
                             row.Arrival == TArrival::CloseDocument || row.Arrival == TArrival::BarPrint ||
                             row.Arrival == TArrival::BarFax || row.Under == TUnder::PrintDialog ||
                             row.Open == TOpen::PrintDialog;
  if (needsDocument) {
    Pasted = PasteDocument();
    ASSERT_NE(nullptr, Pasted) << "the paste made no document";
  }

  StartUnderWay(row);
  ASSERT_TRUE(WaitUnderWay(row)) << "the event under way never came; the program's windows: "
                                 << ProcessWindows(Program.Id());
  if (row.Under == TUnder::BoxAfterClose || row.Under == TUnder::OpenFailedBox || row.Under == TUnder::FurtherPage)
    UnderWayDialog = ProgramDialog(Program.Id());
  if (row.Under == TUnder::ScannerChoice)
    UnderWayDialog = ScannerChooser(Program.Id());
  if (row.Under == TUnder::SourceWindow)
    PressedUi = nullptr;

  PagesReadyUnderDialog(row);
  if (HasFatalFailure())
    return;
  Arrive(row.Arrival);
  ExpectNothingShownFor(row);
  if (row.Arrival == TArrival::CloseDocument) {
    // The pasted page is in no file: the close asks, and the user drops it.
    ASSERT_TRUE(WaitUntil([&] {
      HWND box = ProgramDialog(Program.Id());
      if (box && box != UnderWayDialog && ::GetDlgItem(box, IDNO) &&
          std::find(Answered.begin(), Answered.end(), box) == Answered.end()) {
        Answered.push_back(box);
        PressDialogButton(box, IDNO);
      }
      return !::IsWindow(Pasted);
    }, Patience)) << "the document did not close";
  }

  if (row.Exits) {
    if (row.Arrival == TArrival::SecondScanAtom)
      Command(CM_EXIT);
    // The close waits for the scan under way: the source's window stays
    // until its pages come, and the program with it; then the close runs
    // again by itself, asking about every scanned page that is in no file.
    ASSERT_TRUE(WaitForProcessWindow(Program.Id(), SourceUiClass, nullptr, 2000))
      << "the close did not wait for the scan under way";
    ASSERT_TRUE(Program.Running()) << "the close did not wait for the scan under way";
    EndUnderWay(row);
    PlayUntil([] { return false; }, Patience, false);
    EXPECT_EQ(0, Program.WaitForExit(Patience)) << "the program did not end";
    EXPECT_EQ(row.Printed, SheetsIn(false)) << "boxes: " << Boxes;
    if (row.Start == TStart::Scan) {
      EXPECT_NE(std::string::npos, Boxes.find("question: ")) << "the scanned document went without a question";
    }
    if (Atom) {
      EXPECT_EQ(0, ::GlobalFindAtomA("<document><oScanDevice name=\"Beta\"/></document>"))
        << "the request put aside kept its atom after the program ended";
      if (::GlobalFindAtomA("<document><oScanDevice name=\"Beta\"/></document>") == 0)
        Atom = 0;
    }
    return;
  }

  EndUnderWay(row);
  if (row.Under == TUnder::SourceWindow || row.Under == TUnder::Transfer) {
    // The enabled source is disabled at the end of its scan, however it ends.
    WaitUntil([&] { return RecordCount("DISABLEDS ") > 0 || !Program.Running(); }, Patience);
    WaitUntil([&] { return RecordCount("CLOSEDS ") > 0 || !Program.Running(); }, Patience);
    ConfigurePlain();
  }
  PressedUi = nullptr;

  // The road comes back; then whatever waited has run.
  auto done = [&] {
    int hidden = 0;
    std::vector<int> visible = VisibleDocuments(&hidden);
    return ScanAndCopyOn() && hidden == 0 && visible == row.Visible;
  };
  if (row.Then != TArrival::None) {
    PlayUntil([&] { return ScanAndCopyOn(); }, Patience, true);
    ConfigurePlain();
    Arrive(row.Then);
  }
  PlayUntil(done, 60000, true);
  ASSERT_TRUE(Program.Running()) << "the program ended, exit code 0x" << std::hex << Program.WaitForExit(0);

  int hidden = 0;
  const std::vector<int> visible = VisibleDocuments(&hidden);
  EXPECT_EQ(row.Visible, visible) << "the documents shown are not the scanned ones; boxes: " << Boxes
                                  << "; page views: " << ChildrenOfClass(Main, PageViewClass).size()
                                  << "; the program's windows: " << ProcessWindows(Program.Id());
  EXPECT_EQ(0, hidden) << "a copy's hidden document stayed";
  EXPECT_TRUE(ScanAndCopyOn()) << "Scan and Copy did not come back on";
  if (row.Box) {
    EXPECT_NE(std::string::npos, Boxes.find(row.Box)) << "boxes shown: " << Boxes;
  }
  const int printed = SheetsIn(false);
  const int faxed = SheetsIn(true);
  // The documents below are counted in a program that still runs.
  ASSERT_TRUE(Program.Running()) << "the program ended, exit code 0x" << std::hex << Program.WaitForExit(0);
  EXPECT_EQ(row.Printed, printed) << "boxes: " << Boxes;
  EXPECT_EQ(row.Faxed, faxed);
  TakeRecord();
  int inDocuments = 0;
  for (int pages : visible)
    inDocuments += pages;
  if (Pasted && ::IsWindow(Pasted))
    inDocuments -= 1; // the pasted page was never scanned
  // Nor was the pasted page that the bar printed or faxed.
  const int pastedOut = row.Arrival == TArrival::BarPrint || row.Arrival == TArrival::BarFax ? 1 : 0;
  EXPECT_EQ(Delivered, printed + faxed + inDocuments - pastedOut) << "a scanned page is gone";
  // No hang: the program still answers.
  DWORD_PTR answer = 0;
  EXPECT_NE(0, ::SendMessageTimeoutA(Main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer)) << "the program hangs";
}

INSTANTIATE_TEST_SUITE_P(Rows, CopyOverlapTest, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TRow>& info) { return std::string(info.param.Name); });

} // namespace
