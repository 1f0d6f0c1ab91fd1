// The simple-mode panel, the keyboard and the frame on the program's own
// application object in this process: the document's commands follow the
// active document wherever the focus is, the panel's keys work as in any
// dialog while the frame's accelerators still reach the frame, a press in a
// page takes the keyboard from the panel to the page's document, and the
// caption names the document shown over maximized documents.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>
#include "app/EasyBarIds.h"
#include "app/TEasyBar.h"
#include "app/TMyDockableControlBar.h"
#include "app/TVelmoraApp.h"
#include "base/SettingsStore.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "image/PackedDib.h"
#include "owl/Handles.h"
#include "owl/TCommandEnabler.h"
#include "owl/TFrameWindow.h"
#include "owl/TMDIClient.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/InProcessApp.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/PageDriver.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"
#include "widgets/QFButtonGadget.h"

using namespace testing_support;

namespace {

// The commands sent to the main window while it is installed.
std::vector<UINT> SentCommands;
HWND WatchedWindow = nullptr;

LRESULT CALLBACK WatchCommands(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && m->hwnd == WatchedWindow && m->message == WM_COMMAND && m->lParam == 0)
    SentCommands.push_back(LOWORD(m->wParam));
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The commands posted to the main window while this hook is installed, each
// taken out unrun.
std::vector<UINT> PostedCommands;

LRESULT CALLBACK TakePostedCommands(int code, WPARAM wParam, LPARAM lParam)
{
  auto* m = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && m->hwnd == WatchedWindow && m->message == WM_COMMAND) {
    PostedCommands.push_back(LOWORD(m->wParam));
    m->message = WM_NULL;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A popup menu of this process is shown and has nothing left to paint.
bool ShownAndPaintedPopup()
{
  for (HWND w : ProcessTopWindows(::GetCurrentProcessId())) {
    char cls[16] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpA(cls, "#32768") == 0 && ::IsWindowVisible(w) && !::GetUpdateRect(w, nullptr, FALSE))
      return true;
  }
  return false;
}

// The mouse and key releases the program's loop took from the queue, and
// the windows given the focus, while the hooks below are installed.
int ReleasesTaken = 0;
std::vector<HWND> FocusGiven;

LRESULT CALLBACK CountReleases(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* m = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE &&
      (m->message == WM_LBUTTONUP || m->message == WM_RBUTTONUP || m->message == WM_KEYUP))
    ++ReleasesTaken;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WatchFocus(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && m->message == WM_SETFOCUS)
    FocusGiven.push_back(m->hwnd);
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class PanelFocusTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    PrepareInProcessStart();
    App = StartInProcessApp();
    Pump();
    App->GetEasyBar()->ClearStartupPending();
  }
  static void TearDownTestSuite()
  {
    EndInProcessApp(App);
    ForgetInProcessStart();
  }
  void SetUp() override
  {
    // No scan starts from a key or a button here.
    App->GetClient()->Twain->TwainAvailable = false;
    ::SetForegroundWindow(Main());
    ::SetActiveWindow(Main());
  }
  void TearDown() override { CloseEveryDocument(*App); }

  static void Pump() { PumpWithIdle(*App); }
  static HWND Main() { return App->GetMainWindow()->GetHandle(); }
  static TEasyBar* Panel() { return App->GetEasyBar(); }
  static HWND PanelControl(int id) { return Panel()->GetDlgItem(id); }

  // A page from the clipboard, pasted as the Edit menu pastes it: a new
  // document window, the active one.
  static HWND PastePage(int width = 8, int height = 6)
  {
    owl::TGlobalHandle block = AllocPackedDib(width, height, 24, 100);
    EXPECT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(CF_DIB, block.Release());
    ::CloseClipboard();
    const HWND before = App->GetClient()->GetActiveMDIChildHandle();
    ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(CM_PASTE, 0), 0);
    Pump();
    const HWND active = App->GetClient()->GetActiveMDIChildHandle();
    EXPECT_NE(before, active) << "the paste opened no document window";
    return active;
  }
  // A file of the program opened as the File menu's Open opens it.
  static HWND OpenFile(const std::string& name)
  {
    const std::string path = MakeScratchFolder("panel_focus_" + name) + name;
    owl::TGlobalHandle block = AllocPackedDib(8, 6, 24, 100);
    {
      owl::TGlobalLock<BYTE> dib(block.Get());
      const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.Get());
      BITMAPFILEHEADER fh{};
      fh.bfType = 0x4D42;
      fh.bfOffBits = sizeof fh + h->biSize;
      fh.bfSize = sizeof fh + static_cast<DWORD>(::GlobalSize(block.Get()));
      std::FILE* f = std::fopen(path.c_str(), "wb");
      EXPECT_NE(nullptr, f) << path;
      if (f) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(dib.Get(), 1, ::GlobalSize(block.Get()), f);
        std::fclose(f);
      }
    }
    App->GetClient()->LoadFile(path.c_str());
    Pump();
    return App->GetClient()->GetActiveMDIChildHandle();
  }
  // A click of the left button at the middle of window, through the queue.
  static void Click(HWND window)
  {
    RECT r;
    ::GetClientRect(window, &r);
    const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
    ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(window, WM_LBUTTONUP, 0, at);
    Pump();
  }
  // A key pressed and let go in the focus window, through the queue as the
  // keyboard delivers it (the loop makes its characters), with Shift held
  // when asked.
  static void Press(UINT key, bool shift = false)
  {
    BYTE state[256];
    ::GetKeyboardState(state);
    const BYTE shiftBefore = state[VK_SHIFT];
    state[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(state);
    const HWND focus = ::GetFocus();
    const UINT scan = ::MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    ::PostMessageA(focus, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
    ::PostMessageA(focus, WM_KEYUP, key, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
    Pump();
    ::GetKeyboardState(state);
    state[VK_SHIFT] = shiftBefore;
    ::SetKeyboardState(state);
  }
  // The mouse as the user moves it, through the system's input (so a
  // press activates what it lands on): pressed at the first point of
  // window's client area, moved through the others, released at the last;
  // the loop runs until it has taken the release.
  static void UserMouse(HWND window, bool right, std::initializer_list<POINT> path)
  {
    std::vector<INPUT> in;
    for (const POINT* p = path.begin(); p != path.end(); ++p) {
      POINT screen = *p;
      ::ClientToScreen(window, &screen);
      DWORD flags = 0;
      if (p == path.begin())
        flags |= right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
      if (p + 1 == path.end())
        flags |= right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
      in.push_back(MouseAt(screen, 0));
      if (flags)
        in.push_back(MouseAt(screen, flags));
    }
    TakeInput(in);
  }
  static void UserClick(HWND window, bool right = false)
  {
    RECT r;
    ::GetClientRect(window, &r);
    UserMouse(window, right, {POINT{r.right / 2, r.bottom / 2}});
  }
  // A key pressed and let go as the keyboard gives it to the focus window.
  static void UserKey(WORD key)
  {
    TakeInput(KeyPress(key));
  }
  static void TakeInput(std::vector<INPUT> in)
  {
    HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, CountReleases, nullptr, ::GetCurrentThreadId());
    ReleasesTaken = 0;
    SendUserInput(std::move(in));
    EXPECT_TRUE(WaitUntil([] { return ReleasesTaken > 0; }, 10000, [] { Pump(); })) << "the input never arrived";
    ::UnhookWindowsHookEx(hook);
    Pump();
  }
  static TVelmoraDocument* DocumentOf(HWND child)
  {
    auto* frame = dynamic_cast<TVelmoraMDIChild*>(owl::TWindow::GetWindowPtr(child));
    return frame ? dynamic_cast<TVelmoraDocument*>(frame->GetClientWindow()) : nullptr;
  }
  static std::string Text(HWND window)
  {
    char text[256] = "";
    ::GetWindowTextA(window, text, sizeof text);
    return text;
  }
  static bool Enabled(UINT id)
  {
    owl::TCommandEnabler ce(id, Main());
    App->GetMainWindow()->EvCommandEnable(ce);
    return ce.IsEnabled();
  }
  // What the File menu shows for id once it has been opened.
  static bool GrayedInMenu(UINT id)
  {
    HMENU bar = ::GetMenu(Main());
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
      if (HMENU sub = ::GetSubMenu(bar, i)) {
        const UINT state = ::GetMenuState(sub, id, MF_BYCOMMAND);
        if (state == 0xFFFFFFFFu)
          continue;
        ::SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, FALSE));
        return (::GetMenuState(sub, id, MF_BYCOMMAND) & MF_GRAYED) != 0;
      }
    ADD_FAILURE() << id << " is in no menu";
    return true;
  }

  static TVelmoraApp* App;
};

TVelmoraApp* PanelFocusTest::App = nullptr;

// The commands of the document's File menu entries and its buttons.
const UINT DocumentCommands[] = {CM_SAVE_FILE, CM_SAVE_FILE_AS, CM_PRINT_BUTTON, CM_PRINT_MENU,
                                 CM_FAX_BUTTON, CM_FAX_MENU, CM_EMAIL, CM_PICTURE_INFORMATION};

TEST_F(PanelFocusTest, DocumentCommandsFollowTheActiveDocumentWhereverTheFocusIs)
{
  ASSERT_NE(nullptr, PastePage());
  TMyDockableControlBar* mainBar = App->GetToolbar(CM_TOGGLE_MAIN_BAR);
  ASSERT_NE(nullptr, mainBar);
  auto* save = dynamic_cast<QFButtonGadget*>(mainBar->GadgetWithId(CM_SAVE_FILE));
  ASSERT_NE(nullptr, save);
  const struct { const char* Where; std::function<void()> Focus; } places[] = {
    {"the panel's copies field", [] { Click(PanelControl(IDC_EASY_COPIES)); }},
    {"the panel's zoom field", [] { ::SetFocus(PanelControl(IDC_EASY_ZOOM)); }},
    {"the panel itself", [] { ::SetFocus(Panel()->GetHandle()); }},
    {"a bar", [mainBar] { ::SetFocus(mainBar->GetHandle()); }},
    {"no window", [] { ::SetFocus(nullptr); }},
  };
  for (const auto& place : places) {
    place.Focus();
    Pump();
    const HWND focus = ::GetFocus();
    ASSERT_FALSE(::IsChild(App->GetClient()->GetHandle(), focus)) << place.Where;
    for (UINT id : DocumentCommands) {
      EXPECT_TRUE(Enabled(id)) << id << " with the focus in " << place.Where;
      if (id != CM_PRINT_BUTTON && id != CM_FAX_BUTTON && id != CM_PICTURE_INFORMATION) {
        EXPECT_FALSE(GrayedInMenu(id)) << id << " with the focus in " << place.Where;
      }
    }
    save->SetEnabled(false);
    App->IdleAction(0);
    EXPECT_TRUE(save->GetEnabled()) << "the bar's Save with the focus in " << place.Where;
    EXPECT_EQ(focus, ::GetFocus()) << "asking moved the focus from " << place.Where;
  }
  // The command itself reaches the document: its picture information.
  Click(PanelControl(IDC_EASY_COPIES));
  std::string caption = "<none>";
  {
    TDriver driver([&caption] {
      HWND box = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Picture information", 10000);
      if (box) {
        caption = "Picture information";
        PressDialogButton(box, IDCANCEL);
      }
    });
    ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(CM_PICTURE_INFORMATION, 0), 0);
  }
  EXPECT_EQ("Picture information", caption) << "the document's picture information did not open";
  // A control id of the panel is not taken for the frame's command of that
  // number: the Fax button's 103 is the document's new page from the
  // clipboard, which would come back as the Fax command.
  Click(PanelControl(IDC_EASY_COPIES));
  SentCommands.clear();
  WatchedWindow = Main();
  HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, WatchCommands, nullptr, ::GetCurrentThreadId());
  ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(CM_NEW_PAGE_FROM_CLIPBOARD, 0), 0);
  Pump();
  ::UnhookWindowsHookEx(hook);
  EXPECT_EQ(std::vector<UINT>{CM_NEW_PAGE_FROM_CLIPBOARD}, SentCommands) << "the panel turned the command into another";
}

TEST_F(PanelFocusTest, TheFileMenuAfterAClickInThePanelIsWhole)
{
  ASSERT_NE(nullptr, PastePage());
  Click(PanelControl(IDC_EASY_COPIES));
  ASSERT_EQ(PanelControl(IDC_EASY_COPIES), ::GetFocus());
  std::vector<UINT> grayed;
  const bool opened = RunInOpenMenu(Main(), 'F', [&grayed] {
    // The picture waits for the popup shown and painted by the menu's loop
    // (a later tick looks again), then for the X server to have it.
    if (!ShownAndPaintedPopup())
      return false;
    HMENU file = ::GetSubMenu(::GetMenu(Main()), 0);
    for (UINT id : DocumentCommands) {
      const UINT state = ::GetMenuState(file, id, MF_BYCOMMAND);
      if (state != 0xFFFFFFFFu && (state & MF_GRAYED))
        grayed.push_back(id);
    }
    WaitForScreen();
    KeepScreenshot(Main(), "panel_focus_file_menu.bmp");
    return true;
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(std::vector<UINT>{}, grayed) << "document entries grayed after a click in the panel";
}

TEST_F(PanelFocusTest, TabMovesThroughThePanelAndTheFramesKeysStillWork)
{
  ASSERT_NE(nullptr, PastePage());
  const HWND copies = PanelControl(IDC_EASY_COPIES);
  const HWND zoom = PanelControl(IDC_EASY_ZOOM);
  Click(copies);
  ASSERT_EQ(copies, ::GetFocus());
  ::SendMessageA(copies, EM_SETSEL, 0, -1);
  Press('2');
  Press(VK_TAB);
  EXPECT_EQ(zoom, ::GetFocus()) << "Tab left the copies field for no field";
  Press('3');
  EXPECT_EQ("2", Text(copies));
  EXPECT_EQ(2, App->GetSettings()->PrintCopy.Copies);
  EXPECT_EQ(2, ReadSettingInt("PrintPage", "Copies", 0));
  EXPECT_EQ("3", Text(zoom)) << "Tab selects the next field's text, which the key replaces";
  Press(VK_TAB, true);
  EXPECT_EQ(copies, ::GetFocus()) << "Shift+Tab did not go back";
  // The big buttons come in the order they stand, Copy below Fax.
  EXPECT_EQ(PanelControl(IDC_EASY_COPY), ::GetWindow(PanelControl(IDC_EASY_FAX), GW_HWNDNEXT));
  Press(VK_TAB, true);
  EXPECT_EQ(PanelControl(IDC_EASY_FAX), ::GetFocus()) << "Shift+Tab from the first field, Copy being off";
  // Arrow keys move between the buttons of the group.
  ::SetFocus(PanelControl(IDC_EASY_PRINT));
  Press(VK_DOWN);
  EXPECT_EQ(PanelControl(IDC_EASY_FAX), ::GetFocus());
  Press(VK_UP);
  EXPECT_EQ(PanelControl(IDC_EASY_PRINT), ::GetFocus());
  ::UpdateWindow(Panel()->GetHandle());
  KeepScreenshot(Main(), "panel_focus_button.bmp");
  // The copies label's mnemonic takes the focus to its field.
  ::SetFocus(zoom);
  {
    const UINT scan = ::MapVirtualKeyA('C', MAPVK_VK_TO_VSC);
    ::PostMessageA(zoom, WM_SYSKEYDOWN, 'C', static_cast<LPARAM>(1 | (scan << 16) | (1u << 29)));
    ::PostMessageA(zoom, WM_SYSKEYUP, 'C', static_cast<LPARAM>(1 | (scan << 16) | (1u << 29) | (3u << 30)));
    Pump();
  }
  EXPECT_EQ(copies, ::GetFocus()) << "Alt+C did not reach the copies field";
  // Enter and Esc leave the panel where it is.
  ::SetFocus(zoom);
  Press(VK_RETURN);
  Press(VK_ESCAPE);
  EXPECT_TRUE(::IsWindow(Panel()->GetHandle()));
  EXPECT_TRUE(::IsWindowVisible(Panel()->GetHandle()));
  // A key the panel does not use reaches the frame's accelerators: F5 for
  // Scan (F6 for Copy likewise, but Copy is off here without a scanner and
  // a printer, and the frame takes no key for a command that is off).
  ::SetFocus(copies);
  SentCommands.clear();
  WatchedWindow = Main();
  HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, WatchCommands, nullptr, ::GetCurrentThreadId());
  Press(VK_F5);
  ::UnhookWindowsHookEx(hook);
  EXPECT_EQ(std::vector<UINT>{CM_ACQUIRE}, SentCommands) << "F5 in the panel did not reach the frame";
  EXPECT_EQ("2", Text(copies));
  ::SetDlgItemTextA(Panel()->GetHandle(), IDC_EASY_COPIES, "1");
  ::SetDlgItemTextA(Panel()->GetHandle(), IDC_EASY_ZOOM, "100");
  Pump();
}

TEST_F(PanelFocusTest, TheCaptionNamesTheDocumentShown)
{
  // As after a start with the documents maximized at the last end.
  WriteSettingInt("WindowSettings", "ClientMaximized", 1);
  App->GetClient()->FirstMaximizePending = true;
  owl::TMDIClient* client = App->GetClient();
  const HWND first = OpenFile("first.bmp");
  ASSERT_NE(nullptr, first);
  ASSERT_TRUE(::IsZoomed(first));
  EXPECT_EQ("Velmora - [first.bmp]", Text(Main())) << "the first document after a start";
  const HWND second = OpenFile("second.bmp");
  ASSERT_NE(first, second);
  ASSERT_TRUE(::IsZoomed(second));
  EXPECT_EQ("Velmora - [second.bmp]", Text(Main())) << "a file opened over a maximized document";
  const HWND pasted = PastePage();
  ASSERT_TRUE(::IsZoomed(pasted));
  const std::string pastedTitle = Text(pasted);
  EXPECT_EQ("Velmora - [" + pastedTitle + "]", Text(Main())) << "a page pasted over a maximized document";
  ::ShowWindow(Main(), SW_SHOW);
  ::UpdateWindow(Main());
  KeepScreenshot(Main(), "panel_focus_caption.bmp");
  // Renamed, closed and switched to: the caption follows.
  auto* doc = dynamic_cast<TVelmoraDocument*>(dynamic_cast<TVelmoraMDIChild*>(owl::TWindow::GetWindowPtr(pasted))->GetClientWindow());
  ASSERT_NE(nullptr, doc);
  doc->SetTitle("renamed.tif");
  Pump();
  EXPECT_EQ("Velmora - [renamed.tif]", Text(Main()));
  client->SendMessage(WM_MDIDESTROY, reinterpret_cast<WPARAM>(pasted));
  Pump();
  const HWND next = client->GetActiveMDIChildHandle();
  ASSERT_NE(nullptr, next);
  EXPECT_EQ("Velmora - [" + Text(next) + "]", Text(Main())) << "after the shown document closed";
  client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(next == first ? second : first));
  Pump();
  EXPECT_EQ("Velmora - [" + Text(client->GetActiveMDIChildHandle()) + "]", Text(Main()));
  client->SendMessage(WM_MDIRESTORE, reinterpret_cast<WPARAM>(client->GetActiveMDIChildHandle()));
  Pump();
  EXPECT_EQ("Velmora", Text(Main())) << "no document maximized";
  WriteSettingInt("WindowSettings", "ClientMaximized", 0);
}

// A press in a page, of either button, also the one that starts a drag or
// a line, gives the keyboard to that page's document, as in any document
// view: the digits typed next are not the panel's copies any more. The
// document is told once (its page view becomes the active one), and a
// focus already in the document, in its tree, stays there.
TEST_F(PanelFocusTest, APressInAPageGivesTheKeyboardToItsDocument)
{
  ShowOnTop(*App);
  Pump();
  TVelmoraClient* client = App->GetClient();
  const HWND copies = PanelControl(IDC_EASY_COPIES);
  enum TStart { InCopies, InTree };
  enum TPress { Click, RightClick, Drag };
  const struct {
    const char* What;
    TStart Start;
    bool OtherDocument;
    int Tool;
    TPress Press;
  } cases[] = {
    {"a left click, the focus in the copies field", InCopies, false, ZoomTool, Click},
    {"a right click, the focus in the copies field", InCopies, false, ZoomTool, RightClick},
    {"a selection dragged, the focus in the copies field", InCopies, false, SelectionTool, Drag},
    {"a line drawn, the focus in the copies field", InCopies, false, DrawingTool, Drag},
    {"a left click in the other document, the focus in the copies field", InCopies, true, ZoomTool, Click},
    {"a right click in the other document, the focus in the copies field", InCopies, true, ZoomTool, RightClick},
    {"a selection dragged, the focus in the document's tree", InTree, false, SelectionTool, Drag},
    {"a selection dragged in the other document, the focus in the first one's tree", InTree, true, SelectionTool, Drag},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Two new documents side by side, the first one active.
    TearDown();
    const HWND children[2] = {PastePage(160, 120), PastePage(160, 120)};
    ASSERT_NE(children[0], children[1]);
    RECT area;
    ::GetClientRect(client->GetHandle(), &area);
    ::MoveWindow(children[0], 0, 0, area.right / 2, area.bottom, TRUE);
    ::MoveWindow(children[1], area.right / 2, 0, area.right - area.right / 2, area.bottom, TRUE);
    client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(children[0]));
    Pump();
    ASSERT_EQ(children[0], client->GetActiveMDIChildHandle());
    TVelmoraDocument* docs[2] = {DocumentOf(children[0]), DocumentOf(children[1])};
    ASSERT_NE(nullptr, docs[0]);
    ASSERT_NE(nullptr, docs[1]);
    ASSERT_NE(nullptr, docs[0]->GetTree());
    const HWND tree = docs[0]->GetTree()->GetHandle();
    TVelmoraDocument* target = docs[c.OtherDocument ? 1 : 0];
    const HWND targetChild = children[c.OtherDocument ? 1 : 0];
    TVelmoraPages* pages = target->GetPages();
    TVelmoraPage* page = pages->GetCurrentPage();
    ASSERT_NE(nullptr, page);
    pages->SetTool(c.Tool);
    if (c.Tool == DrawingTool)
      pages->SetDrawTool(CM_DRAW_LINE - CM_DRAW_PIPETTE);
    pages->MarkSaved();
    const float zoomBefore = page->ZoomDivisor;

    UserClick(copies);
    ASSERT_EQ(copies, ::GetFocus());
    ::SendMessageA(copies, EM_SETSEL, 0, -1);
    UserKey('2');
    ASSERT_EQ("2", Text(copies));
    if (c.Start == InTree) {
      owl::TRect item;
      TVelmoraPage* first = docs[0]->GetPages()->GetPage(0);
      ASSERT_TRUE(docs[0]->GetTree()->GetItemRect(first->TreeItem, item, true));
      // On the page's icon, left of its label: the narrow tree may hide the label.
      RECT inside;
      ::GetClientRect(tree, &inside);
      const POINT icon{std::min<int>(item.left - 8, inside.right - 2), (item.top + item.bottom) / 2};
      TVHITTESTINFO hit{};
      hit.pt = icon;
      ASSERT_EQ(first->TreeItem, docs[0]->GetTree()->HitTest(hit));
      UserMouse(tree, false, {icon});
      ASSERT_EQ(tree, ::GetFocus());
    }
    const HWND focusBefore = ::GetFocus();

    FocusGiven.clear();
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, WatchFocus, nullptr, ::GetCurrentThreadId());
    const HWND view = pages->GetHandle();
    switch (c.Press) {
    case Click: UserClick(view); break;
    case RightClick: UserClick(view, true); break;
    case Drag: {
      const LPARAM from = PageViewPoint(page, 20, 20), to = PageViewPoint(page, 120, 90);
      UserMouse(view, false, {POINT{LOWORD(from), HIWORD(from)}, POINT{LOWORD(from) + 30, HIWORD(from) + 20},
                              POINT{LOWORD(to), HIWORD(to)}});
      break;
    }
    }
    ::UnhookWindowsHookEx(hook);
    if (&c == &cases[0]) {
      ::UpdateWindow(Main());
      KeepScreenshot(Main(), "panel_focus_page_click.bmp");
    }

    const int told = static_cast<int>(std::count(FocusGiven.begin(), FocusGiven.end(), target->GetHandle()));
    if (c.Start == InTree && !c.OtherDocument) {
      EXPECT_EQ(focusBefore, ::GetFocus()) << "the focus left the document's tree";
      EXPECT_EQ(0, told) << "the document was given the focus it had";
    } else {
      EXPECT_EQ(target->GetHandle(), ::GetFocus()) << "the keyboard did not go to the document";
      EXPECT_EQ(1, told) << "the document was not told once that it has the focus";
    }
    if (c.Start == InTree) {
      // The tree never hears that the focus went: its page stays shown selected.
      const HTREEITEM selected = TreeView_GetSelection(tree);
      EXPECT_EQ(docs[0]->GetPages()->GetPage(0)->TreeItem, selected);
      EXPECT_EQ(static_cast<UINT>(TVIS_SELECTED), TreeView_GetItemState(tree, selected, TVIS_SELECTED));
    }
    EXPECT_EQ(targetChild, client->GetActiveMDIChildHandle());
    EXPECT_EQ(pages, client->ActivePageView);
    switch (c.Tool) {
    case ZoomTool:
      if (c.Press == RightClick) {
        EXPECT_GT(page->ZoomDivisor, zoomBefore) << "the right click did not zoom out";
      }
      break;
    case SelectionTool: EXPECT_TRUE(page->CanCopy()) << "the drag made no selection"; break;
    case DrawingTool: EXPECT_TRUE(page->Changed) << "the drag drew no line"; break;
    default: break;
    }

    UserKey('7');
    EXPECT_EQ("2", Text(copies)) << "the key typed after the press changed the copies";
    EXPECT_EQ(2, App->GetSettings()->PrintCopy.Copies);
  }
  ::SetDlgItemTextA(Panel()->GetHandle(), IDC_EASY_COPIES, "1");
  Pump();
}

// A click on a panel's button posts its command once, a double click (the
// user's two quick clicks) twice: never a third for the double click the
// system button would report. A release without a press on it is no click.
TEST_F(PanelFocusTest, ADoubleClickOnAPanelButtonIsTwoClicks)
{
  ShowOnTop(*App);
  ASSERT_NE(nullptr, PastePage());
  Pump();
  const HWND print = PanelControl(IDC_EASY_PRINT);
  ASSERT_TRUE(::IsWindowEnabled(print));
  RECT r;
  ::GetClientRect(print, &r);
  POINT middle{r.right / 2, r.bottom / 2};
  ::ClientToScreen(print, &middle);
  const POINT beside{middle.x - r.right / 2 - 6, middle.y};
  ASSERT_EQ(Panel()->GetHandle(), ::WindowFromPoint(beside));
  const struct { const char* What; std::vector<INPUT> Input; std::vector<UINT> Posted; } cases[] = {
    {"a click", LeftClickAt(middle), {CM_PRINT_BUTTON}},
    {"a double click", LeftDoubleClickAt(middle), {CM_PRINT_BUTTON, CM_PRINT_BUTTON}},
    {"a press beside it let go on it", {MouseAt(beside, 0), MouseAt(beside, MOUSEEVENTF_LEFTDOWN), MouseAt(middle, 0),
                                        MouseAt(middle, MOUSEEVENTF_LEFTUP)}, {}},
  };
  for (const auto& c : cases) {
    PostedCommands.clear();
    WatchedWindow = Main();
    HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, TakePostedCommands, nullptr, ::GetCurrentThreadId());
    EXPECT_TRUE(TakeUserInput(c.Input, [] { Pump(); })) << c.What << " never arrived";
    ::UnhookWindowsHookEx(hook);
    EXPECT_EQ(c.Posted, PostedCommands) << c.What;
  }
}

// Typing in the copies field with pauses, as a user types: the panel's
// refresh after each pause (the status line rebuilt) leaves the field the
// user is in as typed, an emptied one included; an empty field is settled
// when the user leaves it.
TEST_F(PanelFocusTest, TypingInTheCopiesFieldWithPausesKeepsWhatIsTyped)
{
  ShowOnTop(*App);
  Pump();
  const HWND copies = PanelControl(IDC_EASY_COPIES);
  UserClick(copies);
  ASSERT_EQ(copies, ::GetFocus());
  ::SendMessageA(copies, EM_SETSEL, 0, -1);
  // A pause lasts until the status line names the copies.
  auto pause = [](const std::string& shown) {
    EXPECT_TRUE(WaitUntil([&shown] { return App->GetStatusText().find("Copies: " + shown + " ") != std::string::npos; },
                          10000, [] { Pump(); }))
      << "the status line never showed " << shown << " copies: " << App->GetStatusText();
  };
  UserKey('4');
  pause("4");
  UserKey('2');
  pause("42");
  EXPECT_EQ("42", Text(copies));
  EXPECT_EQ(42, App->GetSettings()->PrintCopy.Copies);
  UserKey(VK_BACK);
  UserKey(VK_BACK);
  pause("1");
  EXPECT_EQ("", Text(copies)) << "the emptied field was written while the user was in it";
  UserKey('3');
  pause("3");
  EXPECT_EQ("3", Text(copies));
  EXPECT_EQ(3, App->GetSettings()->PrintCopy.Copies);
  EXPECT_EQ(3, ReadSettingInt("PrintPage", "Copies", 0));
  UserKey('1');
  pause("31");
  ::UpdateWindow(Panel()->GetHandle());
  WaitForScreen();
  KeepScreenshot(Main(), "panel_focus_typing.bmp");
  EXPECT_EQ("31", Text(copies));
  UserKey(VK_BACK);
  UserKey(VK_BACK);
  UserKey(VK_TAB);
  EXPECT_NE(copies, ::GetFocus());
  EXPECT_EQ("1", Text(copies)) << "the empty field left was not settled";
  EXPECT_EQ(1, App->GetSettings()->PrintCopy.Copies);
  pause("1");
}

// A key chord as the user gives it, Ctrl held.
void UserCtrlKey(WORD key, const std::function<void()>& pump)
{
  EXPECT_TRUE(TakeUserInput(KeyChord(VK_CONTROL, key), pump)) << "Ctrl+" << static_cast<char>(key) << " never arrived";
}

// The usual keys: each runs its command while the command is on and does
// nothing while it is off; in a text field the field's own editing keys
// are the field's; Del deletes a page in the page tree only.
TEST_F(PanelFocusTest, TheUsualKeysRunTheirCommandsWhileTheyAreOn)
{
  ShowOnTop(*App);
  auto pump = [] { Pump(); };
  TVelmoraClient* client = App->GetClient();
  TVelmoraDocument* doc = DocumentOf(PastePage(160, 120));
  ASSERT_NE(nullptr, doc);
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* page = pages->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  UserClick(pages->GetHandle());
  ASSERT_EQ(doc->GetHandle(), ::GetFocus());

  // Save and Print: their dialog or box comes.
  for (WORD key : {WORD('S'), WORD('P')}) {
    bool shown = false;
    {
      TDriver driver([&shown] {
        for (DWORD wait = 10000; HWND box = WaitForShownDialog(nullptr, wait); wait = 2000) {
          shown = true;
          PressDialogButton(box, IDCANCEL);
        }
      });
      UserCtrlKey(key, pump);
    }
    EXPECT_TRUE(shown) << "Ctrl+" << static_cast<char>(key) << " ran nothing";
  }
  // Copy: off without a selection, on with one.
  auto clipboardHasDib = [] { return ::IsClipboardFormatAvailable(CF_DIB) != FALSE; };
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  UserCtrlKey('C', pump);
  EXPECT_FALSE(clipboardHasDib()) << "Ctrl+C copied without a selection";
  ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(CM_SELECT_ALL, 0), 0);
  Pump();
  ASSERT_TRUE(page->CanCopy());
  UserCtrlKey('C', pump);
  EXPECT_TRUE(clipboardHasDib()) << "Ctrl+C copied nothing";
  // Paste: a new document of the clipboard's picture; off with none.
  const int before = client->OpenDocuments();
  UserCtrlKey('V', pump);
  EXPECT_EQ(before + 1, client->OpenDocuments()) << "Ctrl+V pasted nothing";
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(doc->GetParentMDIChild()->GetHandle()));
  UserClick(pages->GetHandle());
  UserCtrlKey('V', pump);
  EXPECT_EQ(before + 1, client->OpenDocuments()) << "Ctrl+V with nothing to paste";
  // Undo: off with nothing to undo, on after an operation.
  ASSERT_FALSE(page->CanUndo());
  UserCtrlKey('Z', pump);
  pages->SetTool(DrawingTool);
  pages->SetDrawTool(CM_DRAW_LINE - CM_DRAW_PIPETTE);
  DragOnPage(page, {POINT{20, 20}, POINT{60, 40}});
  Pump();
  ASSERT_TRUE(page->CanUndo());

  // In the copies field the keys edit the field: nothing is pasted, undone
  // or deleted in the document.
  const HWND copies = PanelControl(IDC_EASY_COPIES);
  {
    owl::TGlobalHandle block = AllocPackedDib(8, 6, 24, 100);
    owl::TGlobalHandle text(::GlobalAlloc(GMEM_MOVEABLE, 2));
    {
      owl::TGlobalLock<char> t(text.Get());
      t.Get()[0] = '6';
      t.Get()[1] = '\0';
    }
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardData(CF_DIB, block.Release());
    ::SetClipboardData(CF_TEXT, text.Release());
    ::CloseClipboard();
  }
  UserClick(copies);
  ASSERT_EQ(copies, ::GetFocus());
  ::SendMessageA(copies, EM_SETSEL, 0, -1);
  const int documents = client->OpenDocuments();
  UserCtrlKey('V', pump);
  EXPECT_EQ("6", Text(copies)) << "Ctrl+V did not paste into the field";
  EXPECT_EQ(documents, client->OpenDocuments()) << "Ctrl+V in the field pasted a document";
  UserCtrlKey('Z', pump);
  EXPECT_TRUE(page->CanUndo()) << "Ctrl+Z in the field undid the page";
  const int pageCount = pages->GetPageCount();
  doc->AddPage("Second", AllocPackedDib(8, 6, 24, 100).Release(), 100, true);
  ::SetFocus(copies);
  ::SendMessageA(copies, EM_SETSEL, 0, -1);
  EXPECT_TRUE(TakeUserInput(KeyPress(VK_DELETE), pump));
  EXPECT_EQ(pageCount + 1, pages->GetPageCount()) << "Del in the field deleted a page";
  EXPECT_EQ("", Text(copies)) << "Del did not delete the field's text";
  ::SetDlgItemTextA(Panel()->GetHandle(), IDC_EASY_COPIES, "1");

  // Back in the page, Ctrl+Z undoes the line.
  client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(doc->GetParentMDIChild()->GetHandle()));
  Pump();
  ::SetFocus(doc->GetHandle());
  UserCtrlKey('Z', pump);
  EXPECT_FALSE(page->CanUndo()) << "Ctrl+Z undid nothing";

  // Del in the page tree deletes the selected page while there is more than one.
  const HWND tree = doc->GetTree()->GetHandle();
  ::SetFocus(tree);
  ASSERT_EQ(tree, ::GetFocus());
  doc->GetTree()->SelectItem(pages->GetPage(1)->TreeItem);
  EXPECT_TRUE(TakeUserInput(KeyPress(VK_DELETE), pump));
  EXPECT_EQ(pageCount, pages->GetPageCount()) << "Del in the tree deleted no page";
  if (pages->GetPageCount() == 1) {
    ::SetFocus(tree);
    doc->GetTree()->SelectItem(pages->GetPage(0)->TreeItem);
    EXPECT_TRUE(TakeUserInput(KeyPress(VK_DELETE), pump));
    EXPECT_EQ(1, pages->GetPageCount()) << "Del deleted the only page";
  }
}

// Every key of the program's accelerator table is shown in the English
// library's main menu beside its command.
TEST_F(PanelFocusTest, TheMenusShowTheKeys)
{
  HACCEL table = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(2));
  ASSERT_NE(nullptr, table);
  std::vector<ACCEL> keys(static_cast<std::size_t>(::CopyAcceleratorTableA(table, nullptr, 0)));
  ::CopyAcceleratorTableA(table, keys.data(), static_cast<int>(keys.size()));
  ::DestroyAcceleratorTable(table);
  HMENU menu = App->GetLanguageModule()->LoadMenu(IDM_MAIN);
  ASSERT_NE(nullptr, menu);
  std::vector<std::string> usual;
  for (const ACCEL& a : keys) {
    std::string name = (a.fVirt & FCONTROL) ? "Ctrl+" : "";
    if (a.key >= VK_F1 && a.key <= VK_F12)
      name += "F" + std::to_string(a.key - VK_F1 + 1);
    else
      name += static_cast<char>(a.key);
    char text[128] = "";
    ::GetMenuStringA(menu, a.cmd, text, sizeof text, MF_BYCOMMAND);
    const std::string shown = text;
    const std::size_t tab = shown.find('\t');
    EXPECT_EQ(name, tab == std::string::npos ? "" : shown.substr(tab + 1)) << "command " << a.cmd << ": " << shown;
    usual.push_back(name);
  }
  ::DestroyMenu(menu);
  for (const char* key : {"Ctrl+S", "Ctrl+P", "Ctrl+C", "Ctrl+V", "Ctrl+Z", "Ctrl+O"})
    EXPECT_NE(usual.end(), std::find(usual.begin(), usual.end(), key)) << key;
  HMENU tree = App->GetLanguageModule()->LoadMenu(IDM_PAGE_TREE_POPUP);
  ASSERT_NE(nullptr, tree);
  char text[128] = "";
  ::GetMenuStringA(tree, CM_DELETE_PAGE, text, sizeof text, MF_BYCOMMAND);
  EXPECT_NE(std::string::npos, std::string(text).find("\tDel")) << text;
  ::DestroyMenu(tree);
}

} // namespace
