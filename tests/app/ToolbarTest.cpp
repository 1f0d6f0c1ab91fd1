// The main frame's bars on the program's own application object: the six
// tool bars in the harbour and their placement in the registry, tooltips,
// the owner-drawn menus, the status bar, the simple-mode panel, and a
// screenshot of the frame showing the bars drawn.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "app/EasyBarIds.h"
#include "app/TEasyBar.h"
#include "app/TMyDockableControlBar.h"
#include "app/TMyStatusBar.h"
#include "app/TVelmoraApp.h"
#include "app/TXPButton.h"
#include "base/AppMessages.h"
#include "widgets/QFButtonGadget.h"
#include "base/SettingsStore.h"
#include "widgets/TBmpMenu.h"
#include "widgets/TBmpMenuDecoratedMDIFrame.h"
#include "widgets/TBmpMenuItem.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "image/PackedDib.h"
#include "owl/TDockingSlip.h"
#include "owl/TEdgeSlip.h"
#include "owl/TFloatingSlip.h"
#include "owl/TFrameWindow.h"
#include "owl/TMDIClient.h"
#include "owl/TPopupMenu.h"
#include "owl/TCommandEnabler.h"
#include "owl/THarbor.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/StillImage.h"
#include "scan/TTWAINSettingStruct.h"
#include "scan/TTwain.h"
#include "tests/support/InProcessApp.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/SheetDriver.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"
#include "tests/support/TwainSupport.h"

using namespace testing_support;

namespace {

int NoLaunch(TScanDevice*) { return 0; }

class ToolbarTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    PrepareInProcessStart();
    Start();
  }
  static void TearDownTestSuite()
  {
    Stop();
    SetStillImageDecoder(nullptr);
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
  }
  static void Start()
  {
    static char name[] = "velmora.exe";
    static char* argv[] = {name, nullptr};
    App = new TVelmoraApp(1, argv);
    App->InitInstance();
    Pump();
  }
  static void Stop()
  {
    EndInProcessApp(App);
  }
  static void Pump()
  {
    App->PumpWaitingMessages();
    App->IdleAction(0);
  }
  // Pumps until the condition holds or ms have passed.
  static bool WaitUntil(const std::function<bool()>& condition, DWORD ms)
  {
    return testing_support::WaitUntil(condition, ms, Pump);
  }
  static HWND Main() { return App->GetMainWindow()->GetHandle(); }
  static TMyDockableControlBar* Bar(UINT toggle) { return App->GetToolbar(toggle); }
  static int Location(UINT toggle) { return TVelmoraApp::GetToolbarLocation(Bar(toggle)); }
  static std::string Section(UINT toggle) { return Bar(toggle)->PlacementSection(); }

  static TVelmoraApp* App;
};

TVelmoraApp* ToolbarTest::App = nullptr;

TEST_F(ToolbarTest, FirstStartDocksTheBarsAndFloatsTheCopyBar)
{
  for (UINT t : {CM_TOGGLE_MAIN_BAR, CM_TOGGLE_VIEW_BAR, CM_TOGGLE_COPY_BAR, CM_TOGGLE_QUICK_BAR,
                 CM_TOGGLE_DRAWING_BAR, CM_TOGGLE_SIMPLE_BAR}) {
    ASSERT_NE(nullptr, Bar(t)) << t;
    ASSERT_NE(nullptr, Bar(t)->GetHandle()) << t;
    EXPECT_TRUE(Bar(t)->IsWindowVisible()) << t;
    EXPECT_GT(Bar(t)->GetWindowRect().Width(), 0) << t;
  }
  EXPECT_EQ(owl::alTop, Location(CM_TOGGLE_MAIN_BAR));
  EXPECT_EQ(owl::alTop, Location(CM_TOGGLE_DRAWING_BAR));
  EXPECT_EQ(owl::alLeft, Location(CM_TOGGLE_VIEW_BAR));
  EXPECT_EQ(owl::alBottom, Location(CM_TOGGLE_QUICK_BAR));
  EXPECT_EQ(owl::alRight, Location(CM_TOGGLE_SIMPLE_BAR));
  EXPECT_EQ(owl::alNone, Location(CM_TOGGLE_COPY_BAR));
  auto* floating = dynamic_cast<owl::TFloatingSlip*>(Bar(CM_TOGGLE_COPY_BAR)->GetSlip());
  ASSERT_NE(nullptr, floating);
  const owl::TRect frame = App->GetMainWindow()->GetWindowRect();
  const owl::TRect slip = floating->GetWindowRect();
  EXPECT_EQ(frame.left + 50, slip.left);
  EXPECT_EQ(frame.top + 100, slip.top);
}


TEST_F(ToolbarTest, ButtonsFollowTheCommandEnablersAtIdleTime)
{
  TMyDockableControlBar* main = Bar(CM_TOGGLE_MAIN_BAR);
  auto* open = dynamic_cast<QFButtonGadget*>(main->GadgetWithId(CM_FILE_OPEN));
  auto* save = dynamic_cast<QFButtonGadget*>(main->GadgetWithId(CM_SAVE_FILE));
  ASSERT_NE(nullptr, open);
  ASSERT_NE(nullptr, save);
  open->SetEnabled(false);
  save->SetEnabled(true);
  App->IdleAction(0);
  // Opening a file is the frame's; saving needs a document.
  EXPECT_TRUE(open->GetEnabled());
  EXPECT_FALSE(save->GetEnabled());
  // A toggle's check mark follows its bar.
  owl::TCommandEnabler ce(CM_TOGGLE_MAIN_BAR, Main());
  App->GetMainWindow()->EvCommandEnable(ce);
  EXPECT_EQ(owl::TCommandEnabler::Checked, ce.GetCheck());
}

TEST_F(ToolbarTest, TooltipsComeFromTheBarsTableOrFromTheMenuText)
{
  auto tip = [](TMyDockableControlBar* bar, int id) {
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = nullptr;
    info.hdr.idFrom = static_cast<UINT_PTR>(id);
    info.hdr.code = TTN_NEEDTEXTA;
    bar->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    // The text lives in the bar, not in the record's short buffer.
    EXPECT_NE(info.lpszText, info.szText);
    return std::string(info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA ? info.lpszText : "");
  };
  char copy[100] = "";
  App->GetLanguageModule()->LoadString(IDS_SCAN_AND_PRINT_TIP, copy, sizeof copy);
  EXPECT_EQ(copy, tip(Bar(CM_TOGGLE_COPY_BAR), CM_SCAN_AND_PRINT));
  EXPECT_EQ("Scan", tip(Bar(CM_TOGGLE_COPY_BAR), CM_ACQUIRE));
  // No record: the menu's text with its accelerator.
  HWND bar = Bar(CM_TOGGLE_MAIN_BAR)->GetHandle();
  HWND tips = Bar(CM_TOGGLE_MAIN_BAR)->GetTooltip();
  ASSERT_NE(nullptr, tips);
  NMTTDISPINFOA info{};
  info.hdr.hwndFrom = tips;
  info.hdr.idFrom = CM_FILE_OPEN;
  info.hdr.code = TTN_NEEDTEXTA;
  ::SendMessageA(bar, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ("Open (Ctrl+O)", info.lpszText);
}

// Every entry owner-drawn, every popup with its submenu, every record there.
void ExpectConverted(HMENU menu, int depth, int* entries)
{
  for (int pos = 0; pos < ::GetMenuItemCount(menu); ++pos) {
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_DATA | MIIM_ID;
    ASSERT_TRUE(::GetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &mii));
    EXPECT_TRUE(mii.fType & MFT_OWNERDRAW) << "depth " << depth << " position " << pos;
    ASSERT_NE(0u, mii.dwItemData);
    const auto* item = reinterpret_cast<const TBmpMenuItem*>(mii.dwItemData);
    ++*entries;
    if (mii.hSubMenu) {
      EXPECT_EQ(depth == 1 ? TBmpMenuItem::MenuBarPopupKind : TBmpMenuItem::PopupKind, item->Id);
      ExpectConverted(mii.hSubMenu, depth + 1, entries);
    } else if (mii.fType & MFT_SEPARATOR) {
      EXPECT_EQ(TBmpMenuItem::SeparatorKind, item->Id);
    } else {
      EXPECT_EQ(static_cast<int>(mii.wID), item->Id);
    }
  }
}

TEST_F(ToolbarTest, EveryMenuEntryIsOwnerDrawnAndPopupsKeepTheirSubmenus)
{
  HMENU bar = ::GetMenu(Main());
  ASSERT_NE(nullptr, bar);
  ::SendMessageA(Main(), WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  ::SendMessageA(Main(), WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0); // a second time changes nothing
  int entries = 0;
  ExpectConverted(bar, 1, &entries);
  EXPECT_GT(entries, 20);
  // The menu bar's popups measure to their text; separators are small.
  auto* frame = dynamic_cast<TBmpMenuDecoratedMDIFrame*>(App->GetMainWindow());
  ASSERT_NE(nullptr, frame);
  MENUITEMINFOA mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_DATA;
  ASSERT_TRUE(::GetMenuItemInfoA(bar, 0, TRUE, &mii));
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_MENU;
  mis.itemData = mii.dwItemData;
  EXPECT_TRUE(::SendMessageA(Main(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)));
  EXPECT_GT(mis.itemWidth, 10u);
  EXPECT_LT(mis.itemWidth, 80u);
  // The drop-down of the zoom tool is owner-drawn too.
  auto* drop = dynamic_cast<QFButtonGadget*>(
    Bar(CM_TOGGLE_MAIN_BAR)->GetGadget(Bar(CM_TOGGLE_MAIN_BAR)->GadgetCount() - 1));
  ASSERT_NE(nullptr, drop);
  ASSERT_NE(nullptr, drop->GetPopupMenu());
  EXPECT_GT(drop->GetPopupMenu()->GetMenuItemCount(), 3);
  ExpectConverted(drop->GetPopupMenu()->GetHandle(), 2, &entries);
}

TEST_F(ToolbarTest, HintTextsAreTheMenuTextsWithTheirAccelerators)
{
  TBmpMenu engine(nullptr);
  HMENU bar = ::CreateMenu();
  HMENU popup = ::CreatePopupMenu();
  ::AppendMenuA(popup, MF_STRING, CM_FILE_OPEN, "&Open...\tCtrl+O");
  ::AppendMenuA(popup, MF_STRING, CM_HELP, "&Assist");
  ::AppendMenuA(popup, MF_STRING, CM_ABOUT, "&About");
  ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File");
  engine.PrepareMenu(bar, false);
  struct { int id; int size; const char* hint; } cases[] = {
    {CM_FILE_OPEN, 64, "Open (Ctrl+O)"},
    {CM_FILE_OPEN, 10, "Open"},      // the text does not fit: the cut label alone
    {CM_HELP, 64, "Assist"},
    {CM_EXIT, 64, ""},               // in no menu
  };
  for (const auto& c : cases) {
    char buffer[64] = "x";
    const int n = engine.GetHintText(bar, c.id, buffer, c.size, 2);
    EXPECT_EQ(std::strlen(c.hint), static_cast<std::size_t>(n)) << c.id << " " << c.size;
    if (n) {
      EXPECT_STREQ(c.hint, buffer);
    }
  }
  char buffer[64];
  EXPECT_EQ(0, engine.GetHintText(bar, CM_FILE_OPEN, buffer, sizeof buffer, 1)); // status hints are not the engine's
  // Two entries with the same mnemonic: the lower one runs.
  LRESULT result = 0;
  EXPECT_TRUE(engine.MenuChar('A', MF_POPUP, popup, result));
  EXPECT_EQ(MAKELRESULT(2, MNC_EXECUTE), result);
  ::DestroyMenu(bar);
  // A destroyed menu's records go at the next preparation.
  EXPECT_GT(engine.GetItemCount(), 0);
  engine.PrepareMenu(nullptr, false);
  EXPECT_EQ(0, engine.GetItemCount());
}


TEST_F(ToolbarTest, PlacementIsKeptPerBarAndAFloatingBarComesBackFloating)
{
  // The view bar hidden by its toggle, the main bar floating left of the screen.
  ::SendMessageA(Main(), WM_COMMAND, CM_TOGGLE_VIEW_BAR, 0);
  Pump();
  EXPECT_FALSE(Bar(CM_TOGGLE_VIEW_BAR)->IsWindowVisible());
  const owl::TPoint at(-60, 200);
  App->GetHarbor()->Move(*Bar(CM_TOGGLE_MAIN_BAR), owl::alNone, &at);
  Pump();
  ASSERT_EQ(owl::alNone, Location(CM_TOGGLE_MAIN_BAR));
  // The simple-mode bar hidden: its record keeps "Visible" 1.
  ::SendMessageA(Main(), WM_COMMAND, CM_TOGGLE_SIMPLE_BAR, 0);
  Pump();
  EXPECT_FALSE(Bar(CM_TOGGLE_SIMPLE_BAR)->IsWindowVisible());
  const std::string mainSection = Section(CM_TOGGLE_MAIN_BAR), viewSection = Section(CM_TOGGLE_VIEW_BAR);
  const std::string simpleSection = Section(CM_TOGGLE_SIMPLE_BAR), quickSection = Section(CM_TOGGLE_QUICK_BAR);
  Stop();
  EXPECT_EQ(0, ReadSettingInt(viewSection.c_str(), "Visible", 1));
  EXPECT_EQ(owl::alNone, ReadSettingInt(mainSection.c_str(), "Location", 255));
  EXPECT_EQ(-60, ReadSettingInt(mainSection.c_str(), "Left", 255));
  EXPECT_EQ(200, ReadSettingInt(mainSection.c_str(), "Top", 255));
  EXPECT_EQ(1, ReadSettingInt(simpleSection.c_str(), "Visible", 0));
  EXPECT_EQ(owl::alBottom, ReadSettingInt(quickSection.c_str(), "Location", 255));

  Start();
  EXPECT_FALSE(Bar(CM_TOGGLE_VIEW_BAR)->IsWindowVisible());
  EXPECT_TRUE(Bar(CM_TOGGLE_SIMPLE_BAR)->IsWindowVisible());
  ASSERT_EQ(owl::alNone, Location(CM_TOGGLE_MAIN_BAR));
  auto* floating = dynamic_cast<owl::TFloatingSlip*>(Bar(CM_TOGGLE_MAIN_BAR)->GetSlip());
  ASSERT_NE(nullptr, floating);
  EXPECT_EQ(-60, floating->GetWindowRect().left);
  EXPECT_EQ(200, floating->GetWindowRect().top);
  EXPECT_EQ(owl::alBottom, Location(CM_TOGGLE_QUICK_BAR));
  // Shown again: docked at the top.
  ::SendMessageA(Main(), WM_COMMAND, CM_TOGGLE_VIEW_BAR, 0);
  Pump();
  EXPECT_TRUE(Bar(CM_TOGGLE_VIEW_BAR)->IsWindowVisible());
  EXPECT_EQ(owl::alTop, Location(CM_TOGGLE_VIEW_BAR));
  // Closing the floating frame hides its bar; docking brings it back.
  floating->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(Bar(CM_TOGGLE_MAIN_BAR)->IsWindowVisible());
  App->GetHarbor()->Move(*Bar(CM_TOGGLE_MAIN_BAR), owl::alTop);
  Pump();
  EXPECT_TRUE(Bar(CM_TOGGLE_MAIN_BAR)->IsWindowVisible());
  EXPECT_EQ(owl::alTop, Location(CM_TOGGLE_MAIN_BAR));
}

// Minimized, the system hides the floating frames the main window owns; the
// bars are still shown as far as the user is concerned, and a close then
// stores them so.
TEST_F(ToolbarTest, ABarFloatingWhenTheProgramClosesMinimizedComesBackShown)
{
  ::ShowWindow(Main(), SW_RESTORE);
  Pump();
  const owl::TPoint at(120, 160);
  App->GetHarbor()->Move(*Bar(CM_TOGGLE_COPY_BAR), owl::alNone, &at);
  Pump();
  ASSERT_TRUE(Bar(CM_TOGGLE_COPY_BAR)->IsWindowVisible());
  ::ShowWindow(Main(), SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(::IsIconic(Main()));
  // What Windows does to a minimized window's pop-ups; Wine leaves them.
  ::ShowOwnedPopups(Main(), FALSE);
  ASSERT_FALSE(Bar(CM_TOGGLE_COPY_BAR)->IsWindowVisible());
  owl::TCommandEnabler ce(CM_TOGGLE_COPY_BAR, Main());
  App->GetMainWindow()->EvCommandEnable(ce);
  EXPECT_EQ(owl::TCommandEnabler::Checked, ce.GetCheck());
  const std::string section = Section(CM_TOGGLE_COPY_BAR);
  Stop();
  EXPECT_EQ(1, ReadSettingInt(section.c_str(), "Visible", 0));
  EXPECT_EQ(owl::alNone, ReadSettingInt(section.c_str(), "Location", 255));
  EXPECT_EQ(120, ReadSettingInt(section.c_str(), "Left", 255));
  EXPECT_EQ(160, ReadSettingInt(section.c_str(), "Top", 255));

  Start();
  ::ShowWindow(Main(), SW_RESTORE);
  Pump();
  EXPECT_TRUE(Bar(CM_TOGGLE_COPY_BAR)->IsWindowVisible());
  ASSERT_EQ(owl::alNone, Location(CM_TOGGLE_COPY_BAR));
  auto* floating = dynamic_cast<owl::TFloatingSlip*>(Bar(CM_TOGGLE_COPY_BAR)->GetSlip());
  ASSERT_NE(nullptr, floating);
  EXPECT_EQ(120, floating->GetWindowRect().left);
  EXPECT_EQ(160, floating->GetWindowRect().top);
}

// Docked bars stored while the program is minimized keep the places they
// had in the frame the user saw, restored or maximized; the system has moved
// the frame's client area with its icon.
TEST_F(ToolbarTest, DockedBarsClosedMinimizedStoreThePlacesTheyHadBeforeIt)
{
  const UINT docked[] = {CM_TOGGLE_MAIN_BAR, CM_TOGGLE_DRAWING_BAR, CM_TOGGLE_VIEW_BAR, CM_TOGGLE_QUICK_BAR};
  for (const int show : {SW_RESTORE, SW_MAXIMIZE}) {
    ::ShowWindow(Main(), SW_RESTORE);
    ::SetWindowPos(Main(), nullptr, 30, 40, 900, 700, SWP_NOZORDER);
    Pump();
    App->GetHarbor()->Move(*Bar(CM_TOGGLE_DRAWING_BAR), owl::alTop);
    App->GetHarbor()->Move(*Bar(CM_TOGGLE_MAIN_BAR), owl::alTop);
    App->GetHarbor()->Move(*Bar(CM_TOGGLE_VIEW_BAR), owl::alLeft);
    App->GetHarbor()->Move(*Bar(CM_TOGGLE_QUICK_BAR), owl::alBottom);
    ::ShowWindow(Main(), show);
    Pump();
    std::map<UINT, owl::TRect> before;
    for (UINT t : docked) {
      ASSERT_TRUE(Bar(t)->IsShown()) << t;
      ASSERT_NE(owl::alNone, Location(t)) << t;
      before[t] = Bar(t)->GetWindowRect();
    }
    ::ShowWindow(Main(), SW_MINIMIZE);
    Pump();
    ASSERT_TRUE(::IsIconic(Main()));
    std::map<UINT, std::string> sections;
    for (UINT t : docked)
      sections[t] = Section(t);
    Stop();
    for (UINT t : docked) {
      const char* section = sections[t].c_str();
      EXPECT_EQ(before[t].left, ReadSettingInt(section, "Left", 255)) << show << " bar " << t;
      EXPECT_EQ(before[t].top, ReadSettingInt(section, "Top", 255)) << show << " bar " << t;
      EXPECT_EQ(before[t].Width(), ReadSettingInt(section, "Width", 0)) << show << " bar " << t;
    }
    Start();
  }
  ::ShowWindow(Main(), SW_RESTORE);
  Pump();
}

TEST_F(ToolbarTest, DraggingABarByItsGripFloatsItAndDroppingItAtAnEdgeDocksIt)
{
  TMyDockableControlBar* quick = Bar(CM_TOGGLE_QUICK_BAR);
  ASSERT_EQ(owl::alBottom, Location(CM_TOGGLE_QUICK_BAR));
  owl::TGadget* grip = quick->GetGadget(0);
  ASSERT_NE(nullptr, grip);
  const owl::TRect g = grip->GetBounds();
  const LPARAM on = MAKELPARAM((g.left + g.right) / 2, (g.top + g.bottom) / 2);
  // Into the middle of the frame's client area: it floats there.
  RECT area;
  ::GetClientRect(Main(), &area);
  POINT middle = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  ::ClientToScreen(Main(), &middle);
  POINT drop = middle;
  ::ScreenToClient(quick->GetHandle(), &drop);
  quick->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, on);
  quick->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
  quick->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
  Pump();
  ASSERT_EQ(owl::alNone, Location(CM_TOGGLE_QUICK_BAR));
  auto* floating = dynamic_cast<owl::TFloatingSlip*>(quick->GetSlip());
  ASSERT_NE(nullptr, floating);
  EXPECT_EQ(middle.x, floating->GetWindowRect().left);
  EXPECT_EQ(middle.y, floating->GetWindowRect().top);
  EXPECT_TRUE(quick->IsWindowVisible());
  // Dragged back next to the frame's left edge: docked at the left.
  const owl::TRect g2 = quick->GetGadget(0)->GetBounds();
  const LPARAM on2 = MAKELPARAM((g2.left + g2.right) / 2, (g2.top + g2.bottom) / 2);
  POINT edge = {area.left + 3, (area.top + area.bottom) / 2};
  ::ClientToScreen(Main(), &edge);
  ::ScreenToClient(quick->GetHandle(), &edge);
  quick->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, on2);
  quick->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge.x, edge.y));
  quick->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(edge.x, edge.y));
  Pump();
  EXPECT_EQ(owl::alLeft, Location(CM_TOGGLE_QUICK_BAR));
  EXPECT_EQ(owl::TGadgetWindow::Vertical, quick->GetDirection());
  App->GetHarbor()->Move(*quick, owl::alBottom);
  Pump();
  EXPECT_EQ(owl::TGadgetWindow::Horizontal, quick->GetDirection());
}

TEST_F(ToolbarTest, AStoredLocationOutsideTheEdgesDocksAtTheTop)
{
  TMyDockableControlBar* drawing = Bar(CM_TOGGLE_DRAWING_BAR);
  const std::string section = Section(CM_TOGGLE_DRAWING_BAR);
  WriteSettingInt(section.c_str(), "Visible", 1);
  WriteSettingInt(section.c_str(), "Location", 9);
  App->MoveToolbar(App->GetHarbor(), drawing);
  Pump();
  EXPECT_EQ(owl::alTop, Location(CM_TOGGLE_DRAWING_BAR));
  EXPECT_TRUE(drawing->IsWindowVisible());
  // Stored and hidden: left alone.
  WriteSettingInt(section.c_str(), "Location", owl::alBottom);
  WriteSettingInt(section.c_str(), "Visible", 0);
  App->MoveToolbar(App->GetHarbor(), drawing);
  EXPECT_EQ(owl::alTop, Location(CM_TOGGLE_DRAWING_BAR));
  DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\" + section);
}

TEST_F(ToolbarTest, StatusBarShowsTheSettingsTextWhateverTheMenusDo)
{
  TMyStatusBar* status = App->GetStatusBar();
  ASSERT_NE(nullptr, status);
  EXPECT_EQ(static_cast<int>(TMyMessageBar::BarId), ::GetDlgCtrlID(status->GetHandle()));
  App->ProcessWMMessage(WMU_SCAN_PRINT_SETTINGS, 0);
  const std::string text = App->GetStatusText();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text, status->GetText());
  // Moving through the open File menu shows no hint there: the frame tracks
  // the menu, and its hints go to a message bar, which this one is not.
  HMENU file = ::GetSubMenu(::GetMenu(Main()), 0);
  std::vector<std::pair<UINT, std::string>> seen;
  const bool ran = RunInOpenMenu(Main(), 'f', [&] {
    const int pos = HighlightedEntry(file);
    if (pos >= 0) {
      const UINT id = ::GetMenuItemID(file, pos);
      if (seen.empty() || seen.back().first != id)
        seen.push_back({id, status->GetText()});
    }
    if (seen.size() >= 2)
      return true;
    PressMenuKey(Main(), VK_DOWN);
    return false;
  });
  EXPECT_TRUE(ran) << "the File menu did not open and close";
  ASSERT_EQ(2u, seen.size());
  EXPECT_EQ(static_cast<UINT>(CM_FILE_OPEN), seen[0].first);
  EXPECT_EQ(static_cast<UINT>(CM_SAVE_FILE), seen[1].first);
  for (const auto& s : seen)
    EXPECT_EQ(text, s.second) << s.first;
  EXPECT_EQ(text, status->GetText());
  // The grip sizes the frame; it goes while the frame is maximized.
  ASSERT_TRUE(status->HasSizeGrip());
  const owl::TRect grip = status->GadgetWithId(TMyStatusBar::SizeGripId)->GetBounds();
  POINT p = {(grip.left + grip.right) / 2, (grip.top + grip.bottom) / 2};
  ::ClientToScreen(status->GetHandle(), &p);
  EXPECT_EQ(HTBOTTOMRIGHT, ::SendMessageA(status->GetHandle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
  ::ShowWindow(Main(), SW_MAXIMIZE);
  Pump();
  EXPECT_FALSE(status->HasSizeGrip());
  ::ShowWindow(Main(), SW_RESTORE);
  Pump();
  EXPECT_TRUE(status->HasSizeGrip());
  // The bar lies along the bottom, below the docked bars.
  const owl::TRect frame = App->GetMainWindow()->GetWindowRect();
  EXPECT_LE(status->GetWindowRect().bottom, frame.bottom);
  EXPECT_GE(status->GetWindowRect().top, Bar(CM_TOGGLE_QUICK_BAR)->GetWindowRect().bottom - 1);
}

class EasyBarTest : public ToolbarTest {
protected:
  void SetUp() override
  {
    Panel = App->GetEasyBar();
    ASSERT_NE(nullptr, Panel);
    ASSERT_NE(nullptr, Panel->GetHandle());
    Twain = App->GetClient()->Twain;
    ASSERT_NE(nullptr, Twain);
    ASSERT_NE(nullptr, Twain->GetSettings());
    // The cache of the default scanner: the panel's lists come from it.
    WriteSettingString("General", "DefaultScanner", "Test scanner");
    WriteSettingString("General", "DefaultScannerID", "-");
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\Cache");
    WriteSettingString("Cache", "ScannerName", "Test scanner");
    WriteSettingString("Cache", "ScannerID", "-");
    WriteSettingInt("Cache", "PosColor", 1);
    WriteSettingInt("Cache", "PosResolution", 1);
    for (int i = 0; i < 3; ++i)
      WriteSettingInt("Cache", ("Color" + std::to_string(i)).c_str(), i);
    const char* dpi[] = {"75", "150", "300", "600"};
    for (int i = 0; i < 4; ++i)
      WriteSettingString("Cache", ("Resolution" + std::to_string(i)).c_str(), dpi[i]);
    WriteSettingInt("General", "AlwaysShowInterface", 0);
    Twain->GetSettings()->Depth.Resolution = 600;
    Twain->GetSettings()->Depth.ColorMode = 1;
    Panel->ClearStartupPending();
    Panel->UpdateSettings(false);
    // A status line the panel asked for before (its scanner query at the
    // start) is built now, not within a test's timing.
    App->PumpWaitingMessages();
  }
  std::string Text(int id)
  {
    char text[64] = "";
    ::GetDlgItemTextA(Panel->GetHandle(), id, text, sizeof text);
    return text;
  }
  void Choose(int combo, const char* text)
  {
    HWND h = Panel->GetDlgItem(combo);
    const LRESULT at = ::SendMessageA(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(at, 0) << text;
    ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    Panel->SendMessage(WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(h));
  }
  TEasyBar* Panel = nullptr;
  TTwain* Twain = nullptr;
};

TEST_F(EasyBarTest, CopiesAndZoomAreClampedAndStoredAtOnce)
{
  struct { int id; const char* typed; const char* shown; const char* value; int stored; } cases[] = {
    {IDC_EASY_COPIES, "300", "250", "Copies", 250},
    {IDC_EASY_COPIES, "3", "3", "Copies", 3},
    {IDC_EASY_COPIES, "0", "1", "Copies", 1},
    {IDC_EASY_ZOOM, "1200", "999", "Zoom", 999},
    {IDC_EASY_ZOOM, "150", "150", "Zoom", 150},
  };
  for (const auto& c : cases) {
    ::SetDlgItemTextA(Panel->GetHandle(), c.id, c.typed);
    EXPECT_EQ(c.shown, Text(c.id)) << c.typed;
    EXPECT_EQ(c.stored, ReadSettingInt("PrintPage", c.value, -1)) << c.typed;
  }
  EXPECT_EQ(1, App->GetSettings()->PrintCopy.Copies);
  EXPECT_EQ(150, App->GetSettings()->PrintCopy.Zoom);
  // The status line follows about a second after the last change, not at once.
  ::SetDlgItemTextA(Panel->GetHandle(), IDC_EASY_COPIES, "7");
  EXPECT_EQ(std::string::npos, App->GetStatusText().find("Copies: 7"));
  const DWORD start = ::GetTickCount();
  EXPECT_TRUE(WaitUntil([] { return App->GetStatusText().find("Copies: 7") != std::string::npos; }, 5000));
  EXPECT_GE(::GetTickCount() - start, 900u);
}

// The panel refreshed within the second after an edit (a scan or a copy
// that starts refreshes it): the status line still follows the edit, and
// names what prints.
TEST_F(EasyBarTest, TheStatusLineFollowsAnEditThatARefreshCameRightAfter)
{
  ::SetDlgItemTextA(Panel->GetHandle(), IDC_EASY_COPIES, "71");
  Panel->UpdateSettings(false);
  Panel->EnableScan(!Panel->GetButton(IDC_EASY_SCAN)->IsButtonEnabled());
  EXPECT_TRUE(WaitUntil([] { return App->GetStatusText().find("Copies: 71 ") != std::string::npos; }, 5000))
    << App->GetStatusText();
  EXPECT_EQ(71, App->GetSettings()->PrintCopy.Copies);
  ::SetDlgItemTextA(Panel->GetHandle(), IDC_EASY_COPIES, "1");
  EXPECT_TRUE(WaitUntil([] { return App->GetStatusText().find("Copies: 1 ") != std::string::npos; }, 5000));
}

TEST_F(EasyBarTest, ThePanelFollowsCopiesAndZoomChangedInThePrintSettings)
{
  ::SetDlgItemTextA(Panel->GetHandle(), IDC_EASY_COPIES, "2");
  ::SetDlgItemTextA(Panel->GetHandle(), IDC_EASY_ZOOM, "100");
  const std::string title = App->GetLanguageModule()->LoadString(IDS_PRINT_SETTINGS_TITLE);
  bool typed = false;
  {
    TDriver driver([&] {
      HWND sheet = testing_support::WaitForSheet(title.c_str());
      if (!sheet)
        return;
      HWND page = testing_support::ShowPage(sheet, 2);
      testing_support::Type(page, IDC_COPIES_COUNT, "7");
      testing_support::Type(page, IDC_COPIES_ZOOM, "80");
      typed = true;
      testing_support::PressSheetButton(sheet, PSBTN_OK);
    });
    ::SendMessageA(App->GetMainWindow()->GetHandle(), WM_COMMAND, MAKEWPARAM(CM_PRINT_SETTINGS, 0), 0);
  }
  ASSERT_TRUE(typed) << "the print settings sheet did not come";
  ASSERT_EQ(7, App->GetSettings()->PrintCopy.Copies);
  App->PumpWaitingMessages();
  EXPECT_EQ("7", Text(IDC_EASY_COPIES));
  EXPECT_EQ("80", Text(IDC_EASY_ZOOM));
  // The panel's arrows go on from the new number.
  EXPECT_EQ(7, ::SendDlgItemMessageA(Panel->GetHandle(), IDC_EASY_COPIES_UPDOWN, UDM_GETPOS32, 0, 0));
}

// A refresh shows the record's numbers; it stores nothing, so settings
// deleted meanwhile (another settings version at the start) stay deleted.
TEST_F(EasyBarTest, ARefreshStoresNothingOfCopiesAndZoom)
{
  App->GetSettings()->PrintCopy.Copies = 3;
  App->GetSettings()->PrintCopy.Zoom = 70;
  DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\PrintPage");
  Panel->UpdateSettings(true);
  App->PumpWaitingMessages();
  EXPECT_EQ("3", Text(IDC_EASY_COPIES));
  EXPECT_EQ("70", Text(IDC_EASY_ZOOM));
  EXPECT_EQ(-1, ReadSettingInt("PrintPage", "Copies", -1));
  EXPECT_EQ(-1, ReadSettingInt("PrintPage", "Zoom", -1));
}

TEST_F(EasyBarTest, EachButtonPostsItsFrameCommandToTheMainWindow)
{
  const struct { int button; UINT command; } cases[] = {
    {IDC_EASY_SCAN, 104}, {IDC_EASY_FAX, 141}, {IDC_EASY_PRINT, 143},
    {IDC_EASY_COPY, 322}, {IDC_EASY_PRINT_SETTINGS, 149}, {IDC_EASY_SCAN_SETTINGS, 156},
  };
  HWND main = Main();
  HWND root = ::GetAncestor(Panel->GetHandle(), GA_ROOT);
  ::ShowWindow(main, SW_RESTORE);
  ::SetWindowPos(root, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  Pump();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    TXPButton* button = Panel->GetButton(c.button);
    ASSERT_NE(nullptr, button);
    button->EnableButton(true);
    HWND h = button->GetHandle();
    RECT r;
    ::GetClientRect(h, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    // A user's click: the pointer comes over the button, then presses and lets go.
    ::SendMessageA(h, WM_MOUSEMOVE, 0, at);
    ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(h, WM_LBUTTONUP, 0, at);
    // The panel forwards the click; the frame's command is taken out unrun.
    MSG msg;
    while (::PeekMessageA(&msg, Panel->GetHandle(), WM_COMMAND, WM_COMMAND, PM_REMOVE))
      ::DispatchMessageA(&msg);
    std::vector<UINT> posted;
    while (::PeekMessageA(&msg, main, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      posted.push_back(LOWORD(msg.wParam));
    EXPECT_EQ(std::vector<UINT>{c.command}, posted);
  }
  ::SetWindowPos(root, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  App->IdleAction(0);
}

TEST_F(EasyBarTest, ColourScansStayAtFourHundredDpiOrLess)
{
  EXPECT_EQ(3, ::SendDlgItemMessageA(Panel->GetHandle(), IDC_EASY_COLOR, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(4, ::SendDlgItemMessageA(Panel->GetHandle(), IDC_EASY_RESOLUTION, CB_GETCOUNT, 0, 0));
  EXPECT_EQ("600", Text(IDC_EASY_RESOLUTION));
  EXPECT_EQ("Black and white", Text(IDC_EASY_COLOR));
  // Colour at 600 dpi: the resolution moves down to 300.
  Choose(IDC_EASY_COLOR, "Colour");
  EXPECT_EQ("300", Text(IDC_EASY_RESOLUTION));
  EXPECT_EQ(300, ReadSettingInt("ScannerSettings", "XResolution", 0));
  EXPECT_EQ(3, ReadSettingInt("ScannerSettings", "Depth", 0));
  EXPECT_EQ(3, Twain->GetSettings()->Depth.ColorMode);
  // 600 dpi chosen in colour: the scan becomes black and white.
  Choose(IDC_EASY_RESOLUTION, "600");
  EXPECT_EQ("Black and white", Text(IDC_EASY_COLOR));
  EXPECT_EQ(1, ReadSettingInt("ScannerSettings", "Depth", 0));
  EXPECT_EQ(600, ReadSettingInt("ScannerSettings", "XResolution", 0));
  EXPECT_EQ(600, Twain->GetSettings()->Depth.Resolution);
}

TEST_F(EasyBarTest, TheCacheBelongsToTheDefaultScanner)
{
  // What the scanner offers now, unlike anything SetUp stored.
  WriteSettingString("General", "DefaultScanner", "Other scanner");
  WriteSettingString("General", "DefaultScannerID", "{B}\\0001");
  TTWAINDepthStruct& depth = Twain->GetSettings()->Depth;
  depth.ColorSettable = 0;
  depth.ResolutionSettable = 1;
  depth.ColorList.Clear();
  depth.ColorList.AddString("Colour");
  depth.ColorList.AddString("Black and white");
  depth.ResolutionList.Clear();
  depth.ResolutionList.AddString("100");
  depth.ResolutionList.AddString("200");
  ASSERT_TRUE(Panel->WriteScannerCache());
  auto text = [](const char* value) {
    char buffer[64] = "";
    return std::string(ReadSettingString("Cache", value, "-", buffer, sizeof buffer));
  };
  EXPECT_EQ("Other scanner", text("ScannerName"));
  EXPECT_EQ(0, ReadSettingInt("Cache", "PosColor", -1));
  EXPECT_EQ(1, ReadSettingInt("Cache", "PosResolution", -1));
  EXPECT_EQ(2, ReadSettingInt("Cache", "Color0", -1));
  EXPECT_EQ(0, ReadSettingInt("Cache", "Color1", -1));
  EXPECT_EQ(-1, ReadSettingInt("Cache", "Color2", -1)) << "an old entry stayed";
  EXPECT_EQ("100", text("Resolution0"));
  EXPECT_EQ("200", text("Resolution1"));
  EXPECT_EQ("-", text("Resolution2")) << "an old entry stayed";
  EXPECT_TRUE(Panel->ReadScannerCache());
  WriteSettingString("Cache", "ScannerName", "leeg");
  EXPECT_FALSE(Panel->ReadScannerCache());
  EXPECT_STREQ("Other scanner", Twain->oActualDevice.cScanningDevice);
  EXPECT_STREQ("{B}\\0001", Twain->oActualDevice.cScanningDeviceID) << "the device's name alone was taken";
}

// The panel's Scan and Copy buttons follow the scanner at idle time also
// while the bars that carry those commands are hidden.
TEST_F(EasyBarTest, ScanAndCopyFollowTheScannerWithTheirBarsHidden)
{
  for (UINT t : {CM_TOGGLE_MAIN_BAR, CM_TOGGLE_COPY_BAR}) {
    ::SendMessageA(Main(), WM_COMMAND, t, 0);
    Pump();
    ASSERT_FALSE(Bar(t)->IsShown()) << t;
  }
  const bool available = Twain->TwainAvailable, found = Twain->DefaultSourceFound;
  const bool printer = App->GetClient()->Printer != nullptr;
  for (bool usable : {true, false, true}) {
    Twain->TwainAvailable = usable;
    Twain->DefaultSourceFound = true;
    Pump();
    EXPECT_EQ(usable, Panel->GetButton(IDC_EASY_SCAN)->IsButtonEnabled()) << usable;
    EXPECT_EQ(usable && printer, Panel->GetButton(IDC_EASY_COPY)->IsButtonEnabled()) << usable;
  }
  Twain->TwainAvailable = available;
  Twain->DefaultSourceFound = found;
  for (UINT t : {CM_TOGGLE_MAIN_BAR, CM_TOGGLE_COPY_BAR}) {
    ::SendMessageA(Main(), WM_COMMAND, t, 0);
    Pump();
    EXPECT_TRUE(Bar(t)->IsShown()) << t;
  }
}

TEST_F(EasyBarTest, TheInterfaceBoxTakesTheScanSettingsButton)
{
  TXPButton* advanced = Panel->GetButton(IDC_EASY_SCAN_SETTINGS);
  ASSERT_NE(nullptr, advanced);
  EXPECT_TRUE(advanced->IsButtonEnabled());
  ::CheckDlgButton(Panel->GetHandle(), IDC_EASY_INTERFACE, BST_CHECKED);
  Panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EASY_INTERFACE, BN_CLICKED), 0);
  EXPECT_EQ(1, ReadSettingInt("General", "AlwaysShowInterface", 0));
  EXPECT_TRUE(App->GetSettings()->AlwaysShowInterface);
  EXPECT_FALSE(advanced->IsButtonEnabled());
  ::CheckDlgButton(Panel->GetHandle(), IDC_EASY_INTERFACE, BST_UNCHECKED);
  Panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EASY_INTERFACE, BN_CLICKED), 0);
  EXPECT_TRUE(advanced->IsButtonEnabled());
  // Print and fax wait for a document; the lists wait for the box to be clear.
  App->IdleAction(0);
  EXPECT_FALSE(Panel->GetButton(IDC_EASY_PRINT)->IsButtonEnabled());
  EXPECT_TRUE(::IsWindowEnabled(Panel->GetDlgItem(IDC_EASY_COLOR)));
  ::CheckDlgButton(Panel->GetHandle(), IDC_EASY_INTERFACE, BST_CHECKED);
  App->IdleAction(0);
  EXPECT_FALSE(::IsWindowEnabled(Panel->GetDlgItem(IDC_EASY_COLOR)));
  EXPECT_FALSE(::IsWindowEnabled(Panel->GetDlgItem(IDC_EASY_RESOLUTION)));
  ::CheckDlgButton(Panel->GetHandle(), IDC_EASY_INTERFACE, BST_UNCHECKED);
  Panel->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EASY_INTERFACE, BN_CLICKED), 0);
}

// The tests start the application object themselves: the test source is
// the only scanner, and the start-up actions determine the default scanner
// as a plain start of the program does.
class PanelStartTest : public ToolbarTest {
protected:
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(scan_tests::InstallTestSource());
    scan_tests::ConfigureSource({{"Sources", "Alpha"}, {"PixelTypes", "0,1,2"}, {"PixelDefault", "2"}});
    SetStillImageDecoder(NoLaunch);
  }
  static void TearDownTestSuite()
  {
    SetStillImageDecoder(nullptr);
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
  }
};

// The colour mode and resolution the panel shows are the ones the status
// line names and the next scan asks for, whether the panel asked the
// scanner or read its cache.
TEST_F(PanelStartTest, ThePanelAndTheStatusLineNameWhatTheScanAsksFor)
{
  const struct {
    const char* name;
    std::vector<int> cachedColors; // none: no cache
    std::vector<const char*> cachedDpi;
    int storedDepth;               // -1: none stored
    const char* color;
    const char* dpi;
    const char* status;
    int mode;
  } cases[] = {
    {"no cache: the source's default", {}, {}, -1,
     "Colour", "200", "Resolution: 200 dpi    Mode: colour", 3},
    {"a cache without the stored values", {1, 2}, {"150", "300"}, 1,
     "Gray", "150", "Resolution: 150 dpi    Mode: gray", 2},
    {"a cache and no mode chosen", {0, 1, 2}, {"200"}, -1,
     "Black and white", "200", "Resolution: 200 dpi    Mode: black and white", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
    WriteSettingString("General", "Version", "2.00");
    WriteSettingString("General", "DefaultScanner", "Alpha");
    WriteSettingString("General", "DefaultScannerID", "-");
    if (c.storedDepth >= 0)
      WriteSettingInt("ScannerSettings", "Depth", c.storedDepth);
    if (!c.cachedColors.empty()) {
      WriteSettingString("Cache", "ScannerName", "Alpha");
      WriteSettingString("Cache", "ScannerID", "-");
      WriteSettingInt("Cache", "PosColor", 1);
      WriteSettingInt("Cache", "PosResolution", 1);
      for (std::size_t i = 0; i < c.cachedColors.size(); ++i)
        WriteSettingInt("Cache", ("Color" + std::to_string(i)).c_str(), c.cachedColors[i]);
      for (std::size_t i = 0; i < c.cachedDpi.size(); ++i)
        WriteSettingString("Cache", ("Resolution" + std::to_string(i)).c_str(), c.cachedDpi[i]);
    }
    Start();
    HWND panel = App->GetEasyBar()->GetHandle();
    auto shown = [panel](int id) {
      char text[64] = "";
      ::GetDlgItemTextA(panel, id, text, sizeof text);
      return std::string(text);
    };
    auto status = [] { return std::string(App->GetStatusBar()->GetText()); };
    WaitUntil([&] { return shown(IDC_EASY_COLOR) == c.color && status().find(c.status) != std::string::npos; },
              10000);
    EXPECT_EQ(c.color, shown(IDC_EASY_COLOR));
    EXPECT_EQ(c.dpi, shown(IDC_EASY_RESOLUTION));
    EXPECT_NE(std::string::npos, status().find(c.status)) << status();
    const TTWAINDepthStruct& depth = App->GetClient()->Twain->GetSettings()->Depth;
    EXPECT_EQ(c.mode, depth.ColorMode);
    EXPECT_EQ(std::atoi(c.dpi), depth.Resolution);
    // The next start reads what this one shows.
    EXPECT_EQ(c.mode, ReadSettingInt("ScannerSettings", "Depth", 0));
    EXPECT_EQ(std::atoi(c.dpi), ReadSettingInt("ScannerSettings", "XResolution", 200));
    Stop();
  }
}

TEST_F(ToolbarTest, ADocumentWindowsSystemMenuIsDrawnByTheFramesEngine)
{
  TVelmoraClient* client = App->GetClient();
  auto* doc = new TVelmoraDocument(client, App->GetLanguageModule(), "Menus");
  doc->AddPage("Menus", AllocPackedDib(4, 4, 8, 100).Release(), 100, false);
  client->OpenDocumentWindow(doc, "Menus");
  Pump();
  TVelmoraMDIChild* child = doc->GetParentMDIChild();
  ASSERT_NE(nullptr, child);
  EXPECT_EQ(dynamic_cast<TBmpMenuDecoratedMDIFrame*>(App->GetMainWindow())->GetBmpMenu(), child->GetBmpMenu());
  HMENU system = ::GetSystemMenu(child->GetHandle(), FALSE);
  ASSERT_NE(nullptr, system);
  child->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  int entries = 0;
  ExpectConverted(system, 2, &entries);
  EXPECT_GT(entries, 3);
  // A non-menu owner-drawn item is not the engine's.
  MEASUREITEMSTRUCT control{};
  control.CtlType = ODT_LISTBOX;
  LRESULT ignored = 0;
  EXPECT_FALSE(TBmpMenuDecoratedMDIFrame::RouteOwnerDrawMessage(child->GetBmpMenu(), WM_MEASUREITEM, 0,
                                                           reinterpret_cast<LPARAM>(&control), ignored));
  // With a document open, the panel's Print and Fax work.
  App->IdleAction(0);
  EXPECT_TRUE(App->GetEasyBar()->GetButton(IDC_EASY_PRINT)->IsButtonEnabled());
  EXPECT_TRUE(App->GetEasyBar()->GetButton(IDC_EASY_FAX)->IsButtonEnabled());
  child->Destroy(0);
  Pump();
  App->IdleAction(0);
  EXPECT_FALSE(App->GetEasyBar()->GetButton(IDC_EASY_PRINT)->IsButtonEnabled());
}

// The frame as the screen shows it: each docked bar has its glyphs drawn.
TEST_F(ToolbarTest, ScreenshotShowsTheBarsDrawn)
{
  HWND main = Main();
  ::ShowWindow(main, SW_RESTORE);
  ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 900, 700, SWP_SHOWWINDOW);
  ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  WaitForScreen(); // the server has shown the frame: what that brings back is drawn next
  Pump();
  const owl::TRect frame = App->GetMainWindow()->GetWindowRect();
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP shot = ::CreateCompatibleBitmap(screen, frame.Width(), frame.Height());
  HGDIOBJ old = ::SelectObject(dc, shot);
  ::BitBlt(dc, 0, 0, frame.Width(), frame.Height(), screen, frame.left, frame.top, SRCCOPY);
  auto colours = [&](const owl::TRect& screenRect) {
    std::set<COLORREF> seen;
    for (int y = screenRect.top; y < screenRect.bottom; ++y)
      for (int x = screenRect.left; x < screenRect.right; ++x)
        seen.insert(::GetPixel(dc, x - frame.left, y - frame.top));
    return seen.size();
  };
  for (UINT t : {CM_TOGGLE_MAIN_BAR, CM_TOGGLE_DRAWING_BAR, CM_TOGGLE_QUICK_BAR, CM_TOGGLE_SIMPLE_BAR}) {
    TMyDockableControlBar* bar = Bar(t);
    if (!bar->IsWindowVisible())
      App->GetHarbor()->Move(*bar, owl::alTop);
    // A blank bar is one colour; disabled glyphs alone bring two more.
    EXPECT_GE(colours(bar->GetWindowRect()), 3u) << "bar " << t << " looks blank";
  }
  EXPECT_GE(colours(App->GetStatusBar()->GetWindowRect()), 3u);
  // The main bar has buttons that work without a document: drawn in colour.
  EXPECT_GE(colours(Bar(CM_TOGGLE_MAIN_BAR)->GetWindowRect()), 5u);
  ::SelectObject(dc, old);
  ::DeleteObject(shot);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  ::SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The screen's pixels of a window, 0x00RRGGBB row by row from the top.
std::vector<DWORD> ShootWindow(HWND window, int* width)
{
  RECT r;
  ::GetWindowRect(window, &r);
  *width = r.right - r.left;
  return ScreenRectangle(r);
}

// What the screen shows of a window: its number of colours, and a copy in
// a BMP file of the test folder for whoever wants to look.
std::size_t SnapColours(HWND window, const char* fileName)
{
  int w = 0;
  const std::vector<DWORD> pixels = ShootWindow(window, &w);
  const int h = w > 0 ? static_cast<int>(pixels.size()) / w : 0;
  const std::set<DWORD> seen(pixels.begin(), pixels.end());
  const std::string path = TestBinDir() + "/" + fileName;
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = -h;
    bi.biPlanes = 1;
    bi.biBitCount = 32;
    const DWORD size = static_cast<DWORD>(w * h * 4);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi;
    fh.bfSize = fh.bfOffBits + size;
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&bi, sizeof bi, 1, f);
    std::fwrite(pixels.data(), size, 1, f);
    std::fclose(f);
  }
  return seen.size();
}

std::size_t OpenMenuColours = 0;
int MenuTicks = 0;
const char* OpenMenuFile = "toolbar_test_menu.bmp";

// Runs inside the menu's own loop: looks at the open popup, then closes it.
VOID CALLBACK SnapOpenMenu(HWND, UINT, UINT_PTR id, DWORD)
{
  HWND popup = ::FindWindowA("#32768", nullptr);
  if (popup && ::IsWindowVisible(popup)) {
    ::UpdateWindow(popup);
    OpenMenuColours = SnapColours(popup, OpenMenuFile);
  } else if (++MenuTicks < 30) {
    return;
  }
  ::KillTimer(nullptr, id);
  ::EndMenu();
}

TEST_F(ToolbarTest, AnOpenMenuIsDrawnWithItsIconsAndTexts)
{
  ::SetForegroundWindow(Main());
  OpenMenuColours = 0;
  MenuTicks = 0;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, SnapOpenMenu);
  ASSERT_NE(0u, timer);
  ::PostMessageA(Main(), WM_SYSCOMMAND, SC_KEYMENU, 'f');
  WaitUntil([] { return OpenMenuColours != 0 || MenuTicks >= 30; }, 10000);
  ::KillTimer(nullptr, timer);
  // The file menu: icon strip, texts and the folder of Open in its colours.
  EXPECT_GE(OpenMenuColours, 5u);
}

// The document windows' entries that the system adds to the Window menu
// after its conversion are converted too: drawn by the engine and found by
// their mnemonics.
TEST_F(ToolbarTest, TheWindowListIsOwnerDrawnAndAnswersItsMnemonics)
{
  TVelmoraClient* client = App->GetClient();
  std::vector<TVelmoraDocument*> docs;
  for (const char* name : {"Alpha", "Beta"}) {
    auto* doc = new TVelmoraDocument(client, App->GetLanguageModule(), name);
    doc->AddPage(name, AllocPackedDib(4, 4, 8, 100).Release(), 100, false);
    client->OpenDocumentWindow(doc, name);
    docs.push_back(doc);
    Pump();
  }
  HMENU bar = ::GetMenu(Main());
  ::SendMessageA(Main(), WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  HMENU window = nullptr;
  for (int i = 0; i < ::GetMenuItemCount(bar) && !window; ++i)
    if (HMENU sub = ::GetSubMenu(bar, i))
      for (int j = 0; j < ::GetMenuItemCount(sub); ++j)
        if (::GetMenuItemID(sub, j) == static_cast<UINT>(CM_CASCADE_CHILDREN))
          window = sub;
  ASSERT_NE(nullptr, window);
  // Opened, its enablers leave the system's entries as MDI made them.
  ::SendMessageA(Main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 0);
  std::vector<int> listed; // positions, in the order of the ids
  for (int pos = 0; pos < ::GetMenuItemCount(window); ++pos) {
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID;
    ASSERT_TRUE(::GetMenuItemInfoA(window, static_cast<UINT>(pos), TRUE, &mii));
    if (mii.wID < static_cast<UINT>(owl::TMDIClient::FirstChildId) || (mii.fType & MFT_SEPARATOR))
      continue;
    listed.push_back(pos);
    EXPECT_TRUE(mii.fType & MFT_OWNERDRAW) << "window entry " << mii.wID;
    ASSERT_NE(0u, mii.dwItemData) << "window entry " << mii.wID;
    const auto* item = reinterpret_cast<const TBmpMenuItem*>(mii.dwItemData);
    EXPECT_EQ(static_cast<int>(mii.wID), item->Id);
    EXPECT_EQ(-1, item->Image) << "window entry " << mii.wID << " has an icon";
    EXPECT_FALSE(::GetMenuState(window, static_cast<UINT>(pos), MF_BYPOSITION) & MF_GRAYED) << mii.wID;
  }
  ASSERT_EQ(2u, listed.size());
  TBmpMenu* engine = dynamic_cast<TBmpMenuDecoratedMDIFrame*>(App->GetMainWindow())->GetBmpMenu();
  for (int n = 0; n < 2; ++n) {
    LRESULT result = 0;
    EXPECT_TRUE(engine->MenuChar(static_cast<UINT>('1' + n), MF_POPUP, window, result)) << n + 1;
    EXPECT_EQ(MAKELRESULT(listed[static_cast<std::size_t>(n)], MNC_EXECUTE), result) << n + 1;
  }

  // As the screen shows the open Window menu (its picture is kept).
  ::ShowWindow(Main(), SW_RESTORE);
  ::SetForegroundWindow(Main());
  OpenMenuColours = 0;
  MenuTicks = 0;
  OpenMenuFile = "toolbar_test_window_menu.bmp";
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, SnapOpenMenu);
  ASSERT_NE(0u, timer);
  ::PostMessageA(Main(), WM_SYSCOMMAND, SC_KEYMENU, 'w');
  WaitUntil([] { return OpenMenuColours != 0 || MenuTicks >= 30; }, 10000);
  ::KillTimer(nullptr, timer);
  OpenMenuFile = "toolbar_test_menu.bmp";
  EXPECT_GE(OpenMenuColours, 3u);
  for (TVelmoraDocument* doc : docs)
    doc->GetParentMDIChild()->Destroy(0);
  Pump();
}

// What a tracked drop-down shows, looked at from inside the menu's own loop
// (a thread timer: the loop dispatches it), and a key typed into it.
struct TDropDownWatch {
  const char* File = nullptr; // where the picture is kept
  char Key = 0;               // typed once the popup is shown; 0 none
  bool Shown = false;
  int Ticks = 0;
  TPixels Shot;
};
TDropDownWatch* DropDownWatch = nullptr;

VOID CALLBACK WatchDropDown(HWND, UINT, UINT_PTR, DWORD)
{
  TDropDownWatch& watch = *DropDownWatch;
  HWND popup = ::FindWindowA("#32768", nullptr);
  if (popup && ::IsWindowVisible(popup) && !watch.Shown) {
    ::UpdateWindow(popup);
    watch.Shown = true;
    watch.Shot = ScreenPixels(popup);
    if (watch.File)
      KeepScreenshot(popup, watch.File);
    if (watch.Key) {
      ::PostMessageA(popup, WM_CHAR, static_cast<unsigned char>(watch.Key), 1);
      return;
    }
  }
  // Shown and nothing to type, or a key that the menu did not take.
  if (watch.Shown && !watch.Key)
    ::EndMenu();
  else if (++watch.Ticks > 30)
    ::EndMenu();
}

// A press on a bar's gadget, the drop-down (if any) watched while it is open.
void PressGadget(owl::TGadget* gadget, TDropDownWatch& watch)
{
  const owl::TRect r = gadget->GetBounds();
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  HWND bar = gadget->GetGadgetWindow()->GetHandle();
  DropDownWatch = &watch;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, WatchDropDown);
  ::SendMessageA(bar, WM_MOUSEMOVE, 0, at);
  ::SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::KillTimer(nullptr, timer);
  DropDownWatch = nullptr;
}

bool IsDark(COLORREF c) { return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110; }

// The zoom tool's drop-down is drawn as the other menus: the icon strip in
// the face colour, the white text area, a line of text per command; and its
// mnemonics run their commands.
TEST_F(ToolbarTest, TheZoomDropDownIsDrawnAndAnswersItsMnemonics)
{
  TVelmoraClient* client = App->GetClient();
  auto* doc = new TVelmoraDocument(client, App->GetLanguageModule(), "Zooms");
  doc->AddPage("Zooms", AllocPackedDib(300, 300, 24, 100).Release(), 100, false);
  client->OpenDocumentWindow(doc, "Zooms");
  HWND main = Main();
  ::ShowWindow(main, SW_RESTORE);
  ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 900, 700, SWP_SHOWWINDOW);
  ::SetForegroundWindow(main);
  Pump();
  TMyDockableControlBar* bar = Bar(CM_TOGGLE_MAIN_BAR);
  if (!bar->IsWindowVisible())
    App->GetHarbor()->Move(*bar, owl::alTop);
  Pump();
  auto* drop = dynamic_cast<QFButtonGadget*>(bar->GetGadget(bar->GadgetCount() - 1));
  ASSERT_NE(nullptr, drop);
  ASSERT_TRUE(drop->GetEnabled());
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  ASSERT_NE(8.0f, page->ZoomDivisor);

  TDropDownWatch watch;
  watch.File = "toolbar_test_zoom_drop_down.bmp";
  watch.Key = '8'; // "1:&8"
  PressGadget(drop, watch);
  Pump();
  ASSERT_TRUE(watch.Shown);
  const TPixels& shot = watch.Shot;
  EXPECT_GE(shot.Width, 80);
  // The rows that carry text in the text area, counted as runs (a mnemonic's
  // underline a row or two below its letters): one per command.
  const int commands = 10;
  int runs = 0;
  int lastText = -100;
  for (int y = 0; y < shot.Height; ++y) {
    bool text = false;
    for (int x = 30; x < shot.Width - 10 && !text; ++x)
      text = IsDark(shot.At(x, y));
    if (text && y - lastText > 4)
      ++runs;
    if (text)
      lastText = y;
  }
  EXPECT_EQ(commands, runs) << "see " << watch.File;
  const int middle = shot.Height / 2;
  EXPECT_EQ(::GetSysColor(COLOR_3DFACE), shot.At(8, middle)) << "the icon strip";
  EXPECT_EQ(::GetSysColor(COLOR_3DHILIGHT), shot.At(shot.Width - 8, middle)) << "the text area";
  // The typed mnemonic ran its command on the page shown.
  EXPECT_TRUE(WaitUntil([&] { return page->ZoomDivisor == 8.0f; }, 3000)) << page->ZoomDivisor;
  ::SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  doc->GetParentMDIChild()->Destroy(0);
  Pump();
}

// With no document the image commands are grayed: a click on the grayed
// Print preview button neither sinks it nor changes the view buttons, and
// the grayed drop-down does not open.
TEST_F(ToolbarTest, AGrayedButtonTakesNoClick)
{
  HWND main = Main();
  ::ShowWindow(main, SW_RESTORE);
  ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 900, 700, SWP_SHOWWINDOW);
  Pump();
  TMyDockableControlBar* bar = Bar(CM_TOGGLE_MAIN_BAR);
  if (!bar->IsWindowVisible())
    App->GetHarbor()->Move(*bar, owl::alTop);
  Pump();
  ASSERT_EQ(0, App->GetClient()->OpenDocuments());
  auto* preview = dynamic_cast<QFButtonGadget*>(bar->GadgetWithId(CM_VIEW_PREVIEW));
  auto* image = dynamic_cast<QFButtonGadget*>(bar->GadgetWithId(CM_VIEW_IMAGE));
  auto* drop = dynamic_cast<QFButtonGadget*>(bar->GetGadget(bar->GadgetCount() - 1));
  ASSERT_TRUE(preview && image && drop);
  ASSERT_FALSE(preview->GetEnabled());
  ASSERT_FALSE(drop->GetEnabled());
  ASSERT_EQ(QFButtonGadget::Down, image->GetButtonState());

  TDropDownWatch none;
  PressGadget(preview, none);
  ::RedrawWindow(bar->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  WaitForScreen();
  KeepScreenshot(bar->GetHandle(), "toolbar_test_grayed_click.bmp");
  EXPECT_FALSE(preview->IsPressed());
  EXPECT_EQ(nullptr, bar->GetCapture());
  // The bar's own pixels, as drawn, whatever the X server has shown yet.
  HDC own = ::GetDC(bar->GetHandle());
  const COLORREF corner = ::GetPixel(own, preview->GetBounds().left, preview->GetBounds().top);
  const COLORREF downCorner = ::GetPixel(own, image->GetBounds().left, image->GetBounds().top);
  ::ReleaseDC(bar->GetHandle(), own);
  EXPECT_EQ(::GetSysColor(COLOR_3DSHADOW), downCorner) << "the sunken edge of a button that is down";
  EXPECT_NE(::GetSysColor(COLOR_3DSHADOW), corner) << "a sunken edge on the grayed button";
  const owl::TRect r = preview->GetBounds();
  ::SendMessageA(bar->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  MSG sent;
  EXPECT_FALSE(::PeekMessageA(&sent, bar->GetHandle(), WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  EXPECT_EQ(QFButtonGadget::Up, preview->GetButtonState());
  EXPECT_EQ(QFButtonGadget::Down, image->GetButtonState());

  TDropDownWatch dropped;
  PressGadget(drop, dropped);
  EXPECT_FALSE(dropped.Shown) << "the grayed drop-down opened";
  ::SendMessageA(bar->GetHandle(), WM_LBUTTONUP, 0, 0);
  Pump();
  ::SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The menu bar's titles as the screen shows them after a menu was opened
// (by its key or by a click on its title), left with Esc (the highlight
// moved on with a key or not), and ended by a click into the page: none is
// drawn selected, each is filled with the face colour. Keys and clicks are
// the user's own input.
struct TTitleRun {
  UINT KeyAfterEscape = 0;
  HWND Frame = nullptr;
  HWND View = nullptr;
  int Step = 0;
  int Ticks = 0;
  int HighlightedAfterEscape = -1;
};
TTitleRun* TitleRun = nullptr;

// The last state each menu-bar title (by its record) was asked to draw itself in.
std::map<ULONG_PTR, UINT> TitleDrawnStates;
LRESULT CALLBACK RecordTitleDrawing(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_DRAWITEM) {
    const auto* info = reinterpret_cast<const DRAWITEMSTRUCT*>(call->lParam);
    const auto* item = info->CtlType == ODT_MENU ? reinterpret_cast<const TBmpMenuItem*>(info->itemData) : nullptr;
    if (item && item->Id == TBmpMenuItem::MenuBarPopupKind)
      TitleDrawnStates[info->itemData] = info->itemState;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void UserClick(POINT screen)
{
  SendUserInput(LeftClickAt(screen));
}

void UserKey(WORD key)
{
  SendUserInput(KeyPress(key));
}

VOID CALLBACK DriveTitles(HWND, UINT, UINT_PTR, DWORD)
{
  TTitleRun& run = *TitleRun;
  HWND popup = ::FindWindowA("#32768", nullptr);
  const bool shown = popup && ::IsWindowVisible(popup);
  if (++run.Ticks > 60) {
    ::EndMenu();
    return;
  }
  switch (run.Step) {
  case 0: // the popup is open: Esc closes it, the title stays lit
    if (shown) {
      UserKey(VK_ESCAPE);
      run.Step = 1;
    }
    break;
  case 1:
    if (!shown) {
      if (run.KeyAfterEscape)
        UserKey(static_cast<WORD>(run.KeyAfterEscape));
      run.Step = 2;
    }
    break;
  case 2: { // a click into the page ends the menu
    run.HighlightedAfterEscape = HighlightedEntry(::GetMenu(run.Frame));
    RECT client;
    ::GetClientRect(run.View, &client);
    POINT screen{client.right / 2, client.bottom / 2};
    ::ClientToScreen(run.View, &screen);
    UserClick(screen);
    run.Step = 3;
    break;
  }
  default:
    break;
  }
}

TEST_F(ToolbarTest, MenuTitlesLeftByEscapeAndAClickInThePageAreDrawnUnselected)
{
  TVelmoraClient* client = App->GetClient();
  auto* doc = new TVelmoraDocument(client, App->GetLanguageModule(), "Titles");
  doc->AddPage("Titles", AllocPackedDib(300, 300, 24, 100).Release(), 100, false);
  client->OpenDocumentWindow(doc, "Titles");
  HWND main = Main();
  ::ShowWindow(main, SW_RESTORE);
  ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 900, 700, SWP_SHOWWINDOW);
  Pump();
  HWND view = doc->GetPages()->GetHandle();
  HMENU bar = ::GetMenu(main);
  ASSERT_NE(nullptr, bar);
  auto* other = new TVelmoraDocument(client, App->GetLanguageModule(), "Other");
  other->AddPage("Other", AllocPackedDib(300, 300, 24, 100).Release(), 100, false);
  client->OpenDocumentWindow(other, "Other");
  Pump();
  {
    RECT a;
    ::GetWindowRect(doc->GetParentMDIChild()->GetHandle(), &a);
    ::MapWindowPoints(nullptr, client->GetHandle(), reinterpret_cast<POINT*>(&a), 2);
    ::SetWindowPos(other->GetParentMDIChild()->GetHandle(), nullptr, a.right + 5, a.top, 150, 300, SWP_NOZORDER);
  }
  Pump();
  const struct {
    bool ByMouse;
    UINT KeyAfterEscape;
    const char* File;
  } cases[] = {
    {false, 0, "toolbar_test_titles_key.bmp"},
    {false, VK_RIGHT, "toolbar_test_titles_key_moved.bmp"},
    {true, 0, "toolbar_test_titles_mouse.bmp"},
    {true, VK_RIGHT, "toolbar_test_titles_mouse_moved.bmp"},
    {true, 0, "toolbar_test_titles_other.bmp"},
    {false, VK_RIGHT, "toolbar_test_titles_other_moved.bmp"},
    {true, VK_RIGHT, "toolbar_test_titles_maximized.bmp"},
    {false, 0, "toolbar_test_titles_maximized_key.bmp"},
  };
  for (const auto& c : cases) {
    ::SetForegroundWindow(main);
    Pump();
    TTitleRun run;
    run.KeyAfterEscape = c.KeyAfterEscape;
    run.Frame = main;
    const bool toOther = std::strstr(c.File, "other") != nullptr;
    client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>((toOther ? doc : other)->GetParentMDIChild()->GetHandle()));
    Pump();
    if (std::strstr(c.File, "maximized"))
      client->SendMessage(WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(doc->GetParentMDIChild()->GetHandle()));
    Pump();
    run.View = toOther ? other->GetPages()->GetHandle() : view;
    TitleRun = &run;
    TitleDrawnStates.clear();
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordTitleDrawing, nullptr, ::GetCurrentThreadId());
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, DriveTitles);
    if (c.ByMouse) {
      RECT title;
      ASSERT_TRUE(::GetMenuItemRect(main, bar, 1, &title));
      UserClick(POINT{(title.left + title.right) / 2, (title.top + title.bottom) / 2});
    } else {
      ::PostMessageA(main, WM_SYSCOMMAND, SC_KEYMENU, 'f');
    }
    // The menu's loop runs inside the dispatch of one message.
    MSG msg;
    const DWORD start = ::GetTickCount();
    while (run.Step < 3 && ::GetTickCount() - start < 10000 && ::GetMessageA(&msg, nullptr, 0, 0)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::KillTimer(nullptr, timer);
    TitleRun = nullptr;
    WaitUntil([] { return false; }, 300);
    ::UnhookWindowsHookEx(hook);
    ASSERT_EQ(3, run.Step) << c.File;
    ASSERT_GE(run.HighlightedAfterEscape, 0) << c.File; // lit while the menu bar has the keys
    // The system asked the title that was lit to draw itself unselected.
    MENUITEMINFOA litEntry{};
    litEntry.cbSize = sizeof litEntry;
    litEntry.fMask = MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfoA(bar, static_cast<UINT>(run.HighlightedAfterEscape), TRUE, &litEntry));
    const auto lit = TitleDrawnStates.find(litEntry.dwItemData);
    ASSERT_NE(TitleDrawnStates.end(), lit) << c.File;
    EXPECT_FALSE(lit->second & ODS_SELECTED) << c.File;
    // What the menu's end left drawn: nothing here paints the bar again.
    KeepScreenshot(main, c.File);
    EXPECT_EQ(-1, HighlightedEntry(bar)) << c.File;
    // Each title's rectangle on the screen: mostly the face colour, no highlight.
    const TPixels shot = ScreenPixels(main);
    RECT frame;
    ::GetWindowRect(main, &frame);
    for (int pos = 0; pos < 4; ++pos) {
      ULONG_PTR data = 0;
      MENUITEMINFOA mii{};
      mii.cbSize = sizeof mii;
      mii.fMask = MIIM_FTYPE | MIIM_DATA;
      ASSERT_TRUE(::GetMenuItemInfoA(bar, static_cast<UINT>(pos), TRUE, &mii));
      data = mii.dwItemData;
      if (!(mii.fType & MFT_OWNERDRAW) || !data)
        continue; // a maximized document's icon
      RECT title;
      ASSERT_TRUE(::GetMenuItemRect(main, bar, static_cast<UINT>(pos), &title));
      int face = 0, lit = 0, all = 0;
      for (int y = title.top; y < title.bottom; ++y)
        for (int x = title.left; x < title.right; ++x) {
          const COLORREF colour = shot.At(x - frame.left, y - frame.top);
          face += colour == ::GetSysColor(COLOR_3DFACE);
          lit += colour == ::GetSysColor(COLOR_HIGHLIGHT);
          ++all;
        }
      EXPECT_EQ(0, lit) << "title " << pos << ", see " << c.File;
      EXPECT_GT(face, all / 2) << "title " << pos << ", see " << c.File;
    }
  }
  ::SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  doc->GetParentMDIChild()->Destroy(0);
  other->GetParentMDIChild()->Destroy(0);
  Pump();
}

// A frame that records the commands it is sent.
class TRecordingFrame : public owl::TFrameWindow {
public:
  TRecordingFrame() : owl::TFrameWindow(nullptr, "gadgets") { Attr.X = 10; Attr.Y = 10; Attr.W = 400; Attr.H = 120; }
  LRESULT EvCommand(UINT id, HWND ctl, UINT code) override
  {
    if (!ctl)
      Commands.push_back(static_cast<int>(id));
    return owl::TFrameWindow::EvCommand(id, ctl, code);
  }
  std::vector<int> Commands;
};

class ButtonGadgetTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Frame = new TRecordingFrame;
    Bar = new owl::TGadgetWindow(Frame);
    Bar->Attr.W = 390;
    Bar->Attr.H = 30;
    ASSERT_TRUE(Frame->Create());
    Frame->ShowWindow(SW_SHOWNORMAL);
  }
  void TearDown() override { delete Frame; }
  QFButtonGadget* Add(int id, QFButtonGadget::TType type, QFButtonGadget::TState state = QFButtonGadget::Up)
  {
    auto* b = new QFButtonGadget(CM_FILE_OPEN, id, type, true, state);
    Bar->Insert(b);
    return b;
  }
  void Pump()
  {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  LPARAM At(QFButtonGadget* b, int dx = 0)
  {
    const owl::TRect r = b->GetBounds();
    return MAKELPARAM((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2);
  }
  void Click(QFButtonGadget* b)
  {
    Bar->SendMessage(WM_MOUSEMOVE, 0, At(b));
    Bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(b));
    Bar->SendMessage(WM_LBUTTONUP, 0, At(b));
    Pump();
  }
  // The colour at a point of the gadget painted alone.
  COLORREF PixelOf(QFButtonGadget* b, int x, int y)
  {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 400, 40);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    b->Paint(dc);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return c;
  }
  TRecordingFrame* Frame = nullptr;
  owl::TGadgetWindow* Bar = nullptr;
};

TEST_F(ButtonGadgetTest, ExclusiveGroupsAreRunsOfAdjacentExclusiveButtons)
{
  QFButtonGadget* group[5];
  for (int i = 0; i < 5; ++i)
    group[i] = Add(5001 + i, QFButtonGadget::Exclusive);
  Bar->Insert(new owl::TSeparatorGadget(6));
  QFButtonGadget* apart = Add(5010, QFButtonGadget::Exclusive, QFButtonGadget::Down);
  group[1]->SetButtonState(QFButtonGadget::Down);
  group[3]->SetButtonState(QFButtonGadget::Down);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(i == 3 ? QFButtonGadget::Down : QFButtonGadget::Up, group[i]->GetButtonState()) << i;
  EXPECT_EQ(QFButtonGadget::Down, apart->GetButtonState()); // the separator splits the group
  // A click on the one that is down sends its command again.
  Click(group[3]);
  Click(group[0]);
  EXPECT_EQ((std::vector<int>{5004, 5001}), Frame->Commands);
  EXPECT_EQ(QFButtonGadget::Down, group[0]->GetButtonState());
  EXPECT_EQ(QFButtonGadget::Up, group[3]->GetButtonState());
}

TEST_F(ButtonGadgetTest, ClicksByButtonType)
{
  QFButtonGadget* semi = Add(5020, QFButtonGadget::SemiExclusive, QFButtonGadget::Down);
  Bar->Insert(new owl::TSeparatorGadget(6));
  QFButtonGadget* toggle = Add(5021, QFButtonGadget::NonExclusive, QFButtonGadget::Indeterminate);
  QFButtonGadget* command = Add(5022, QFButtonGadget::Command);
  Click(semi);      // down: released, nothing sent
  EXPECT_EQ(QFButtonGadget::Up, semi->GetButtonState());
  Click(toggle);    // indeterminate: up
  EXPECT_EQ(QFButtonGadget::Up, toggle->GetButtonState());
  Click(toggle);
  EXPECT_EQ(QFButtonGadget::Down, toggle->GetButtonState());
  EXPECT_EQ((std::vector<int>{5021, 5021}), Frame->Commands);
  Frame->Commands.clear();
  // Pressed, dragged off and released: nothing; dragged back on: sent.
  Bar->SendMessage(WM_MOUSEMOVE, 0, At(command));
  Bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(command));
  EXPECT_TRUE(command->IsPressed());
  Bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(command, 200));
  EXPECT_FALSE(command->IsPressed());
  Bar->SendMessage(WM_LBUTTONUP, 0, At(command, 200));
  Pump();
  EXPECT_TRUE(Frame->Commands.empty());
  Bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(command));
  Bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(command, 200));
  Bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(command));
  EXPECT_TRUE(command->IsPressed());
  Bar->SendMessage(WM_LBUTTONUP, 0, At(command));
  Pump();
  EXPECT_EQ((std::vector<int>{5022}), Frame->Commands);
  // A disabled button sends nothing.
  command->SetEnabled(false);
  Frame->Commands.clear();
  Click(command);
  EXPECT_TRUE(Frame->Commands.empty());
}

TEST_F(ButtonGadgetTest, FlatUntilHotOrDownAndTheSwatchShowsItsColour)
{
  QFButtonGadget* b = Add(5030, QFButtonGadget::Command);
  const owl::TRect r = b->GetBounds();
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  EXPECT_EQ(face, PixelOf(b, r.left, r.top));         // at rest: no border
  Bar->SendMessage(WM_MOUSEMOVE, 0, At(b));
  EXPECT_TRUE(b->IsHot());
  EXPECT_EQ(::GetSysColor(COLOR_3DHILIGHT), PixelOf(b, r.left, r.top)); // raised
  b->SetButtonState(QFButtonGadget::Down);
  EXPECT_EQ(::GetSysColor(COLOR_3DSHADOW), PixelOf(b, r.left, r.top));  // sunken, also after leaving
  Bar->SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(b->IsHot());
  EXPECT_EQ(::GetSysColor(COLOR_3DSHADOW), PixelOf(b, r.left, r.top));
  // The colour button: a black-framed rectangle of its colour while enabled.
  b->SetButtonState(QFButtonGadget::Up);
  b->SwatchMode = true;
  b->SwatchColor = RGB(255, 0, 0);
  const owl::TRect inner = b->GetInnerRect();
  const int cx = (inner.left + inner.right) / 2, cy = (inner.top + inner.bottom) / 2;
  EXPECT_EQ(RGB(255, 0, 0), PixelOf(b, cx, cy));
  EXPECT_EQ(RGB(0, 0, 0), PixelOf(b, inner.left, cy));
  b->RememberColor();
  b->SwatchColor = RGB(0, 0, 255);
  EXPECT_EQ(RGB(0, 0, 255), PixelOf(b, cx, cy));
  b->RestoreColor();
  EXPECT_EQ(RGB(255, 0, 0), PixelOf(b, cx, cy));
  b->SetEnabled(false);
  EXPECT_NE(RGB(255, 0, 0), PixelOf(b, cx, cy)); // disabled: its glyph
}

// A grayed button of any type takes no click: not pressed while held, no
// change of state, no command; one grayed while held is let go without its
// command.
TEST_F(ButtonGadgetTest, AGrayedButtonOfAnyTypeTakesNoClick)
{
  const struct {
    QFButtonGadget::TType Type;
    QFButtonGadget::TState State;
  } cases[] = {
    {QFButtonGadget::Command, QFButtonGadget::Up},
    {QFButtonGadget::Exclusive, QFButtonGadget::Up},
    {QFButtonGadget::NonExclusive, QFButtonGadget::Up},
    {QFButtonGadget::NonExclusive, QFButtonGadget::Indeterminate},
    {QFButtonGadget::SemiExclusive, QFButtonGadget::Down},
  };
  int id = 5100;
  for (const auto& c : cases) {
    QFButtonGadget* b = Add(++id, c.Type, c.State);
    Bar->Insert(new owl::TSeparatorGadget(6));
    b->SetEnabled(false);
    Bar->SendMessage(WM_MOUSEMOVE, 0, At(b));
    Bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(b));
    EXPECT_FALSE(b->IsPressed()) << id;
    EXPECT_EQ(nullptr, Bar->GetCapture()) << id;
    Bar->SendMessage(WM_LBUTTONUP, 0, At(b));
    Pump();
    EXPECT_EQ(c.State, b->GetButtonState()) << id;
    b->Activate();
    Pump();
    EXPECT_EQ(c.State, b->GetButtonState()) << id;
  }
  EXPECT_TRUE(Frame->Commands.empty());
  // Grayed by its enabler while held down.
  QFButtonGadget* held = Add(5200, QFButtonGadget::Exclusive);
  Bar->SendMessage(WM_MOUSEMOVE, 0, At(held));
  Bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(held));
  ASSERT_TRUE(held->IsPressed());
  held->SetEnabled(false);
  Bar->SendMessage(WM_LBUTTONUP, 0, At(held));
  Pump();
  EXPECT_FALSE(held->IsPressed());
  EXPECT_EQ(QFButtonGadget::Up, held->GetButtonState());
  EXPECT_TRUE(Frame->Commands.empty());
}

} // namespace

// From the first to the last column where something is drawn on the area's
// background (its most common colour): the width of what a text shows
// there, 0 when nothing is drawn.
int InkSpan(const std::vector<DWORD>& pixels, int width, const RECT& area)
{
  const int height = width > 0 ? static_cast<int>(pixels.size()) / width : 0;
  const int left = std::max<int>(area.left, 0), right = std::min<int>(area.right, width);
  const int top = std::max<int>(area.top, 0), bottom = std::min<int>(area.bottom, height);
  std::map<DWORD, int> counts;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      ++counts[pixels[static_cast<std::size_t>(y * width + x)]];
  if (counts.empty())
    return 0;
  DWORD background = counts.begin()->first;
  for (const auto& c : counts)
    if (c.second > counts[background])
      background = c.first;
  auto drawn = [background](DWORD p) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)) > 0x30)
        return true;
    return false;
  };
  int first = -1, last = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (drawn(pixels[static_cast<std::size_t>(y * width + x)])) {
        if (first < 0 || x < first)
          first = x;
        last = std::max(last, x);
      }
  return first < 0 ? 0 : last - first + 1;
}

// The ink width of a text drawn whole on one line in a font.
int WholeTextSpan(const std::string& text, HFONT font, UINT format)
{
  const int w = 600, h = 60;
  TMemoryPicture picture(w, h);
  HDC dc = picture.Get();
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  RECT all = {0, 0, w, h};
  ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
  RECT at = {4, 4, w, h};
  ::DrawTextA(dc, text.c_str(), -1, &at, format | DT_SINGLELINE);
  const std::vector<DWORD> pixels = picture.Pixels();
  ::SelectObject(dc, oldFont);
  return InkSpan(pixels, w, all);
}

TEST_F(EasyBarTest, ThePanelShowsItsTextsWhole)
{
  HWND main = Main();
  HWND panel = Panel->GetHandle();
  ASSERT_TRUE(::IsWindowVisible(panel));
  ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  SnapColours(panel, "toolbar_test_panel.bmp");
  int width = 0;
  const std::vector<DWORD> pixels = ShootWindow(panel, &width);
  ::SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  RECT panelRect;
  ::GetWindowRect(panel, &panelRect);
  // A control's place in the shot.
  auto placeOf = [&](HWND control) {
    RECT r;
    ::GetWindowRect(control, &r);
    ::OffsetRect(&r, -panelRect.left, -panelRect.top);
    return r;
  };
  // The big buttons: the caption right of the picture, in the button's font.
  for (int id : {IDC_EASY_SCAN, IDC_EASY_PRINT, IDC_EASY_FAX, IDC_EASY_COPY, IDC_EASY_SCAN_SETTINGS,
                 IDC_EASY_PRINT_SETTINGS}) {
    HWND h = Panel->GetDlgItem(id);
    auto* button = dynamic_cast<TXPButton*>(owl::TWindow::GetWindowPtr(h));
    ASSERT_NE(nullptr, button) << id;
    ASSERT_FALSE(button->GetCaption().empty()) << id;
    const RECT place = placeOf(h);
    owl::TRect caption = TXPButton::CaptionRect(owl::TRect(0, 0, place.right - place.left, place.bottom - place.top));
    RECT area = caption;
    ::OffsetRect(&area, place.left, place.top);
    EXPECT_GE(InkSpan(pixels, width, area) + 1, WholeTextSpan(button->GetCaption(), button->GetCaptionFont(), DT_LEFT | DT_TOP))
      << "cut: " << button->GetCaption();
  }
  // The labels, in the panel's font.
  for (int id : {IDC_EASY_COPIES_LABEL, IDC_EASY_ZOOM_LABEL, IDC_EASY_COLOR_LABEL, IDC_EASY_RESOLUTION_LABEL,
                 IDC_EASY_TIMES, IDC_EASY_DPI, IDC_EASY_PERCENT}) {
    HWND h = Panel->GetDlgItem(id);
    const std::string text = Text(id);
    ASSERT_FALSE(text.empty()) << id;
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(h, WM_GETFONT, 0, 0));
    EXPECT_GE(InkSpan(pixels, width, placeOf(h)) + 1, WholeTextSpan(text, font, DT_LEFT)) << "cut: " << text;
  }
  // The chosen colour mode in the closed list, left of its arrow button.
  {
    HWND h = Panel->GetDlgItem(IDC_EASY_COLOR);
    const std::string text = Text(IDC_EASY_COLOR);
    char longest[64] = "";
    App->GetLanguageModule()->LoadString(IDS_SCAN_COLOR_BW, longest, sizeof longest);
    ASSERT_EQ(std::string(longest), text);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(h, WM_GETFONT, 0, 0));
    RECT area = placeOf(h);
    ::InflateRect(&area, -2, -2);
    area.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_GE(InkSpan(pixels, width, area) + 1, WholeTextSpan(text, font, DT_LEFT)) << "cut: " << text;
  }
  // The check box's text may take lines, as many as its height holds.
  {
    HWND h = Panel->GetDlgItem(IDC_EASY_INTERFACE);
    const std::string text = Text(IDC_EASY_INTERFACE);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(h, WM_GETFONT, 0, 0));
    RECT client;
    ::GetClientRect(h, &client);
    RECT need = {0, 0, client.right - ::GetSystemMetrics(SM_CXMENUCHECK) - 4, 0};
    HDC dc = ::GetDC(h);
    HGDIOBJ old = ::SelectObject(dc, font);
    ::DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | DT_WORDBREAK);
    ::SelectObject(dc, old);
    ::ReleaseDC(h, dc);
    EXPECT_LE(need.bottom, client.bottom) << "cut: " << text;
  }
}
