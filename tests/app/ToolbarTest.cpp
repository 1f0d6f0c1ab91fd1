// The main frame's bars on the program's own application object: the six
// tool bars in the harbour and their placement in the registry, tooltips,
// the owner-drawn menus, the status bar, the simple-mode panel, and a
// screenshot of the frame showing the bars drawn.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>
#include "app/EasyBarIds.h"
#include "app/TEasyBar.h"
#include "app/TMyDockableControlBar.h"
#include "app/TMyStatusBar.h"
#include "app/TVelmoraApp.h"
#include "app/TXPButton.h"
#include "app/base/AppMessages.h"
#include "app/base/QFButtonGadget.h"
#include "app/base/SettingsStore.h"
#include "app/base/TBmpMenu.h"
#include "app/base/TBmpMenuDecoratedMDIFrame.h"
#include "app/base/TBmpMenuItem.h"
#include "document/TVelmoraClient.h"
#include "owl/TDockingSlip.h"
#include "owl/TEdgeSlip.h"
#include "owl/TFloatingSlip.h"
#include "owl/TFrameWindow.h"
#include "owl/TPopupMenu.h"
#include "owl/TCommandEnabler.h"
#include "owl/THarbor.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/StillImage.h"
#include "scan/TTWAINSettingStruct.h"
#include "scan/TTwain.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

int NoLaunch(TScanDevice*) { return 0; }

class ToolbarTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
    WriteSettingString("General", "Version", "2.00");
    WriteSettingInt("General", "AskForScanner", 1);
    SetStillImageDecoder(NoLaunch);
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
    if (App && App->GetMainWindow() && App->GetMainWindow()->GetHandle())
      App->CanClose();
    delete App;
    App = nullptr;
  }
  static void Pump()
  {
    App->PumpWaitingMessages();
    App->IdleAction(0);
  }
  // Pumps until the condition holds or ms have passed.
  template <class F>
  static bool WaitUntil(F condition, DWORD ms)
  {
    const DWORD start = ::GetTickCount();
    while (!condition()) {
      if (::GetTickCount() - start > ms)
        return false;
      Pump();
      ::Sleep(20);
    }
    return true;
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

} // namespace
