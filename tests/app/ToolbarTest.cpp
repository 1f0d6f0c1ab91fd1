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
    const owl::TRect r = Bar(t)->GetWindowRect();
    std::printf("bar %u: loc %d rect %ld,%ld %dx%d\n", t, Location(t), r.left, r.top, r.Width(), r.Height());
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

} // namespace
