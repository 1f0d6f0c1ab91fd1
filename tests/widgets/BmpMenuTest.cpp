// The owner-drawn menus with a real open menu: typed mnemonics.
#include <windows.h>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>
#include "widgets/TBmpMenuDecoratedMDIFrame.h"
#include "owl/TApplication.h"
#include "owl/ResponseTable.h"
#include "owl/TMDIClient.h"
#include "tests/support/MenuDriver.h"

namespace {

// Apple and Avocado share the mnemonic A; Banana is the only entry with B.
constexpr UINT CmAppleId = 9001, CmAvocadoId = 9002, CmBananaId = 9003;

// Handles the three commands (an unhandled command's entry is grayed) and
// notes which ran.
class TRecordingFrame : public TBmpMenuDecoratedMDIFrame {
public:
  explicit TRecordingFrame(owl::TMDIClient& client) : TBmpMenuDecoratedMDIFrame("mnemonics", 0, client, true)
  {
    // A fixed position and size keep the frame on screen, where the open menu and typed keys can
    // reach it.
    Attr.X = 40;
    Attr.Y = 40;
    Attr.W = 400;
    Attr.H = 300;
  }
  void CmApple() { Commands.push_back(CmAppleId); }
  void CmAvocado() { Commands.push_back(CmAvocadoId); }
  void CmBanana() { Commands.push_back(CmBananaId); }
  // Commands in the order their handlers ran; the test expects exactly one.
  std::vector<UINT> Commands;
  DECLARE_RESPONSE_TABLE(TRecordingFrame);
};
DEFINE_RESPONSE_TABLE1(TRecordingFrame, TBmpMenuDecoratedMDIFrame)
  EV_COMMAND(CmAppleId, CmApple),
  EV_COMMAND(CmAvocadoId, CmAvocado),
  EV_COMMAND(CmBananaId, CmBanana),
END_RESPONSE_TABLE;

// A test case: the key typed into the open menu, and the command it must run.
struct TTyped {
  char Key;
  UINT Runs;
};
// Lets gtest print a case readably in failure messages.
void PrintTo(const TTyped& t, std::ostream* os) { *os << "'" << t.Key << "' runs " << t.Runs; }

class BmpMenuMnemonicTest : public ::testing::TestWithParam<TTyped> {
protected:
  void SetUp() override
  {
    auto* client = new owl::TMDIClient;
    Frame = new TRecordingFrame(*client);
    App.SetMainWindow(Frame);
    ASSERT_TRUE(Frame->Create());
    // The popup is built after Create and put on a new bar, so the frame's owner-drawing decorates
    // these entries.
    Fruit = ::CreatePopupMenu();
    ::AppendMenuA(Fruit, MF_STRING, CmAppleId, "&Apple");
    ::AppendMenuA(Fruit, MF_STRING, CmAvocadoId, "&Avocado\tCtrl+V");
    ::AppendMenuA(Fruit, MF_STRING, CmBananaId, "&Banana");
    HMENU bar = ::CreateMenu();
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(Fruit), "&Fruit");
    ASSERT_TRUE(Frame->SetMenu(bar));
    Frame->ShowWindow(SW_SHOW);
    Frame->UpdateWindow();
  }
  // Drains the queue without waiting; the test's loop does the waiting.
  void Pump()
  {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }

  owl::TApplication App{"mnemonics"};
  TRecordingFrame* Frame = nullptr;
  HMENU Fruit = nullptr;
};

TEST_P(BmpMenuMnemonicTest, ATypedMnemonicRunsTheLowestEntryThatHasIt)
{
  const TTyped typed = GetParam();
  HWND frame = Frame->GetHandle();
  bool sent = false;
  // The bar's own entry opens by its mnemonic too (Alt+F): its text is the
  // engine's now, as the popup's entries are.
  const bool ran = testing_support::RunInOpenMenu(frame, 'f', [&] {
    // The guard sends the key once, even if the callback runs again while the menu is open.
    if (!sent) {
      testing_support::TypeMenuChar(frame, typed.Key);
      sent = true;
    }
    return false; // the typed key closes the menu
  });
  EXPECT_TRUE(ran) << "the menu did not open, or did not close on the typed key";
  const DWORD until = ::GetTickCount() + 5000;
  // The signed difference keeps the 5-second deadline right across a tick-count wraparound.
  while (Frame->Commands.empty() && static_cast<LONG>(::GetTickCount() - until) < 0) {
    Pump();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  // One more pass catches a second command, so a duplicate run fails the comparison.
  Pump();
  EXPECT_EQ(std::vector<UINT>{typed.Runs}, Frame->Commands);
}

// Upper-case 'A' checks that a mnemonic matches either case; the generator gives each case an
// alphanumeric name, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Keys, BmpMenuMnemonicTest,
                         ::testing::Values(TTyped{'a', CmAvocadoId}, TTyped{'A', CmAvocadoId}, TTyped{'b', CmBananaId}),
                         [](const ::testing::TestParamInfo<TTyped>& info) {
                           return std::string(info.param.Key == 'A' ? "UpperA" : info.param.Key == 'a' ? "LowerA" : "B");
                         });

} // namespace
