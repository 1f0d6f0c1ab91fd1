// The WIA library's scanner chooser on the program's own application object:
// a dialog of the library's that knows no window of ours, so the program
// holds itself in its modal state around it, as it does around the TWAIN
// manager's dialog. A real click on a floating bar meanwhile reaches nothing.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include "app/TMyDockableControlBar.h"
#include "app/TVelmoraApp.h"
#include "document/TVelmoraClient.h"
#include "owl/TFrameWindow.h"
#include "owl/THarbor.h"
#include "resources/CommandIds.h"
#include "scan/TTwain.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/InProcessApp.h"
#include "tests/support/QueueMarker.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TwainSupport.h"
#include "tests/support/UserInput.h"

using namespace testing_support;

namespace {

class ScannerChooserTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    ASSERT_TRUE(scan_tests::InstallTestSource());
    PrepareInProcessStart();
    SetWiaAvailableOverride(1);
    SetWiaLibraryFolder((TestBinDir() + "wia\\").c_str());
    ::SetEnvironmentVariableA("VELMORA_TEST_WIA", WiaFolder().c_str());
    App = StartInProcessAppOnTop();
  }
  static void TearDownTestSuite()
  {
    EndInProcessApp(App);
    SetWiaAvailableOverride(-1);
    SetWiaLibraryFolder(nullptr);
    ForgetInProcessStart();
  }

  static std::string& WiaFolder()
  {
    static std::string folder = MakeScratchFolder("scanner_chooser_wia");
    return folder;
  }
  static HWND Main() { return App->GetMainWindow()->GetHandle(); }

  static TVelmoraApp* App;
};

TVelmoraApp* ScannerChooserTest::App = nullptr;

TEST_F(ScannerChooserTest, TheWiaChooserHoldsTheProgramInItsModalState)
{
  scan_tests::ConfigureSource({{"Sources", "Alpha"}, {"Pages", "1"}});
  scan_tests::WriteControlFile(WiaFolder(), "Wia", {{"ChooserBox", "1"}, {"ChooseName", "Flatbed"}});
  TTwain* twain = App->GetClient()->Twain;
  twain->TwainAvailable = true;
  twain->DefaultSourceFound = true;
  // The Copy bar floats below the frame's middle, where the chooser does
  // not cover it.
  TMyDockableControlBar* bar = App->GetToolbar(CM_TOGGLE_COPY_BAR);
  const owl::TPoint where(20, 620);
  App->GetHarbor()->Move(*bar, owl::alNone, &where);
  HWND slip = ::GetAncestor(bar->GetHandle(), GA_ROOT);
  ::SetWindowPos(slip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PumpWithIdle(*App);
  ASSERT_NE(Main(), slip);
  ASSERT_TRUE(::IsWindowEnabled(slip));
  const owl::TRect r = bar->GadgetWithId(CM_ACQUIRE)->GetBounds();
  POINT scan = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(bar->GetHandle(), &scan);

  bool seen = false, frameEnabled = true, slipEnabled = true;
  TQueueMarker marker; // of this thread, whose loop the chooser runs
  std::thread user([&] {
    HWND chooser = WaitForShownDialog("WIA stand-in chooser", 10000);
    if (!chooser)
      return;
    seen = true;
    marker.PostAndWait(5000);
    frameEnabled = ::IsWindowEnabled(Main()) != FALSE;
    slipEnabled = ::IsWindowEnabled(slip) != FALSE;
    KeepScreenshot(Main(), "scanner_chooser_test_under_chooser.bmp");
    SendUserInput(LeftClickAt(scan));
    marker.PostAndWait(5000);
    PressDialogButton(chooser, IDCANCEL);
  });
  ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(CM_SELECT_SCANNER, 0), 0);
  user.join();
  PumpWithIdle(*App);
  ASSERT_TRUE(seen) << "the chooser never came";
  EXPECT_FALSE(frameEnabled);
  EXPECT_FALSE(slipEnabled) << "a floating bar takes input under the chooser";
  // The click was nobody's: no scan then, none held for afterwards.
  EXPECT_FALSE(twain->ScanRunning());
  for (const std::string& line : scan_tests::RecordLines())
    EXPECT_NE(0u, line.rfind("ENABLEDS", 0)) << "a scan started for a click under the chooser";
  EXPECT_TRUE(::IsWindowEnabled(Main()));
  EXPECT_TRUE(::IsWindowEnabled(slip));
  App->GetHarbor()->Move(*bar, owl::alTop);
  PumpWithIdle(*App);
}

} // namespace
