// The program's own application object in the test's process, as the app
// tests hold it: made once per suite (or per start, for a test of what a
// start reads) from velmora.exe's command line without arguments, on the
// settings of a first start and with no scanner button's launch.
#pragma once
#include <windows.h>
#include "app/TVelmoraApp.h"
#include "base/SettingsStore.h"
#include "document/TVelmoraClient.h"
#include "owl/TFrameWindow.h"
#include "scan/StillImage.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

// A start that no scanner button launched.
inline int NoStillImageLaunch(TScanDevice*) { return 0; }

// Before the application object is made: the program's settings emptied but
// for the version they are of and the scanner chooser asked for at each
// scan, and the start not a scanner button's.
inline void PrepareInProcessStart()
{
  DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
  WriteSettingString("General", "Version", "2.00");
  WriteSettingInt("General", "AskForScanner", 1);
  SetStillImageDecoder(NoStillImageLaunch);
}

// The drawing colour the program reads at its start.
inline void StoreDrawingColour(COLORREF colour)
{
  WriteSettingInt("Draw", "ColorRed", GetRValue(colour));
  WriteSettingInt("Draw", "ColorGreen", GetGValue(colour));
  WriteSettingInt("Draw", "ColorBlue", GetBValue(colour));
}

// After the suite: the launch decoded as the program decodes it, and the
// settings gone.
inline void ForgetInProcessStart()
{
  SetStillImageDecoder(nullptr);
  DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
}

// The application object as velmora.exe makes it when started without
// arguments, its windows made; its waiting messages are the caller's to pump.
inline TVelmoraApp* StartInProcessApp()
{
  static char name[] = "velmora.exe";
  static char* argv[] = {name, nullptr};
  auto* app = new TVelmoraApp(1, argv);
  app->InitInstance();
  return app;
}

// Asks the object as the program's close asks it, while its main window is
// there (the questions about pages in no file are the caller's to answer),
// then deletes it; app is null afterwards.
inline void EndInProcessApp(TVelmoraApp*& app)
{
  if (app && app->GetMainWindow() && app->GetMainWindow()->GetHandle())
    app->CanClose();
  delete app;
  app = nullptr;
}

// The waiting messages handled, then one idle pass as the program's loop
// makes when its queue is empty: the bars and the panel follow in it.
inline void PumpWithIdle(TVelmoraApp& app)
{
  app.PumpWaitingMessages();
  app.IdleAction(0);
}

// Every document window destroyed, the waiting messages handled after each:
// the next test starts without one.
inline void CloseEveryDocument(TVelmoraApp& app)
{
  HWND client = app.GetClient()->GetHandle();
  while (HWND child = ::GetWindow(client, GW_CHILD)) {
    ::SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    PumpWithIdle(app);
  }
  PumpWithIdle(app);
}

// The main window restored and above every other, at 900 x 700 in the
// screen's top left corner: what it draws is on the screen.
inline void ShowOnTop(TVelmoraApp& app)
{
  HWND main = app.GetMainWindow()->GetHandle();
  ::ShowWindow(main, SW_RESTORE);
  ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 900, 700, SWP_SHOWWINDOW);
}

// The application object made as StartInProcessApp makes it, for a suite
// that reads the screen: its waiting messages pumped, its main window shown
// on top, pumped again.
inline TVelmoraApp* StartInProcessAppOnTop()
{
  TVelmoraApp* app = StartInProcessApp();
  PumpWithIdle(*app);
  ShowOnTop(*app);
  PumpWithIdle(*app);
  return app;
}

} // namespace testing_support
