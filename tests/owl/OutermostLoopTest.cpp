// Work held for the outermost loop, and windows closed inside a nested loop:
// neither runs nor goes while the handler that runs the loop still works.
#include <windows.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <type_traits>
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "owl/THandlerScope.h"

namespace {

const UINT Operation = WM_APP + 1; // runs a nested pump, as a zoom or a job does
const UINT Arriving = WM_APP + 2;  // queued before the pump: held for the outermost loop
const UINT CloseTarget = WM_APP + 3;

std::string Calls;

class TTarget : public owl::TWindow {
public:
  explicit TTarget(bool* gone) : owl::TWindow(nullptr, "target"), Gone(gone) { Attr.Style = WS_POPUP; }
  ~TTarget() override { *Gone = true; }
  bool* Gone;
};

class TFrame : public owl::TFrameWindow {
public:
  TFrame() : owl::TFrameWindow(nullptr, "frame") {}
  LRESULT EvOperation(WPARAM, LPARAM)
  {
    Calls += "operation;";
    owl::TApplication::Current()->PumpWaitingMessages();
    // What the operation holds is still there after its loop.
    Calls += TargetGone && *TargetGone ? "target gone;" : "target there;";
    Calls += "operation ends;";
    return 0;
  }
  LRESULT EvArriving(WPARAM, LPARAM)
  {
    Calls += owl::TApplication::IsNested() ? "arriving nested;" : "arriving outermost;";
    owl::TApplication::Current()->RunWhenOutermost([this] {
      Calls += "held work;";
      // A loop the held work runs is nested like any other.
      ::PostMessageA(GetHandle(), CloseTarget, 0, 0);
      owl::TApplication::Current()->PumpWaitingMessages();
    });
    return 0;
  }
  LRESULT EvCloseTarget(WPARAM, LPARAM)
  {
    Calls += owl::TApplication::IsNested() ? "close nested;" : "close outermost;";
    return 0;
  }
  bool* TargetGone = nullptr;
  DECLARE_RESPONSE_TABLE(TFrame);
};
DEFINE_RESPONSE_TABLE1(TFrame, owl::TFrameWindow)
  EV_MESSAGE(Operation, EvOperation),
  EV_MESSAGE(Arriving, EvArriving),
  EV_MESSAGE(CloseTarget, EvCloseTarget),
END_RESPONSE_TABLE;

class OutermostLoopTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Calls.clear();
    Frame = new TFrame;
    App.SetMainWindow(Frame);
    ASSERT_TRUE(Frame->Create());
    App.PumpWaitingMessages();
    Calls.clear();
  }
  // The outermost loop: one message taken and dispatched, then settled.
  void RunOutermost(UINT message)
  {
    ::PostMessageA(Frame->GetHandle(), message, 0, 0);
    App.PumpWaitingMessages();
  }

  owl::TApplication App;
  TFrame* Frame = nullptr;
};

TEST_F(OutermostLoopTest, WorkHeldInANestedLoopRunsOnceTheOperationHasReturned)
{
  ::PostMessageA(Frame->GetHandle(), Operation, 0, 0);
  ::PostMessageA(Frame->GetHandle(), Arriving, 0, 0);
  App.PumpWaitingMessages();
  EXPECT_EQ("operation;arriving nested;target there;operation ends;held work;close nested;", Calls);
}

TEST_F(OutermostLoopTest, WorkAskedForByTheOutermostLoopsHandlerRunsAtOnce)
{
  RunOutermost(Arriving);
  EXPECT_EQ("arriving outermost;held work;close nested;", Calls);
}

TEST_F(OutermostLoopTest, WorkHeldByALoopThatHasEndedRunsAtTheNextPumpWithNothingQueued)
{
  {
    owl::THandlerScope handler; // as a handler that runs a loop of its own
    ::PostMessageA(Frame->GetHandle(), Arriving, 0, 0);
    App.PumpWaitingMessages();
  }
  MSG look;
  ASSERT_FALSE(::PeekMessageA(&look, nullptr, 0, 0, PM_NOREMOVE)) << "the queue is empty";
  EXPECT_EQ("arriving nested;", Calls);
  App.PumpWaitingMessages();
  EXPECT_EQ("arriving nested;held work;close nested;", Calls);
}

TEST_F(OutermostLoopTest, AWindowClosedInsideANestedLoopIsDeletedOnlyAfterTheOperation)
{
  bool gone = false;
  auto* target = new TTarget(&gone);
  ASSERT_TRUE(target->Create());
  target->SetDeleteOnClose();
  Frame->TargetGone = &gone;
  ::PostMessageA(Frame->GetHandle(), Operation, 0, 0);
  ::PostMessageA(target->GetHandle(), WM_CLOSE, 0, 0);
  App.PumpWaitingMessages();
  EXPECT_EQ("operation;target there;operation ends;", Calls);
  EXPECT_TRUE(gone) << "deleted once the outermost loop was back";
}

// The program's modal state is its disabled frame: a key pressed meanwhile
// is no command of the frame, whatever pump takes it.
TEST_F(OutermostLoopTest, TheFramesKeysAreOffWhileTheFrameIsDisabled)
{
  ACCEL accel{FVIRTKEY | FCONTROL, 'K', 1001};
  std::unique_ptr<std::remove_pointer_t<HACCEL>, decltype(&::DestroyAcceleratorTable)> table(
    ::CreateAcceleratorTableA(&accel, 1), &::DestroyAcceleratorTable);
  ASSERT_TRUE(table);
  App.SetAccelerators(table.get());
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  MSG key{};
  key.hwnd = Frame->GetHandle();
  key.message = WM_KEYDOWN;
  key.wParam = 'K';
  key.lParam = 1;
  EXPECT_TRUE(App.ProcessAppMsg(key)) << "the frame takes its key";
  ::EnableWindow(Frame->GetHandle(), FALSE);
  EXPECT_FALSE(App.ProcessAppMsg(key)) << "a key of the frame under a loop";
  ::EnableWindow(Frame->GetHandle(), TRUE);
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
  App.SetAccelerators(nullptr);
  App.PumpWaitingMessages();
}

} // namespace
