// The program's one modal state, on its own application object: while one
// of its operations runs a loop (a save job's dialog, a box or question, the
// scanner manager's dialog, a print job) the frame is disabled, and with it
// the floating bars and the simple-mode panel, so that no bar can send the
// program a command; a box asked for without an owner is the frame's. A
// hidden document (a copy's) takes none of the frame's commands.
#include <windows.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "app/TEasyBar.h"
#include "app/TMyDockableControlBar.h"
#include "app/TVelmoraApp.h"
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "widgets/QFButtonGadget.h"
#include "imagefile/ImageCharacteristics.h"
#include "imagefile/TSavePDFFile.h"
#include "imagefile/TSaveTIFFFile.h"
#include "owl/TCommandEnabler.h"
#include "owl/TFrameWindow.h"
#include "owl/THandlerScope.h"
#include "owl/THarbor.h"
#include "owl/TModalState.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"
#include "tests/support/QueueMarker.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/InProcessApp.h"
#include "tests/support/PageDriver.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TReleaseWatch.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TwainSupport.h"
#include "tests/support/UserInput.h"

using namespace testing_support;

namespace {

// Where the floating bars stand on the screen: below the frame's middle,
// where no dialog centred on the frame covers them.
const POINT ViewBarAt = {20, 560};
const POINT DrawingBarAt = {20, 620};
const POINT PanelAt = {640, 200};

class ModalStateTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    PrepareInProcessStart();
    App = StartInProcessAppOnTop();
  }
  static void TearDownTestSuite()
  {
    EndInProcessApp(App);
    ForgetInProcessStart();
  }
  void TearDown() override
  {
    // Every document of a row goes without a question.
    for (TVelmoraDocument* doc : Opened)
      if (doc->GetPages())
        for (int i = 0; i < doc->GetPages()->GetPageCount(); ++i)
          doc->GetPages()->GetPage(i)->Changed = false;
    for (TVelmoraDocument* doc : Opened)
      if (doc->GetParentMDIChild() && doc->GetParentMDIChild()->GetHandle())
        ::SendMessageA(doc->GetParentMDIChild()->GetHandle(), WM_CLOSE, 0, 0);
    Opened.clear();
    Pump();
  }

  static void Pump() { PumpWithIdle(*App); }
  static HWND Main() { return App->GetMainWindow()->GetHandle(); }
  static TMyDockableControlBar* Bar(UINT toggle) { return App->GetToolbar(toggle); }
  static void Float(UINT toggle, POINT at)
  {
    const owl::TPoint where(at.x, at.y);
    App->GetHarbor()->Move(*Bar(toggle), owl::alNone, &where);
    // Above the frame, which stands above every other window.
    ::SetWindowPos(::GetAncestor(Bar(toggle)->GetHandle(), GA_ROOT), HWND_TOPMOST, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();
  }
  static void Dock(UINT toggle, owl::TAbsLocation edge)
  {
    App->GetHarbor()->Move(*Bar(toggle), edge);
    Pump();
  }
  // The screen point at the middle of a bar's button.
  static POINT ButtonCentre(UINT toggle, UINT command)
  {
    TMyDockableControlBar* bar = Bar(toggle);
    owl::TGadget* gadget = bar->GadgetWithId(static_cast<int>(command));
    POINT p = {0, 0};
    if (!gadget)
      return p;
    const owl::TRect r = gadget->GetBounds();
    p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(bar->GetHandle(), &p);
    return p;
  }
  static void Command(HWND target, UINT id)
  {
    ::SendMessageA(target, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }
  static owl::TCommandEnabler Ask(UINT id)
  {
    owl::TCommandEnabler ce(id, Main());
    App->GetMainWindow()->EvCommandEnable(ce);
    return ce;
  }

  // A document of count colour pages of width x height, named name, its
  // last page the current one; shown unless hidden.
  TVelmoraDocument* OpenDocument(const std::string& name, int count, int width, int height, bool hidden = false)
  {
    TVelmoraClient* client = App->GetClient();
    auto* doc = new TVelmoraDocument(client, App->GetLanguageModule(), name.c_str());
    for (int i = 0; i < count; ++i) {
      owl::TGlobalHandle block = AllocPackedDib(width, height, 24, 300);
      {
        TDibLock lock(block.Get());
        const std::size_t bytes = static_cast<std::size_t>(DibRowBytes(width, 24)) * height;
        for (std::size_t b = 0; b < bytes; ++b)
          lock.Get().Bits[b] = static_cast<BYTE>(b * 7 + i + (b / 4099));
      }
      doc->AddPage(name.c_str(), block.Release(), 300, false);
    }
    client->OpenDocumentWindow(doc, name.c_str(), hidden);
    Opened.push_back(doc);
    Pump();
    TVelmoraPages* pages = doc->GetPages();
    pages->SetClientWindow(pages->GetPageByOrder(count - 1));
    Pump();
    return doc;
  }

  static TVelmoraApp* App;
  std::vector<TVelmoraDocument*> Opened;
};

TVelmoraApp* ModalStateTest::App = nullptr;

// A page's image: its size and a sum of its bytes.
struct TPageImage {
  LONG Width = 0;
  LONG Height = 0;
  std::uint64_t Sum = 0;
  bool operator==(const TPageImage& o) const { return Width == o.Width && Height == o.Height && Sum == o.Sum; }
};

TPageImage ImageOf(TVelmoraPage* page)
{
  TPageImage image;
  TDibLock lock(page->GetDibHandle());
  if (!lock)
    return image;
  image.Width = lock.Get().Info->biWidth;
  image.Height = lock.Get().Info->biHeight;
  const std::size_t bytes = static_cast<std::size_t>(DibRowBytes(image.Width, 24)) * std::abs(image.Height);
  for (std::size_t b = 0; b < bytes; ++b)
    image.Sum = image.Sum * 31 + lock.Get().Bits[b];
  return image;
}

// The floating frames of the bars: the windows of the frame's thread that
// the frame owns and that are of the floating frame's class.
std::vector<HWND> FloatingSlips(HWND main)
{
  struct TScan {
    HWND Main;
    std::vector<HWND> Found;
  } scan{main, {}};
  ::EnumThreadWindows(::GetWindowThreadProcessId(main, nullptr), [](HWND w, LPARAM p) -> BOOL {
    auto* s = reinterpret_cast<TScan*>(p);
    char cls[32] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "OwlFloatingSlip") == 0 && ::GetWindow(w, GW_OWNER) == s->Main)
      s->Found.push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&scan));
  return scan.Found;
}

// What can send the program a command while a box or dialog is up, looked
// at from any thread (no message is sent).
struct TLook {
  bool FrameEnabled = true;
  int Slips = 0;
  int SlipsEnabled = 0;
  bool PanelTakesInput = true; // the panel and the window it lies in
  HWND Owner = nullptr;        // of the box
  bool BoxEnabled = true;
  bool LoopRan = false; // the box's loop took a mark posted once it was shown
};

TLook LookAt(HWND main, HWND panel, HWND box)
{
  TLook look;
  look.FrameEnabled = ::IsWindowEnabled(main) != FALSE;
  for (HWND slip : FloatingSlips(main)) {
    if (!::IsWindowVisible(slip))
      continue;
    ++look.Slips;
    look.SlipsEnabled += ::IsWindowEnabled(slip) ? 1 : 0;
  }
  HWND root = ::GetAncestor(panel, GA_ROOT);
  look.PanelTakesInput = ::IsWindowEnabled(panel) && ::IsWindowEnabled(root);
  if (box) {
    look.Owner = ::GetWindow(box, GW_OWNER);
    look.BoxEnabled = ::IsWindowEnabled(box) != FALSE;
  }
  return look;
}

// A message box of a thread that is shown, not among seen (a box's text is
// the static control 0xFFFF; a job's progress dialog is no box).
HWND NewShownBox(DWORD thread, const std::set<HWND>& seen)
{
  struct TScan {
    const std::set<HWND>* Seen;
    HWND Found;
  } scan{&seen, nullptr};
  ::EnumThreadWindows(thread, [](HWND w, LPARAM p) -> BOOL {
    auto* s = reinterpret_cast<TScan*>(p);
    char cls[16] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(w) && ::GetDlgItem(w, 0xFFFF) && !s->Seen->count(w)) {
      s->Found = w;
      return FALSE;
    }
    return TRUE;
  }, reinterpret_cast<LPARAM>(&scan));
  return scan.Found;
}

// Runs action on this thread while another answers every box it shows (No
// where there is one, else OK) once it has looked at what could still send
// a command; the looks, one per box.
// With shot, what the screen shows of the frame under the first box is kept
// in that file.
std::vector<TLook> LooksUnderBoxes(HWND main, HWND panel, const std::function<void()>& action,
                                   const char* shot = nullptr)
{
  std::vector<TLook> looks;
  std::atomic<bool> returned{false};
  const DWORD thread = ::GetCurrentThreadId();
  testing_support::TQueueMarker marker; // of this thread, whose loop the box runs
  std::thread driver([&] {
    std::set<HWND> seen;
    while (!returned) {
      HWND box = NewShownBox(thread, seen);
      if (!box) {
        ::Sleep(20);
        continue;
      }
      // The box is shown and its loop runs: what it disables is disabled.
      const bool loopRan = marker.PostAndWait(5000);
      seen.insert(box);
      looks.push_back(LookAt(main, panel, box));
      looks.back().LoopRan = loopRan;
      if (shot && looks.size() == 1)
        KeepScreenshot(main, shot);
      PressDialogButton(box, ::GetDlgItem(box, IDNO) ? IDNO : IDOK);
    }
  });
  action();
  returned = true;
  driver.join();
  return looks;
}

// Every box the program shows on its main thread without an owner of its
// own is the frame's: while it is up, neither the floating bars nor the
// panel, docked or floating, take input; afterwards they do again.
TEST_F(ModalStateTest, EveryBoxOfTheMainThreadHoldsTheProgramInItsModalState)
{
  owl::TModule* strings = App->GetLanguageModule();
  Float(CM_TOGGLE_VIEW_BAR, ViewBarAt);
  TVelmoraDocument* doc = OpenDocument("Faxed", 1, 40, 30);
  WriteSettingString("PrintPage", "FaxPrinter", "-");
  WriteSettingString("PrintPage", "PrintPrinter", "-");
  const struct {
    const char* Name;
    std::function<void()> Show;
    size_t Boxes; // at least
  } rows[] = {
    {"ShowMessageByIdEx", [&] { ShowMessageByIdEx(nullptr, IDS_PRINT_FAILED, strings, false); }, 1},
    {"ShowMessageById", [&] { ShowMessageById(nullptr, IDS_PRINT_FAILED, strings, true); }, 1},
    {"TheApplicationsBox", [&] { App->MessageBox(nullptr, "A box", "Velmora"); }, 1},
    {"SystemError", [&] { ShowSystemError(ERROR_ACCESS_DENIED); }, 1},
    // No fax printer (1156), then the fax printer is the printer (1166);
    // then the fax goes to the system's printer.
    {"FaxQuestions", [&] { Command(doc->GetHandle(), CM_FAX_BUTTON); }, 2},
  };
  HWND panel = App->GetEasyBar()->GetHandle();
  for (bool panelFloats : {false, true}) {
    if (panelFloats)
      Float(CM_TOGGLE_SIMPLE_BAR, PanelAt);
    else
      Dock(CM_TOGGLE_SIMPLE_BAR, owl::alRight);
    const int slips = LookAt(Main(), panel, nullptr).Slips;
    ASSERT_GE(slips, panelFloats ? 2 : 1);
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.Name) + (panelFloats ? ", the panel floating" : ", the panel docked"));
      const bool first = &row == &rows[0];
      const std::vector<TLook> looks =
        LooksUnderBoxes(Main(), panel, row.Show, panelFloats && first ? "modal_state_test_under_box.bmp" : nullptr);
      ASSERT_GE(looks.size(), row.Boxes);
      for (const TLook& look : looks) {
        EXPECT_TRUE(look.LoopRan);
        EXPECT_EQ(Main(), look.Owner);
        EXPECT_TRUE(look.BoxEnabled);
        EXPECT_FALSE(look.FrameEnabled);
        EXPECT_EQ(slips, look.Slips);
        EXPECT_EQ(0, look.SlipsEnabled) << "a floating bar takes input under the box";
        EXPECT_FALSE(look.PanelTakesInput);
      }
      Pump();
      const TLook after = LookAt(Main(), panel, nullptr);
      EXPECT_TRUE(after.FrameEnabled);
      EXPECT_EQ(after.Slips, after.SlipsEnabled);
      EXPECT_TRUE(after.PanelTakesInput);
    }
  }
  Dock(CM_TOGGLE_SIMPLE_BAR, owl::alRight);
}

// A loop that the program puts in its modal state itself (a print job) and a
// box shown inside it: the box gives the frame back to the job, not to the
// user; a bar floated meanwhile is born disabled.
TEST_F(ModalStateTest, ABoxInsideAJobLeavesTheFrameToTheJob)
{
  Float(CM_TOGGLE_VIEW_BAR, ViewBarAt);
  HWND panel = App->GetEasyBar()->GetHandle();
  {
    owl::TModalState job;
    EXPECT_FALSE(LookAt(Main(), panel, nullptr).FrameEnabled);
    EXPECT_EQ(0, LookAt(Main(), panel, nullptr).SlipsEnabled);
    const std::vector<TLook> looks = LooksUnderBoxes(Main(), panel, [] {
      ShowMessageByIdEx(nullptr, IDS_PRINT_FAILED, App->GetLanguageModule(), false);
    });
    ASSERT_EQ(1u, looks.size());
    EXPECT_TRUE(looks[0].LoopRan);
    EXPECT_EQ(0, looks[0].SlipsEnabled);
    EXPECT_EQ(Main(), looks[0].Owner);
    EXPECT_FALSE(looks[0].FrameEnabled);
    const TLook after = LookAt(Main(), panel, nullptr);
    EXPECT_FALSE(after.FrameEnabled) << "the box gave the frame back under the job";
    EXPECT_EQ(0, after.SlipsEnabled);
    const int slips = LookAt(Main(), panel, nullptr).Slips;
    Float(CM_TOGGLE_DRAWING_BAR, DrawingBarAt);
    EXPECT_EQ(slips + 1, LookAt(Main(), panel, nullptr).Slips);
    EXPECT_EQ(0, LookAt(Main(), panel, nullptr).SlipsEnabled) << "a bar floated under the job takes input";
  }
  const TLook after = LookAt(Main(), panel, nullptr);
  EXPECT_TRUE(after.FrameEnabled);
  EXPECT_EQ(after.Slips, after.SlipsEnabled);
  Dock(CM_TOGGLE_DRAWING_BAR, owl::alTop);
}

// A bar's click posts its command to the bar, which hands it to the frame;
// the panel's buttons post theirs to the frame itself. A command so posted
// just before a box opened is taken by the box's loop: it waits until the
// box is answered, then runs.
TEST_F(ModalStateTest, ACommandPostedBeforeABoxWaitsForItsAnswer)
{
  HWND panel = App->GetEasyBar()->GetHandle();
  const struct {
    const char* Name;
    HWND Target;
  } rows[] = {
    {"ABarsButton", Bar(CM_TOGGLE_VIEW_BAR)->GetHandle()},
    {"ThePanelsButton", Main()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TVelmoraDocument* doc = OpenDocument("Waiting", 1, 60, 40);
    TVelmoraPage* page = doc->GetPages()->GetPageByOrder(0);
    const TPageImage before = ImageOf(page);
    TPageImage underBox;
    ASSERT_TRUE(::PostMessageA(row.Target, WM_COMMAND, MAKEWPARAM(CM_ROTATE_90, 0), 0));
    const std::vector<TLook> looks = LooksUnderBoxes(Main(), panel, [&] {
      // As the program shows every box: from a handler of its loop.
      owl::THandlerScope handler;
      ShowMessageByIdEx(nullptr, IDS_PRINT_FAILED, App->GetLanguageModule(), false);
      underBox = ImageOf(page);
    });
    ASSERT_EQ(1u, looks.size());
    EXPECT_TRUE(looks[0].LoopRan) << "the box was answered before its loop took the command";
    EXPECT_TRUE(underBox == before) << "the command ran under the box";
    Pump();
    EXPECT_EQ(40, ImageOf(page).Width) << "the command was lost";
    TearDown();
  }
}

// ---- a click on a floating bar while a save job runs

// Where the click goes when the save job's dialog is set up, and whether the
// bar took input at that moment.
const char* ClickCaption = nullptr;
POINT ClickAt = {0, 0};
HWND ClickSlip = nullptr;
bool ClickSent = false;
bool SlipEnabledUnderJob = true;

LRESULT CALLBACK ClickOnSetUp(int code, WPARAM wParam, LPARAM lParam)
{
  const CWPRETSTRUCT& m = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && m.message == WM_INITDIALOG && ClickCaption && !ClickSent) {
    char text[256] = "";
    ::GetWindowTextA(m.hwnd, text, sizeof text);
    if (std::strcmp(text, ClickCaption) == 0) {
      ClickSent = true;
      SlipEnabledUnderJob = ::IsWindowEnabled(ClickSlip) != FALSE;
      SendUserInput(LeftClickAt(ClickAt));
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A worker's box of this process (not of the thread given), or null.
HWND WorkerBox(DWORD notThread)
{
  struct TSearch {
    DWORD NotThread;
    HWND Found;
  } search{notThread, nullptr};
  ::EnumWindows([](HWND w, LPARAM p) -> BOOL {
    auto* s = reinterpret_cast<TSearch*>(p);
    DWORD process = 0;
    const DWORD thread = ::GetWindowThreadProcessId(w, &process);
    char cls[16] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    if (process != ::GetCurrentProcessId() || thread == s->NotThread || std::strcmp(cls, "#32770") != 0 ||
        !::IsWindowVisible(w))
      return TRUE;
    s->Found = w;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// A file's text without the dates a PDF file carries.
std::string WithoutDates(std::string text)
{
  for (const char* key : {"/CreationDate (", "/ModDate ("})
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const std::size_t end = text.find(')', at);
      text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
  return text;
}

// A user's click on a floating bar's button while "Saving TIFF file" or
// "Saving PDF file" runs reaches nothing: the file holds every page as it was, the page under the
// click is as it was, and no worker says the file cannot be written.
TEST_F(ModalStateTest, AClickOnAFloatingBarDuringASaveJobReachesNothing)
{
  Float(CM_TOGGLE_VIEW_BAR, ViewBarAt);
  Float(CM_TOGGLE_DRAWING_BAR, DrawingBarAt);
  const struct {
    const char* Name;
    UINT Bar;
    UINT Button;
    bool Stroke; // the page gets a stroke first, which Undo takes back
    bool Pdf;    // "Saving PDF file" (as a mail's attachment is saved), else TIFF
  } rows[] = {
    {"Rotate", CM_TOGGLE_VIEW_BAR, CM_ROTATE_90, false, false},
    {"Flip", CM_TOGGLE_VIEW_BAR, CM_FLIP_IMAGE, false, false},
    {"Mirror", CM_TOGGLE_VIEW_BAR, CM_MIRROR_IMAGE, false, false},
    {"Undo", CM_TOGGLE_DRAWING_BAR, CM_UNDO, true, false},
    {"RotatePdf", CM_TOGGLE_VIEW_BAR, CM_ROTATE_90, false, true},
  };
  const int width = 1800, height = 1350, count = 4;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::string caption = App->GetLanguageModule()->LoadString(row.Pdf ? IDS_SAVE_PDF_TITLE : IDS_SAVE_TIFF_TITLE);
    const std::string folder = MakeScratchFolder(std::string("modal_save_") + row.Name);
    const char* extension = row.Pdf ? ".pdf" : ".tif";
    const std::string name = folder + "pages" + extension, reference = folder + "reference" + extension;
    TVelmoraDocument* doc = OpenDocument(name, count, width, height);
    TVelmoraPages* pages = doc->GetPages();
    TVelmoraPage* last = pages->GetPageByOrder(count - 1);
    ASSERT_EQ(last, pages->GetCurrentPage());
    if (row.Stroke) {
      Command(Main(), CM_TOOL_DRAW);
      DragOnPage(last, {{20, 20}, {300, 200}, {600, 400}});
      Command(Main(), CM_TOOL_SELECTION);
    }
    Pump();
    auto* button = dynamic_cast<QFButtonGadget*>(Bar(row.Bar)->GadgetWithId(static_cast<int>(row.Button)));
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(button->GetEnabled()) << "the button takes clicks before the save";
    const TPageImage before = ImageOf(last);
    // The pages as the job writes them undisturbed.
    const std::vector<ImageCharacteristics> records = testing_support::SaveRecordsOf(pages, count, width, height);
    const int quality = App->GetClient()->GetSettings()->JPEGCompression;
    if (row.Pdf)
      ASSERT_EQ(IDOK, TSavePDFFile(nullptr, "Saving the reference", reference.c_str(), count, records, quality,
                                   App->GetLanguageModule()).Execute());
    else
      ASSERT_EQ(IDOK, TSaveTIFFFile(nullptr, "Saving the reference", reference.c_str(), count, records, quality,
                                    App->GetLanguageModule()).Execute());
    ::DeleteFileA(name.c_str());
    pages->GetPage(0)->Changed = true; // so that the save writes

    ClickCaption = caption.c_str();
    ClickAt = ButtonCentre(row.Bar, row.Button);
    ClickSlip = ::GetAncestor(Bar(row.Bar)->GetHandle(), GA_ROOT);
    ClickSent = false;
    SlipEnabledUnderJob = true;
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, ClickOnSetUp, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(hook);
    bool saving = false, takenUnderSave = false;
    TReleaseWatch clicks([&] { takenUnderSave = takenUnderSave || saving; });
    ASSERT_TRUE(clicks.Watching());
    std::atomic<bool> saveReturned{false};
    std::string box;
    const DWORD mainThread = ::GetCurrentThreadId();
    std::thread driver([&] {
      while (!saveReturned) {
        if (HWND w = WorkerBox(mainThread)) {
          box = MessageBoxText(w);
          PressDialogButton(w, IDOK);
        }
        ::Sleep(50);
      }
    });
    saving = true;
    ::SendMessageA(doc->GetHandle(), WM_COMMAND, MAKEWPARAM(CM_SAVE_FILE, 0), 0);
    saving = false;
    saveReturned = true;
    driver.join();
    ::UnhookWindowsHookEx(hook);
    ClickCaption = nullptr;
    // Should the click be taken only now, it reaches the page here.
    const bool clickTaken = ClickSent && clicks.WaitForTaken(1, 10000, [] { Pump(); });
    Pump();
    ASSERT_TRUE(ClickSent) << "no save job came";
    EXPECT_TRUE(clickTaken) << "the click never reached a loop";
    EXPECT_TRUE(takenUnderSave) << "the click was not taken under the save job";
    EXPECT_FALSE(SlipEnabledUnderJob) << "the floating bar took input under the job";
    EXPECT_EQ("", box);
    std::string written, expected;
    ASSERT_TRUE(ReadWholeFile(reference, &expected));
    const bool wasWritten = ReadWholeFile(name, &written);
    EXPECT_TRUE(wasWritten) << "the file was never written";
    EXPECT_TRUE(!wasWritten || WithoutDates(written) == WithoutDates(expected)) << "the file is not every page whole";
    ASSERT_TRUE(::IsWindow(doc->GetHandle()));
    EXPECT_TRUE(ImageOf(last) == before) << "the click reached the page";
    EXPECT_TRUE(::IsWindowEnabled(ClickSlip)) << "the bar stays disabled after the job";
    TearDown();
  }
}

// ---- a click on a floating bar while a print job runs

// A print job holds the program in its modal state for its length: a user's
// click on the floating Quick bar's Print settings, which the job's abort
// procedure takes from the queue, reaches nothing. The sheet would reload
// the page setup of the printer that prints (and store the copies of a
// command line's copy).
TEST_F(ModalStateTest, AClickOnAFloatingBarDuringAPrintJobReachesNothing)
{
  ASSERT_FALSE(print_testing::Env("CUPS_SERVER").empty()) << "run through CTest: the spooler fixture sets it";
  Float(CM_TOGGLE_QUICK_BAR, DrawingBarAt);
  TVelmoraDocument* doc = OpenDocument("Printed", 1, 60, 40);
  WriteSettingString("PrintPage", "PrintPrinter", "-");
  auto* button = dynamic_cast<QFButtonGadget*>(Bar(CM_TOGGLE_QUICK_BAR)->GadgetWithId(CM_QUICK_PRINT));
  ASSERT_TRUE(button && button->GetEnabled());
  print_testing::ClearOutput();
  const std::string title = App->GetLanguageModule()->LoadString(IDS_PRINT_SETTINGS_TITLE);
  std::atomic<bool> returned{false};
  bool sheetSeen = false, sheetUnderJob = false;
  std::thread watcher([&] {
    while (!returned)
      if (HWND sheet = WaitForShownDialog(title.c_str(), 50)) {
        sheetSeen = true;
        sheetUnderJob = sheetUnderJob || TMyPrinter::PrinterInUse();
        PressDialogButton(sheet, IDCANCEL);
        // Looked for again once this one is gone.
        WaitUntil([sheet] { return !::IsWindowVisible(sheet); }, 10000);
      }
  });
  bool takenUnderJob = false;
  TReleaseWatch clicks([&] { takenUnderJob = takenUnderJob || TMyPrinter::PrinterInUse(); });
  ASSERT_TRUE(clicks.Watching());
  // The click waits in the queue; the first loop to take it is the job's.
  SendUserInput(LeftClickAt(ButtonCentre(CM_TOGGLE_QUICK_BAR, CM_QUICK_PRINT)));
  ::SendMessageA(doc->GetHandle(), WM_COMMAND, MAKEWPARAM(CM_PRINT_BUTTON, 0), 0);
  Pump();
  // Should the click be taken only now, the sheet opens here, in view of
  // the watcher.
  const bool clickTaken = clicks.WaitForTaken(1, 10000, [] { Pump(); });
  returned = true;
  watcher.join();
  EXPECT_TRUE(clickTaken) << "the click never reached a loop";
  EXPECT_TRUE(takenUnderJob) << "the click was not taken under the print job";
  EXPECT_FALSE(sheetUnderJob) << "the print settings opened under the print job";
  EXPECT_FALSE(sheetSeen) << "the click was not the job's to take";
  print_testing::TPrintedPdf printed;
  std::string why;
  ASSERT_TRUE(print_testing::ReadPrintedPdf(&printed, 0, &why)) << why;
  EXPECT_EQ(1, printed.Files) << "no job ran";
  EXPECT_TRUE(::IsWindowEnabled(::GetAncestor(Bar(CM_TOGGLE_QUICK_BAR)->GetHandle(), GA_ROOT)));
}

// ---- a hidden document

// A hidden document (a copy's, which the system keeps active when it is the
// only one) takes none of the frame's commands, nor their enablers; with a
// visible document beside it they reach the visible one.
TEST_F(ModalStateTest, AHiddenDocumentTakesNoneOfTheFramesCommands)
{
  TVelmoraDocument* hidden = OpenDocument("Hidden copy", 1, 60, 40, true);
  TVelmoraPage* page = hidden->GetPages()->GetPageByOrder(0);
  const TPageImage before = ImageOf(page);
  ASSERT_FALSE(::IsWindowVisible(hidden->GetParentMDIChild()->GetHandle()));
  for (UINT id : {CM_PRINT_BUTTON, CM_FAX_BUTTON, CM_SAVE_FILE, CM_ROTATE_90, CM_FLIP_IMAGE, CM_UNDO,
                  CM_CROP_SELECTION}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(Ask(id).IsEnabled());
  }
  Command(Main(), CM_ROTATE_90);
  Command(Main(), CM_FLIP_IMAGE);
  EXPECT_TRUE(ImageOf(page) == before) << "the hidden document took the command";
  // Its page view is not the one the client's own commands work on.
  EXPECT_NE(hidden->GetPages(), App->GetClient()->ActivePageView);

  TVelmoraDocument* shown = OpenDocument("Shown", 1, 60, 40);
  TVelmoraPage* shownPage = shown->GetPages()->GetPageByOrder(0);
  EXPECT_TRUE(Ask(CM_ROTATE_90).IsEnabled());
  Command(Main(), CM_ROTATE_90);
  EXPECT_EQ(40, ImageOf(shownPage).Width) << "the visible document did not take the command";
  EXPECT_TRUE(ImageOf(page) == before);
}

// ---- the scanner manager's own dialog

// While the manager's Select scanner dialog is open, the frame is disabled
// and no floating bar takes input: neither Scan, Copy nor Select scanner
// can start anything under it.
TEST_F(ModalStateTest, TheScannerManagersDialogHoldsTheProgramInItsModalState)
{
  ASSERT_TRUE(scan_tests::InstallTestSource());
  scan_tests::ConfigureSource({{"Sources", "Alpha"}, {"Pages", "1"}});
  SetWiaAvailableOverride(0);
  TTwain* twain = App->GetClient()->Twain;
  twain->TwainAvailable = true;
  twain->DefaultSourceFound = true;
  Float(CM_TOGGLE_COPY_BAR, DrawingBarAt);
  Pump();
  HWND panel = App->GetEasyBar()->GetHandle();
  const POINT scan = ButtonCentre(CM_TOGGLE_COPY_BAR, CM_ACQUIRE);
  TLook under;
  bool seen = false, loopRan = false, clickTaken = false;
  TQueueMarker marker;  // of this thread, whose loop runs the dialog
  TReleaseWatch clicks; // of this thread too
  ASSERT_TRUE(clicks.Watching());
  std::thread user([&] {
    HWND dialog = WaitForShownDialog(nullptr, 10000);
    if (!dialog)
      return;
    seen = true;
    // The dialog is shown and its loop runs: what it disables is disabled.
    loopRan = marker.PostAndWait(5000);
    under = LookAt(Main(), panel, dialog);
    SendUserInput(LeftClickAt(scan));
    // The dialog's loop has taken the click before it is cancelled.
    clickTaken = clicks.WaitForTaken(1, 10000);
    PressDialogButton(dialog, IDCANCEL);
  });
  twain->CmSelectSource();
  user.join();
  Pump();
  SetWiaAvailableOverride(-1);
  ASSERT_TRUE(seen) << "the manager's dialog never came";
  EXPECT_TRUE(loopRan) << "the manager's dialog's loop never took the mark";
  EXPECT_TRUE(clickTaken) << "the click on Scan never reached the dialog's loop";
  EXPECT_FALSE(under.FrameEnabled);
  EXPECT_EQ(0, under.SlipsEnabled);
  EXPECT_FALSE(under.PanelTakesInput);
  EXPECT_FALSE(twain->ScanRunning()) << "a scan started under the manager's dialog";
  for (const std::string& line : scan_tests::RecordLines())
    EXPECT_NE(0u, line.rfind("OPENDS", 0)) << "a source was opened under the manager's dialog";
  const TLook after = LookAt(Main(), panel, nullptr);
  EXPECT_TRUE(after.FrameEnabled);
  EXPECT_EQ(after.Slips, after.SlipsEnabled);
}

} // namespace
