// The documents' side of the program in the test's own process, made once
// per test suite and kept for the whole test program: an application object,
// the English language library, a settings record, the MDI client and an
// MDI frame around it, shown at 900 x 700 with its messages pumped.
#pragma once
#include <windows.h>
#include "document/TVelmoraClient.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "tests/support/LanguageLibrary.h"

namespace testing_support {

struct TInProcessClient {
  owl::TApplication* App = nullptr;
  owl::TModule* Strings = nullptr;
  TPropertyStruct* Settings = nullptr;
  TVelmoraClient* Client = nullptr;
  owl::TMDIFrame* Frame = nullptr;

  // Hands the parts to a suite's own pointers.
  void Into(owl::TApplication*& app, owl::TModule*& strings, TPropertyStruct*& settings, TVelmoraClient*& client,
            owl::TMDIFrame*& frame) const
  {
    app = App;
    strings = Strings;
    settings = Settings;
    client = Client;
    frame = Frame;
  }
};

// menuBar, when given, becomes the frame's menu. The frame has no window
// when it could not be made (check Frame->GetHandle()).
inline TInProcessClient StartInProcessClient(const char* appName, const char* frameTitle,
                                             const TPropertyStruct& settings, HMENU menuBar = nullptr)
{
  TInProcessClient c;
  c.App = new owl::TApplication(appName);
  c.Strings = EnglishLanguageLibrary();
  c.Settings = new TPropertyStruct(settings);
  c.Client = new TVelmoraClient(c.Strings, c.Settings, "En");
  c.Frame = new owl::TMDIFrame(frameTitle, 0, *c.Client);
  if (menuBar)
    c.Frame->SetMenu(menuBar);
  c.App->SetMainWindow(c.Frame);
  if (!c.Frame->Create())
    return c;
  c.Frame->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER);
  c.Frame->ShowWindow(SW_SHOW);
  c.App->PumpWaitingMessages();
  return c;
}

} // namespace testing_support
