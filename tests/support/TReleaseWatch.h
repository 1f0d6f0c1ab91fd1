// Tells when a thread's loops have taken a mouse button's release from the
// queue: one that comes out of the queue (a message hook sees it), and one
// that lands on a disabled window or on no window and goes no further. For
// such a click the system only sends the window under the pointer
// WM_SETCURSOR with hit test HTERROR or HTNOWHERE, naming the message.
#pragma once
#include <windows.h>
#include <atomic>
#include <functional>
#include <utility>
#include "tests/support/TestSupport.h"

namespace testing_support {

// Watches the thread that makes it; one watch at a time.
class TReleaseWatch {
public:
  // onTaken, when given, runs on the watched thread as each release is taken.
  explicit TReleaseWatch(std::function<void()> onTaken = nullptr) : OnTaken(std::move(onTaken))
  {
    Current() = this;
    Taking = ::SetWindowsHookExA(WH_GETMESSAGE, &TReleaseWatch::TakingProc, nullptr, ::GetCurrentThreadId());
    Eating = ::SetWindowsHookExA(WH_CALLWNDPROC, &TReleaseWatch::EatingProc, nullptr, ::GetCurrentThreadId());
  }
  ~TReleaseWatch()
  {
    if (Taking)
      ::UnhookWindowsHookEx(Taking);
    if (Eating)
      ::UnhookWindowsHookEx(Eating);
    Current() = nullptr;
  }
  TReleaseWatch(const TReleaseWatch&) = delete;
  TReleaseWatch& operator=(const TReleaseWatch&) = delete;

  bool Watching() const { return Taking && Eating; }
  // The releases taken so far; may be asked from any thread.
  int Taken() const { return Count.load(); }
  // Waits up to ms until count releases were taken, running between (on the
  // watched thread, its pump) between looks; false when they were not.
  bool WaitForTaken(int count, DWORD ms, const std::function<void()>& between = nullptr) const
  {
    return WaitUntil([&] { return Count.load() >= count; }, ms, between);
  }

private:
  static TReleaseWatch*& Current()
  {
    static TReleaseWatch* current = nullptr;
    return current;
  }
  static bool IsRelease(UINT message)
  {
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
  }
  static void SeeRelease()
  {
    if (TReleaseWatch* self = Current()) {
      if (self->OnTaken)
        self->OnTaken();
      ++self->Count;
    }
  }

  static LRESULT CALLBACK TakingProc(int code, WPARAM wParam, LPARAM lParam)
  {
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && IsRelease(m->message))
      SeeRelease();
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static LRESULT CALLBACK EatingProc(int code, WPARAM wParam, LPARAM lParam)
  {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The system's own WM_SETCURSOR names the window it goes to; the ones
    // DefWindowProc passes on to the parents name the child.
    if (code == HC_ACTION && m->message == WM_SETCURSOR && reinterpret_cast<HWND>(m->wParam) == m->hwnd) {
      const short hit = static_cast<short>(LOWORD(m->lParam));
      if ((hit == HTERROR || hit == HTNOWHERE) && IsRelease(HIWORD(m->lParam)))
        SeeRelease();
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  std::function<void()> OnTaken;
  HHOOK Taking = nullptr;
  HHOOK Eating = nullptr;
  std::atomic<int> Count{0};
};

} // namespace testing_support
