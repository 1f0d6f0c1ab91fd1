// Base of the suites that drive real document windows in the test's own
// process: the program's client side, made once by the suite (see
// InProcessClient.h) and reached through these pointers; after each test
// every document window is closed, and the test must leave as many global
// blocks alive as it found. Suite is the deriving suite itself, so that each
// suite has pointers of its own.
#pragma once
#include <windows.h>
#include "document/TVelmoraClient.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "tests/support/InProcessClient.h"
#include "tests/support/TBlockCountingTest.h"

namespace testing_support {

template <class Suite>
class TDocumentClientTest : public TBlockCountingTest {
protected:
  // For the suite's SetUpTestSuite; then ASSERT_TRUE(Frame->GetHandle()).
  static void StartClient(const char* appName, const char* frameTitle, HMENU menuBar = nullptr)
  {
    StartInProcessClient(appName, frameTitle, TPropertyStruct{}, menuBar).Into(App, Strings, Settings, Client, Frame);
  }

  void TearDown() override
  {
    CloseDocumentWindows();
    TBlockCountingTest::TearDown();
  }

  // Destroys the client's windows one by one, each with its messages.
  static void CloseDocumentWindows()
  {
    for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child;
         child = ::GetWindow(Client->GetHandle(), GW_CHILD)) {
      ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      Pump();
    }
    Pump();
  }

  static void Pump() { App->PumpWaitingMessages(); }

  static inline owl::TApplication* App = nullptr;
  static inline owl::TModule* Strings = nullptr;
  static inline TPropertyStruct* Settings = nullptr;
  static inline TVelmoraClient* Client = nullptr;
  static inline owl::TMDIFrame* Frame = nullptr;
};

} // namespace testing_support
