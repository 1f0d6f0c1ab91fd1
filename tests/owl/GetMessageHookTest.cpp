// The thread's message hook: a message any loop takes off the queue is
// offered to the filter first; one it consumes reaches that loop as WM_NULL.
#include <windows.h>
#include <gtest/gtest.h>
#include <vector>
#include "owl/TGetMessageHook.h"

namespace {

const UINT Notice = WM_APP + 1; // the filter's own message
const UINT Other = WM_APP + 2;  // anyone else's

std::vector<UINT>* Seen = nullptr; // what the window procedure got

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (Seen && (message == Notice || message == Other || message == WM_NULL))
    Seen->push_back(message);
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// A loop that knows nothing of the filter, as a dialog's or a box's does.
void ForeignLoop()
{
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    ::DispatchMessageA(&msg);
}

class GetMessageHookTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "VelmoraHookTestWindow";
    ::RegisterClassA(&wc);
    Window = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance,
                               nullptr);
    ASSERT_NE(nullptr, Window);
    ForeignLoop(); // whatever the creation left
    Seen = &Dispatched;
  }
  void TearDown() override
  {
    Seen = nullptr;
    ::DestroyWindow(Window);
  }

  HWND Window = nullptr;
  std::vector<UINT> Dispatched;
};

TEST_F(GetMessageHookTest, AForeignLoopHandsOnAConsumedMessageAsNull)
{
  std::vector<UINT> offered;
  owl::TGetMessageHook hook;
  ASSERT_TRUE(hook.Install([&](MSG& msg) {
    if (msg.hwnd != Window)
      return false;
    offered.push_back(msg.message);
    return msg.message == Notice;
  }));
  ::PostMessageA(Window, Notice, 0, 0);
  ::PostMessageA(Window, Other, 0, 0);
  // A look that leaves the message in the queue offers nothing.
  MSG look;
  ASSERT_TRUE(::PeekMessageA(&look, Window, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(offered.empty());
  ForeignLoop();
  EXPECT_EQ((std::vector<UINT>{Notice, Other}), offered);
  EXPECT_EQ((std::vector<UINT>{WM_NULL, Other}), Dispatched);

  hook.Remove();
  EXPECT_FALSE(hook.Installed());
  ::PostMessageA(Window, Notice, 0, 0);
  ForeignLoop();
  EXPECT_EQ(2u, offered.size()) << "offered after the hook was removed";
}

TEST_F(GetMessageHookTest, OneHookAThreadAndItsFilterIsNotReenteredByItsOwnLoop)
{
  owl::TGetMessageHook first;
  owl::TGetMessageHook second;
  int offers = 0;
  int nestedOffers = 0;
  ASSERT_TRUE(first.Install([&](MSG& msg) {
    if (msg.hwnd != Window)
      return false;
    ++offers;
    if (msg.message == Notice) {
      // The filter runs a loop of its own (a box): what it takes is not
      // offered to the filter meanwhile.
      const int before = offers;
      ::PostMessageA(Window, Other, 0, 0);
      ForeignLoop();
      nestedOffers = offers - before;
      return true;
    }
    return false;
  }));
  EXPECT_FALSE(second.Install([](MSG&) { return true; })) << "a second hook on the thread";
  EXPECT_FALSE(second.Installed());
  ::PostMessageA(Window, Notice, 0, 0);
  ForeignLoop();
  EXPECT_EQ(1, offers);
  EXPECT_EQ(0, nestedOffers);
  EXPECT_EQ((std::vector<UINT>{Other, WM_NULL}), Dispatched);
  // Offered again once the filter has returned.
  ::PostMessageA(Window, Other, 0, 0);
  ForeignLoop();
  EXPECT_EQ(2, offers);
  first.Remove();
  EXPECT_TRUE(second.Install([](MSG&) { return false; })) << "the thread's hook was removed";
}

TEST_F(GetMessageHookTest, AFilterThatEndsItsHookAndStartsAnotherOffersTheNewOneItsLoop)
{
  owl::TGetMessageHook hook;
  std::vector<UINT> renewed;
  std::function<bool(MSG&)> second = [&](MSG& msg) {
    if (msg.hwnd == Window)
      renewed.push_back(msg.message);
    return false;
  };
  ASSERT_TRUE(hook.Install([&](MSG& msg) {
    if (msg.hwnd != Window || msg.message != Notice)
      return false;
    // The session ends inside its filter and a new one begins, whose loop
    // then runs (a scan's end, then the next scan's box).
    hook.Remove();
    EXPECT_TRUE(hook.Install(second));
    ::PostMessageA(Window, Other, 0, 0);
    ForeignLoop();
    return true;
  }));
  ::PostMessageA(Window, Notice, 0, 0);
  ForeignLoop();
  EXPECT_EQ((std::vector<UINT>{Other}), renewed);
  EXPECT_TRUE(hook.Installed());
  // And still offered after the first filter returned.
  ::PostMessageA(Window, Other, 0, 0);
  ForeignLoop();
  EXPECT_EQ((std::vector<UINT>{Other, Other}), renewed);
}

TEST_F(GetMessageHookTest, AFilterThatDestroysItsHookLeavesNoHook)
{
  auto* hook = new owl::TGetMessageHook;
  int offers = 0;
  ASSERT_TRUE(hook->Install([&](MSG& msg) {
    if (msg.hwnd != Window)
      return false;
    ++offers;
    delete hook; // its owner ended inside the filter
    hook = nullptr;
    return true;
  }));
  ::PostMessageA(Window, Notice, 0, 0);
  ::PostMessageA(Window, Other, 0, 0);
  ForeignLoop();
  EXPECT_EQ(1, offers);
  EXPECT_EQ((std::vector<UINT>{WM_NULL, Other}), Dispatched);
  owl::TGetMessageHook next;
  EXPECT_TRUE(next.Install([](MSG&) { return false; }));
}

} // namespace
