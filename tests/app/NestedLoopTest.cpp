// Nested loops against what arrives in them: the shipped velmora.exe with
// the test data source and the print stand-in's queues, under Wine's heap
// checking (a read of freed memory crashes the program). For each row the
// program runs one of its loops (a job dialog, a question, a dialog, a page
// view's pump, a copy's scan waiting for its further page) and one event
// arrives in it: a floating bar's button pressed as a user presses it, a
// close, a paste, a second start's request or the scan's pages. Whatever
// arrives waits and then runs, or is refused with a word: nothing crashes,
// no sheet comes out blank, every scanned page is printed or in a visible
// document (or was asked about when the program ended), and Scan and Copy
// come back on.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include "base/AppMessages.h"
#include "base/SettingsStore.h"
#include "resources/CommandIds.h"
#include "tests/support/CopyRoadSupport.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TwainSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

using namespace testing_support;
using print_testing::Env;

namespace {

const DWORD Patience = 30000;
// Pages said ready this long after the enable: long enough for the loop of
// the row to be open when they come.
const char* const ReadyLater = "4000";

// The loop that runs when the event arrives.
enum class TLoop {
  SaveTiffJob,      // "Saving TIFF file" over a document of 4 large pages
  SavePdfJob,       // "Saving PDF file" over the same
  PrintDialog,      // the document's Print dialog (ended with Cancel)
  PageSetup,        // the page setup dialog (ended with Cancel)
  PrintSettings,    // the print settings sheet (ended with Cancel)
  PenSizeDialog,    // the drawing bar's pen size dialog (ended with Cancel)
  ScannerSettings,  // the scanner settings sheet (ended with Cancel)
  PasteResolution,  // New page from clipboard's question about a page without a resolution (No)
  FaxNoPrinter,     // the fax's first question: no fax printer chosen (answered No)
  FaxIsPrinter,     // the fax's second question: the fax printer is the printer (answered No)
  DocumentClose,    // a document's close question (answered No)
  ProgramClose,     // the program's close question about a pasted page (answered No)
  FurtherPage,      // a copy's further-page question (answered No)
  FurtherPageScan,  // a copy's further page being scanned (its pages come later)
  SelectScanner,    // the TWAIN manager's selection dialog (ended with Cancel)
  Zoom,             // 1:1 zoom: the page view pumps the queue while it lays out
  PageChange,       // the next page: the same pump
  CommandLineCopy,  // "/copy /exit": its scan under way, watched untouched
};

// What arrives while it runs.
enum class TEvent {
  BarRotate,        // the floating View bar's Rotate 90
  BarCrop,          // the floating View bar's Crop
  BarUndo,          // the floating Drawing bar's Undo
  BarPrint,         // the floating Copy bar's Print
  BarScan,          // the floating Copy bar's Scan
  BarCopy,          // the floating Copy bar's Copy
  BarPrintSettings, // the floating Quick bar's print settings (312)
  CloseDocument,    // the document's close box (SC_CLOSE to its window)
  CloseProgram,     // the main window's close box
  Paste,            // 145 to the main window
  NewPageFromClipboard, // 103 to the document
  SecondCopy,       // a second start's copy request
  SecondScan,       // a second start's scan request
  PagesReady,       // the scan's pages, said ready while the loop runs
};

// When the source says the pages of a scan are ready.
enum class TDeliver {
  Later,    // seconds after the enable returned
  InEnable, // before the enable request returns
};

struct TRow {
  const char* Name;
  TLoop Loop;
  TEvent Event;
  TDeliver Deliver;
  // Sheets that must come out (printer and fax queue together); -1: any
  // number, as long as none is blank.
  int Sheets;
  // Pages of each visible document at the end, sorted (the program still
  // running); ignored when the row ends the program. AnyKept: where the
  // row's pages go depends on whether the event waited or was refused;
  // the scanned pages are then in visible documents or were asked about.
  std::vector<int> Visible;
  // Another count of sheets as good as Sheets (-1: none): a bar that takes
  // no command under the loop, or whose command waits and then runs.
  int OrSheets = -1;
};

const std::vector<int> AnyKept = {-1};

// Rows that cannot happen, and why:
// - a print job's own loop against any event: Wine calls the job's abort
//   procedure once, inside StartDoc, and dispatches nothing while the job
//   spools, so nothing arrives in it here; the Print and page setup
//   dialogs hold the printer open instead, and the fax questions come
//   before the job starts;
// - Select scanner against the scan's own pages: the selection dialog is
//   only offered while no scan is under way; a scan that a bar starts
//   under it (the BarScan rows) brings its pages into it;
// - a bar's Fax or Select scanner against a job dialog: the same command
//   road as the bar's Print and Scan rows, which stand for them;
// - an image operation's job (invert, flip, gray) and a load's: they
//   finish a page of any size this machine holds before a press can reach
//   a bar, so nothing arrives in them here; the save jobs, which run over
//   every page of a document, stand for them;
// - a command line's copy with a box or question: it is watched untouched
//   and asks nothing (the copy overlap test holds its ends).
const TRow Rows[] = {
  // A floating bar's click during a save job: the page being written is
  // rotated under the worker.
  {"SaveTiffJobBarRotate", TLoop::SaveTiffJob, TEvent::BarRotate, TDeliver::Later, 0, {4}},
  {"SavePdfJobBarRotate", TLoop::SavePdfJob, TEvent::BarRotate, TDeliver::Later, 0, {4}},
  {"SaveTiffJobBarUndo", TLoop::SaveTiffJob, TEvent::BarUndo, TDeliver::Later, 0, {4}},
  // A close under a fax question: the job then reads freed pages.
  {"FaxNoPrinterCloseDocument", TLoop::FaxNoPrinter, TEvent::CloseDocument, TDeliver::Later, 5, AnyKept},
  {"FaxIsPrinterCloseProgram", TLoop::FaxIsPrinter, TEvent::CloseProgram, TDeliver::Later, 5, {}},
  // A close waiting in the queue while a page zooms or changes.
  {"ZoomCloseDocument", TLoop::Zoom, TEvent::CloseDocument, TDeliver::Later, 0, {}},
  {"PageChangeCloseDocument", TLoop::PageChange, TEvent::CloseDocument, TDeliver::Later, 0, {}},
  // The program's close while a scan's pages are on their way: the close
  // waits for them, and its questions then ask about them too.
  {"ProgramCloseQuestionPagesReady", TLoop::ProgramClose, TEvent::PagesReady, TDeliver::Later, 0, {}},
  // A document's close question while its own scan's pages arrive.
  {"DocumentCloseQuestionPagesReady", TLoop::DocumentClose, TEvent::PagesReady, TDeliver::Later, 0, AnyKept},
  // A paste while a copy's further page is being scanned.
  {"FurtherPageScanPaste", TLoop::FurtherPageScan, TEvent::Paste, TDeliver::Later, 2, {1}},
  // A bar's Scan under the manager's selection dialog: the program is in its
  // modal state, the bar takes nothing, and no scan starts.
  {"SelectScannerBarScanInEnable", TLoop::SelectScanner, TEvent::BarScan, TDeliver::InEnable, 0, {}},
  {"SelectScannerBarScanLater", TLoop::SelectScanner, TEvent::BarScan, TDeliver::Later, 0, {}},
  // ... and a second start's requests.
  {"SelectScannerSecondCopyInEnable", TLoop::SelectScanner, TEvent::SecondCopy, TDeliver::InEnable, 2, {}},
  {"SelectScannerSecondScanLater", TLoop::SelectScanner, TEvent::SecondScan, TDeliver::Later, 0, {2}},
  // A bar's Print while only the copy's hidden document is there (the bar's
  // Print is off then; the copy prints once).
  {"FurtherPageQuestionBarPrint", TLoop::FurtherPage, TEvent::BarPrint, TDeliver::Later, 1, {}},
  // A second start's copy held behind "/copy /exit".
  {"CommandLineCopySecondCopy", TLoop::CommandLineCopy, TEvent::SecondCopy, TDeliver::Later, 4, {}},
  // The program's close while a copy's further page is being scanned.
  // (It waits for the further page and prints both, or asks; pages the
  // user drops when asked are not printed.)
  {"FurtherPageScanCloseProgram", TLoop::FurtherPageScan, TEvent::CloseProgram, TDeliver::Later, 2, {}, 0},
  // More loops against what a user or a second start can send into them.
  {"PrintDialogBarRotate", TLoop::PrintDialog, TEvent::BarRotate, TDeliver::Later, 0, {1}},
  {"PrintDialogCloseDocument", TLoop::PrintDialog, TEvent::CloseDocument, TDeliver::Later, 0, AnyKept},
  {"PageSetupBarPrintSettings", TLoop::PageSetup, TEvent::BarPrintSettings, TDeliver::Later, 0, {1}},
  {"PrintSettingsCloseDocument", TLoop::PrintSettings, TEvent::CloseDocument, TDeliver::Later, 0, AnyKept},
  {"PenSizeDialogCloseDocument", TLoop::PenSizeDialog, TEvent::CloseDocument, TDeliver::Later, 0, AnyKept},
  {"FurtherPageQuestionBarCopy", TLoop::FurtherPage, TEvent::BarCopy, TDeliver::Later, 3, {}, 1},
  // The frame's New page from clipboard while only the copy's hidden
  // document is there: a hidden document takes no command of the frame.
  {"FurtherPageQuestionNewPageFromClipboard", TLoop::FurtherPage, TEvent::NewPageFromClipboard, TDeliver::Later,
   1, {}},
  {"SaveTiffJobBarCrop", TLoop::SaveTiffJob, TEvent::BarCrop, TDeliver::Later, 0, {4}},
  // New page from clipboard lends the document's place across its question.
  {"PasteResolutionQuestionPagesReady", TLoop::PasteResolution, TEvent::PagesReady, TDeliver::Later, 0, {1, 2}},
  {"ScannerSettingsSecondScan", TLoop::ScannerSettings, TEvent::SecondScan, TDeliver::Later, 0, {1, 2}},
  {"ZoomSecondScanInEnable", TLoop::Zoom, TEvent::SecondScan, TDeliver::InEnable, 0, {2, 3}},
};

// A floating bar's button: its bar's caption and the centre of the button
// from the left of the bar's client area, as the bar lays its gadgets out
// (a grip, buttons 25 pixels apart, separators).
struct TBarButton {
  const char* Bar;
  int Centre;
};

TBarButton ButtonOf(TEvent event)
{
  switch (event) {
  case TEvent::BarRotate: return {"View", 34};
  case TEvent::BarCrop: return {"View", 202};
  case TEvent::BarUndo: return {"Drawing", 275};
  case TEvent::BarPrint: return {"Copy", 58};
  case TEvent::BarScan: return {"Copy", 33};
  case TEvent::BarCopy: return {"Copy", 129};
  case TEvent::BarPrintSettings: return {"Quick settings", 58};
  default: return {nullptr, 0};
  }
}

void PrintTo(const TRow& row, std::ostream* out) { *out << row.Name; }

class NestedLoopTest : public ::testing::TestWithParam<TRow> {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(SetUpCopyRoad());
    // Every bar floats beside or below the frame, where no dialog covers it.
    struct TPlace {
      const char* Bar;
      int Left, Top;
    };
    for (const TPlace& place : {TPlace{"View", 1000, 60}, TPlace{"Copy", 1000, 170}, TPlace{"Quick settings", 1000, 280},
                                TPlace{"Drawing", 600, 820}}) {
      const std::string section = std::string("General\\ToolBar\\") + place.Bar;
      WriteSettingInt(section.c_str(), "Visible", 1);
      WriteSettingInt(section.c_str(), "Location", 0);
      WriteSettingInt(section.c_str(), "Left", place.Left);
      WriteSettingInt(section.c_str(), "Top", place.Top);
    }
    // The program's reads of freed memory crash it.
    ::SetEnvironmentVariableA("WINEDEBUG", "warn+heap");
  }

  void TearDown() override
  {
    ::SetEnvironmentVariableA("WINEDEBUG", "-all");
    TearDownCopyRoad(Program, Main, Patience);
  }

  void Command(UINT id) { ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  void Post(WPARAM code, LPARAM param) { ::PostMessageA(Main, WM_USER, code, param); }
  void DocumentCommand(UINT id) { ::PostMessageA(Document, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  // Presses a floating bar's button as the user does: through the input
  // queue, so that a disabled bar takes nothing.
  void PressBarButton(TEvent event)
  {
    const TBarButton button = ButtonOf(event);
    HWND slip = WaitForProcessWindow(Program.Id(), nullptr, button.Bar, 0);
    for (HWND top : ProcessTopWindows(Program.Id())) {
      char caption[64] = "";
      ::GetWindowTextA(top, caption, sizeof caption);
      if (lstrcmpA(caption, button.Bar) == 0 && (::GetWindowLongA(top, GWL_EXSTYLE) & WS_EX_TOOLWINDOW))
        slip = top;
    }
    ASSERT_NE(nullptr, slip) << "no floating \"" << button.Bar << "\" bar; " << ProcessWindows(Program.Id());
    HWND bar = ::GetWindow(slip, GW_CHILD);
    ASSERT_NE(nullptr, bar);
    RECT client{};
    ::GetClientRect(bar, &client);
    POINT at{button.Centre, client.bottom / 2};
    ::ClientToScreen(bar, &at);
    // The pointer there first, as a user's comes, and the press once the
    // program has taken the move (and whatever set up the loop's window).
    WaitForIdle();
    SendUserInput({MouseAt(at, 0)});
    WaitForIdle();
    SendUserInput({MouseAt(at, MOUSEEVENTF_LEFTDOWN), MouseAt(at, MOUSEEVENTF_LEFTUP)});
  }

  // Until the program's thread waits for input: what was sent to it is taken.
  void WaitForIdle()
  {
    if (HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, Program.Id())) {
      ::WaitForInputIdle(process, 5000);
      ::CloseHandle(process);
    }
  }

  // Opens the row's loop; false (with a failure) when it did not open.
  void OpenLoop(const TRow& row);
  // Sends the row's event.
  void Arrive(const TRow& row);
  // Ends the row's loop as its user does.
  void EndLoop(const TRow& row);

  // A document of pages scanned from the source (pages of width x height).
  HWND ScanDocument(int pages, int width, int height)
  {
    ConfigureCopySource(pages, {{"Width", std::to_string(width)}, {"Height", std::to_string(height)}});
    const size_t before = ChildrenOfClass(Main, VelmoraPageViewClass).size();
    Command(CM_ACQUIRE);
    HWND document = nullptr;
    WaitUntil([&] {
      std::vector<HWND> views = ChildrenOfClass(Main, VelmoraPageViewClass);
      if (views.size() <= before)
        return false;
      HWND candidate = DocumentWindowOf(Main, views.back());
      HWND tree = candidate ? TreeOf(candidate) : nullptr;
      document = tree && TreePages(tree) == pages ? candidate : nullptr;
      return document != nullptr && ScanAndCopyOn(Program.Id());
    }, 60000);
    TakeRecord();
    return document;
  }

  // Counts the pages the source handed over so far and empties its record;
  // later scans get two plain pages a second after their enable.
  void TakeRecord()
  {
    for (const std::string& line : scan_tests::RecordLines())
      if (line.compare(0, 7, "HANDLE ") == 0)
        ++Delivered;
    ConfigureCopySource(2, {{"ReadyAfterMs", "1000"}});
  }

  // A visible dialog of the program with that caption (any "#32770" when
  // null), other than those given.
  HWND ShownDialog(const char* caption, std::initializer_list<HWND> besides = {})
  {
    for (HWND w : ProcessTopWindows(Program.Id())) {
      char cls[64] = "", text[256] = "";
      ::GetClassNameA(w, cls, sizeof cls);
      ::GetWindowTextA(w, text, sizeof text);
      if (lstrcmpA(cls, "#32770") != 0 || !::IsWindowVisible(w))
        continue;
      if (std::find(besides.begin(), besides.end(), w) != besides.end())
        continue;
      if (!caption || lstrcmpA(text, caption) == 0)
        return w;
    }
    return nullptr;
  }

  HWND WaitShownDialog(const char* caption, DWORD ms, std::initializer_list<HWND> besides = {})
  {
    HWND found = nullptr;
    WaitUntil([&] { return (found = ShownDialog(caption, besides)) != nullptr || !Program.Running(); }, ms);
    return found;
  }

  // Answers the program's boxes and questions as a user who keeps nothing
  // would (No, or OK), and keeps what they said, until done holds for a
  // moment or the program has ended.
  void PlayUntil(const std::function<bool()>& done, DWORD ms)
  {
    ULONGLONG heldSince = 0;
    WaitUntil([&] {
      if (!Program.Running())
        return true;
      AnswerBoxes();
      if (!done()) {
        heldSince = 0;
        return false;
      }
      const ULONGLONG now = ::GetTickCount64();
      if (!heldSince)
        heldSince = now;
      return now - heldSince >= 1500;
    }, ms);
  }

  void AnswerBoxes()
  {
    HWND dialog = ProgramDialog(Program.Id());
    if (!dialog || std::find(Answered.begin(), Answered.end(), dialog) != Answered.end())
      return;
    if (dialog == Loop)
      return;
    Answered.push_back(dialog);
    if (::GetDlgItem(dialog, 0xFFFF)) {
      Say(dialog);
      PressDialogButton(dialog, ::GetDlgItem(dialog, IDNO) ? IDNO : IDOK);
    } else if (::GetDlgItem(dialog, 6)) {
      PressDialogButton(dialog, 7); // no further page
    } else {
      PressDialogButton(dialog, IDOK);
    }
  }

  // Keeps what a box said, and whether it came once the row's scan had
  // handed over pages (the loop's own question came before them).
  void Say(HWND box)
  {
    Boxes += "\"" + MessageBoxText(box) + "\" ";
    if (box != Loop && (Delivered > 0 || RecordCount("HANDLE ") > 0))
      ++BoxesAfterPages;
  }

  // Waits until the program has ended or the row's end is there; then
  // checks what every row holds.
  void CheckTheEnd(const TRow& row);

  TestProcess Program;
  HWND Main = nullptr;
  HWND Document = nullptr; // the document the loop works on
  HWND Loop = nullptr;     // the loop's own dialog or question
  std::vector<HWND> Answered;
  std::string Boxes;        // what the boxes said
  int BoxesAfterPages = 0;  // boxes shown once the scan's pages had come
  int Delivered = 0;        // pages the source handed over in the row's own scans
  bool EndsProgram = false; // the row's event closes the program
  std::string SavedFile;    // the Unix path of the file the row's save writes
};

void NestedLoopTest::OpenLoop(const TRow& row)
{
  switch (row.Loop) {
  case TLoop::SaveTiffJob:
  case TLoop::SavePdfJob: {
    // Four pages large enough for the job to run a while.
    Document = ScanDocument(4, 3000, 4000);
    ASSERT_NE(nullptr, Document) << "the scan made no document";
    // On its last page: the page the job writes last is the one the bar's
    // button changes first.
    DWORD_PTR done = 0;
    for (int page = 1; page < 4; ++page)
      ::SendMessageTimeoutA(Document, WM_COMMAND, MAKEWPARAM(CM_NEXT_PAGE, 0), 0, SMTO_NORMAL, Patience, &done);
    // Something to undo.
    if (row.Event == TEvent::BarUndo)
      ::SendMessageTimeoutA(Document, WM_COMMAND, MAKEWPARAM(CM_ROTATE_180, 0), 0, SMTO_NORMAL, Patience, &done);
    const std::string folder = Env("VELMORA_BUILD") + "/nested_loop_save";
    print_testing::RunUnixScript("rm -rf '" + folder + "'; mkdir -p '" + folder + "'", 10000);
    const bool pdf = row.Loop == TLoop::SavePdfJob;
    SavedFile = folder + (pdf ? "/pages.pdf" : "/pages.tif");
    DocumentCommand(CM_SAVE_FILE_AS);
    HWND save = WaitShownDialog("Save As", Patience);
    ASSERT_NE(nullptr, save) << ProcessWindows(Program.Id());
    HWND types = ::GetDlgItem(save, 0x470); // cmb1
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(types, CB_GETCOUNT, 0, 0) > 1; }, Patience));
    ::SendMessageA(types, CB_SETCURSEL, pdf ? 1 : 0, 0);
    ::SendMessageA(save, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
    HWND name = ::GetDlgItem(save, 0x47c); // cmb13
    HWND edit = name ? ::FindWindowExA(name, nullptr, "Edit", nullptr) : ::GetDlgItem(save, 0x480);
    ::SetWindowTextA(edit ? edit : name, (WinePath(folder) + (pdf ? "pages.pdf" : "pages.tif")).c_str());
    PressDialogButton(save, IDOK);
    Loop = WaitShownDialog(pdf ? "Saving PDF file" : "Saving TIFF file", Patience, {save});
    ASSERT_NE(nullptr, Loop) << "no job dialog; " << ProcessWindows(Program.Id());
    break;
  }
  case TLoop::PasteResolution:
    Document = PasteDocument(Program, Main, Patience);
    ASSERT_NE(nullptr, Document);
    // Another scan under way, for a document of its own, whose pages come
    // while the question is up.
    ConfigureCopySource(2, {{"ReadyAfterMs", ReadyLater}});
    Command(CM_ACQUIRE);
    ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience)) << "the scan did not start";
    ASSERT_TRUE(PutBlackDibOnClipboard(40, 30, 0));
    DocumentCommand(CM_NEW_PAGE_FROM_CLIPBOARD);
    Loop = WaitShownDialog("Velmora", Patience);
    ASSERT_NE(nullptr, Loop) << "no question about the resolution; " << ProcessWindows(Program.Id());
    ASSERT_EQ(0, RecordCount("HANDLE ")) << "the pages came before the question";
    break;
  case TLoop::PrintDialog:
  case TLoop::PageSetup:
  case TLoop::PrintSettings:
  case TLoop::ScannerSettings:
  case TLoop::PenSizeDialog: {
    Document = PasteDocument(Program, Main, Patience);
    ASSERT_NE(nullptr, Document);
    const char* caption = nullptr;
    switch (row.Loop) {
    case TLoop::PrintDialog: DocumentCommand(CM_PRINT_MENU); caption = "Print"; break;
    case TLoop::PageSetup: Command(CM_SETUP_PRINTER); caption = "Setup Page"; break;
    case TLoop::PrintSettings: Command(CM_PRINT_SETTINGS); break;
    case TLoop::ScannerSettings: Command(CM_SCANNER_SETTINGS); break;
    default: Command(CM_CHANGE_PEN_SIZE); break;
    }
    Loop = WaitShownDialog(caption, Patience);
    ASSERT_NE(nullptr, Loop) << "the dialog did not open; " << ProcessWindows(Program.Id());
    break;
  }
  case TLoop::FaxNoPrinter:
  case TLoop::FaxIsPrinter: {
    Document = PasteDocument(Program, Main, Patience);
    ASSERT_NE(nullptr, Document);
    DocumentCommand(CM_FAX_BUTTON);
    Loop = WaitShownDialog("Velmora", Patience);
    ASSERT_NE(nullptr, Loop) << "no fax question; " << ProcessWindows(Program.Id());
    break;
  }
  case TLoop::DocumentClose:
  case TLoop::ProgramClose: {
    Document = PasteDocument(Program, Main, Patience);
    ASSERT_NE(nullptr, Document);
    // A scan whose pages come while the question is up: the document's
    // own further page, or a scan of its own.
    ConfigureCopySource(2, {{"ReadyAfterMs", ReadyLater}});
    if (row.Loop == TLoop::DocumentClose)
      DocumentCommand(CM_SCAN_NEW_PAGE);
    else
      Command(CM_ACQUIRE);
    ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience)) << "the scan did not start";
    if (row.Loop == TLoop::DocumentClose)
      ::PostMessageA(Document, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
      ::PostMessageA(Main, WM_CLOSE, 0, 0);
    Loop = WaitShownDialog("Velmora", Patience);
    ASSERT_NE(nullptr, Loop) << "no close question; " << ProcessWindows(Program.Id());
    // The program's close waits for the scan under way: its first question
    // comes once the pages are in.
    if (row.Loop == TLoop::DocumentClose) {
      ASSERT_EQ(0, RecordCount("HANDLE ")) << "the pages came before the question";
    }
    break;
  }
  case TLoop::FurtherPage:
  case TLoop::FurtherPageScan: {
    WriteSettingInt("General", "AskForScanNextPage", 0);
    ConfigureCopySource(1);
    Post(WMU_SCAN_AND_PRINT, 0);
    Loop = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      HWND d = ProgramDialog(Program.Id());
      Loop = d && ::GetDlgItem(d, 6) ? d : nullptr;
      return Loop != nullptr;
    }, Patience)) << "no further-page question; " << ProcessWindows(Program.Id());
    TakeRecord();
    if (row.Loop == TLoop::FurtherPage)
      break;
    // Yes, then OK to the placing prompt: the further page's pages come later.
    ConfigureCopySource(1, {{"ReadyAfterMs", ReadyLater}});
    PressDialogButton(Loop, 6);
    HWND place = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
      HWND d = ProgramDialog(Program.Id());
      place = d && d != Loop && !::GetDlgItem(d, 6) && !::GetDlgItem(d, 0xFFFF) ? d : nullptr;
      return place != nullptr;
    }, Patience)) << "no placing prompt";
    PressDialogButton(place, IDOK);
    Loop = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience)) << "the further page did not start";
    break;
  }
  case TLoop::SelectScanner:
    ConfigureCopySource(2, row.Deliver == TDeliver::InEnable ? std::map<std::string, std::string>{{"ReadyInEnable", "1"}}
                                                              : std::map<std::string, std::string>{{"ReadyAfterMs", "1500"}});
    Command(CM_SELECT_SCANNER);
    Loop = WaitShownDialog(nullptr, Patience);
    ASSERT_NE(nullptr, Loop) << "no selection dialog; " << ProcessWindows(Program.Id());
    break;
  case TLoop::Zoom:
  case TLoop::PageChange:
    Document = ScanDocument(3, 1200, 1600);
    ASSERT_NE(nullptr, Document) << "the scan made no document";
    if (row.Event == TEvent::SecondScan)
      ConfigureCopySource(2, {{"ReadyInEnable", "1"}});
    break;
  case TLoop::CommandLineCopy:
    break;
  }
}

void NestedLoopTest::Arrive(const TRow& row)
{
  switch (row.Loop) {
  case TLoop::Zoom:
  case TLoop::PageChange:
    // Back to back: the event waits in the queue the pump takes.
    if (row.Loop == TLoop::Zoom)
      Command(CM_ZOOM_1);
    else
      Command(CM_NEXT_PAGE);
    break;
  default:
    break;
  }
  switch (row.Event) {
  case TEvent::BarRotate:
  case TEvent::BarCrop:
  case TEvent::BarUndo:
  case TEvent::BarPrint:
  case TEvent::BarScan:
  case TEvent::BarCopy:
  case TEvent::BarPrintSettings:
    PressBarButton(row.Event);
    // The press must come while the job runs, or the row tests nothing.
    if (row.Loop == TLoop::SaveTiffJob || row.Loop == TLoop::SavePdfJob) {
      ASSERT_TRUE(::IsWindowVisible(Loop)) << "the job had ended before the bar's button was pressed";
    }
    break;
  case TEvent::CloseDocument: ::PostMessageA(Document, WM_SYSCOMMAND, SC_CLOSE, 0); break;
  case TEvent::CloseProgram: ::PostMessageA(Main, WM_CLOSE, 0, 0); break;
  case TEvent::Paste:
    ASSERT_TRUE(PutBlackDibOnClipboard(40, 30, 3937));
    Command(CM_PASTE);
    break;
  case TEvent::NewPageFromClipboard:
    ASSERT_TRUE(PutBlackDibOnClipboard(40, 30, 3937));
    if (Document)
      DocumentCommand(CM_NEW_PAGE_FROM_CLIPBOARD);
    else
      Command(CM_NEW_PAGE_FROM_CLIPBOARD);
    break;
  case TEvent::SecondCopy: Post(WMU_SCAN_AND_PRINT, 0); break;
  case TEvent::SecondScan: Post(WMU_SCAN, 0); break;
  case TEvent::PagesReady:
    EXPECT_TRUE(WaitUntil([&] { return RecordCount("HANDLE ") > 0 || !Program.Running(); }, 20000))
      << "the pages ready while the question was up were never taken";
    break;
  }
}

void NestedLoopTest::EndLoop(const TRow& row)
{
  if (!Program.Running())
    return;
  switch (row.Loop) {
  case TLoop::SaveTiffJob:
  case TLoop::SavePdfJob:
    // The job ends by itself (a box it shows on its way is answered).
    WaitUntil([&] {
      AnswerBoxes();
      return !::IsWindow(Loop) || !::IsWindowVisible(Loop) || !Program.Running();
    }, 120000);
    break;
  case TLoop::PrintDialog:
  case TLoop::PageSetup:
  case TLoop::PrintSettings:
  case TLoop::ScannerSettings:
  case TLoop::PenSizeDialog:
  case TLoop::SelectScanner:
    if (row.Loop == TLoop::SelectScanner) {
      // Selecting a scanner is a stage of the scan: a scan asked for
      // meanwhile starts once the choice is made, never under the
      // manager's dialog. Nothing is to come: a short look.
      EXPECT_FALSE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0 || !Program.Running(); }, 3000))
        << "a scan started under the manager's selection dialog";
    }
    // Whatever the event opened over it is answered first.
    WaitUntil([&] {
      AnswerBoxes();
      HWND over = ShownDialog(nullptr, {Loop});
      if (over && std::find(Answered.begin(), Answered.end(), over) == Answered.end() && !ProgramDialog(Program.Id())) {
        Answered.push_back(over);
        PressDialogButton(over, IDCANCEL);
      }
      return !ProgramDialog(Program.Id()) || !Program.Running();
    }, 5000);
    if (::IsWindow(Loop))
      PressDialogButton(Loop, IDCANCEL);
    break;
  case TLoop::FaxNoPrinter:
  case TLoop::FaxIsPrinter:
  case TLoop::DocumentClose:
  case TLoop::ProgramClose:
  case TLoop::FurtherPage:
  case TLoop::PasteResolution:
    // Questions the event put over it first, then the loop's own: No.
    WaitUntil([&] {
      if (!Program.Running() || !::IsWindow(Loop))
        return true;
      HWND top = ShownDialog("Velmora", {Loop});
      if (top && std::find(Answered.begin(), Answered.end(), top) == Answered.end()) {
        Answered.push_back(top);
        if (::GetDlgItem(top, 0xFFFF))
          Say(top);
        PressDialogButton(top, ::GetDlgItem(top, IDNO) ? IDNO : ::GetDlgItem(top, 7) ? 7 : IDOK);
        return false;
      }
      if (top)
        return false;
      if (::GetDlgItem(Loop, 0xFFFF))
        Say(Loop);
      Answered.push_back(Loop);
      PressDialogButton(Loop, ::GetDlgItem(Loop, IDNO) ? IDNO : 7);
      return true;
    }, Patience);
    break;
  case TLoop::FurtherPageScan:
  case TLoop::Zoom:
  case TLoop::PageChange:
  case TLoop::CommandLineCopy:
    break;
  }
}

void NestedLoopTest::CheckTheEnd(const TRow& row)
{
  const bool programEnds = EndsProgram || row.Loop == TLoop::CommandLineCopy || row.Loop == TLoop::ProgramClose;
  // What is left to come: the scan's pages, a copy's job, what waited.
  PlayUntil([&] {
    int hidden = 0;
    VisibleDocuments(Main, &hidden);
    return !programEnds && ScanAndCopyOn(Program.Id()) && hidden == 0 && !ProgramDialog(Program.Id());
  }, 60000);
  if (programEnds)
    Program.WaitForExit(60000);
  for (const std::string& line : scan_tests::RecordLines())
    if (line.compare(0, 7, "HANDLE ") == 0)
      ++Delivered;
  if (!SavedFile.empty() && Program.Running()) {
    // The save wrote every page, and said nothing false about it.
    EXPECT_EQ(std::string::npos, Boxes.find("cannot be written")) << Boxes;
    std::string output;
    const bool pdf = row.Loop == TLoop::SavePdfJob;
    print_testing::RunUnixScript(pdf ? "pdfinfo '" + SavedFile + "' | awk '/^Pages:/ {print $2}'"
                                     : "tiffinfo '" + SavedFile + "' 2>/dev/null | grep -c 'TIFF Directory'",
                                 30000, &output);
    EXPECT_EQ(4, std::atoi(output.c_str())) << "pages in the saved file; boxes: " << Boxes;
  }

  if (!Program.Running()) {
    const int code = Program.WaitForExit(0);
    ASSERT_EQ(0, code) << "the program crashed: exit code 0x" << std::hex << code << "; boxes: " << Boxes;
    ASSERT_TRUE(programEnds) << "the program ended by itself; boxes: " << Boxes;
  }
  const TSheetsOut printed = SheetsOut(false);
  const TSheetsOut faxed = SheetsOut(true);
  EXPECT_EQ(0, printed.Blank + faxed.Blank) << "blank sheets came out: " << printed.Blank << " printed, "
                                            << faxed.Blank << " faxed; boxes: " << Boxes;
  const int sheets = printed.Sheets + faxed.Sheets;
  if (row.Sheets < 0) {
    EXPECT_TRUE(sheets > 0 || !Boxes.empty()) << "the job came to nothing without a word";
  } else if (sheets != row.OrSheets) {
    EXPECT_EQ(row.Sheets, sheets) << "sheets printed and faxed; boxes: " << Boxes;
  }

  if (!Program.Running()) {
    // Scanned pages not printed were asked about before the program ended.
    if (Delivered > sheets) {
      EXPECT_LT(0, BoxesAfterPages) << Delivered << " scanned pages went with the program without a word; boxes: "
                                    << Boxes;
    }
    return;
  }
  int hidden = 0;
  const std::vector<int> visible = VisibleDocuments(Main, &hidden);
  if (row.Visible == AnyKept) {
    int inDocuments = 0;
    for (int pages : visible)
      inDocuments += pages;
    if (inDocuments < Delivered) {
      EXPECT_LT(0, BoxesAfterPages) << Delivered << " pages scanned, " << inDocuments
                                    << " pages shown, and nobody was asked about them; boxes: " << Boxes;
    }
  } else {
    EXPECT_EQ(row.Visible, visible) << "the documents shown; boxes: " << Boxes << "; "
                                    << ProcessWindows(Program.Id());
  }
  EXPECT_EQ(0, hidden) << "a copy's hidden document stayed";
  EXPECT_TRUE(ScanAndCopyOn(Program.Id())) << "Scan and Copy did not come back on; " << ProcessWindows(Program.Id());
  DWORD_PTR answer = 0;
  EXPECT_NE(0, ::SendMessageTimeoutA(Main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer)) << "the program hangs";
}

TEST_P(NestedLoopTest, WhatArrivesWaitsOrIsRefusedAndNothingIsLost)
{
  const TRow& row = GetParam();
  EndsProgram = row.Event == TEvent::CloseProgram;
  if (row.Loop == TLoop::CommandLineCopy) {
    ConfigureCopySource(2, {{"ReadyAfterMs", ReadyLater}});
    ASSERT_TRUE(Program.Start(BinDir() + "velmora.exe", "/copy /exit"));
    Main = WaitForProcessWindow(Program.Id(), VelmoraMainClass, nullptr, Patience);
    ASSERT_NE(nullptr, Main);
    ASSERT_TRUE(WaitUntil([&] { return RecordCount("ENABLEDS ") > 0; }, Patience)) << "the copy did not start";
    Arrive(row);
    CheckTheEnd(row);
    return;
  }
  if (row.Loop == TLoop::FaxNoPrinter || row.Loop == TLoop::FaxIsPrinter) {
    // Five copies of the page; no fax printer, or the printer as the fax printer.
    WriteSettingInt("PrintPage", "Copies", 5);
    WriteSettingString("PrintPage", "FaxPrinter",
                       row.Loop == TLoop::FaxNoPrinter ? "-" : Env("VELMORA_PRINTER").c_str());
  }
  // A scan asked for under the manager's selection dialog goes to the
  // scanner in use without asking which (the selection is what is open).
  if (row.Loop == TLoop::SelectScanner)
    WriteSettingInt("General", "AskForScanner", 0);
  Main = StartVelmora(Program, "", Patience);
  ASSERT_NE(nullptr, Main);
  ASSERT_TRUE(WaitUntil([&] { return ScanAndCopyOn(Program.Id()); }, Patience)) << "Scan and Copy never came on";

  OpenLoop(row);
  if (HasFatalFailure())
    return;
  Arrive(row);
  if (HasFatalFailure())
    return;
  EndLoop(row);

  CheckTheEnd(row);
}

INSTANTIATE_TEST_SUITE_P(Rows, NestedLoopTest, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<TRow>& info) { return std::string(info.param.Name); });

} // namespace
