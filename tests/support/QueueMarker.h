// Tells when a thread's message loop has handled what was posted to it: a
// mark posted behind those messages comes out of the queue after them.
#pragma once
#include <windows.h>
#include <atomic>
#include "tests/support/TestSupport.h"

namespace testing_support {

// A message-only window of the thread that makes it, the thread whose queue
// is marked. Post() may be called from any thread; the mark is seen once
// that thread's loop has dispatched it, and so everything posted to the
// thread's windows before it.
class TQueueMarker {
public:
  TQueueMarker()
  {
    static const ATOM registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &TQueueMarker::Proc;
      wc.hInstance = ::GetModuleHandleA(nullptr);
      wc.lpszClassName = "Velmora.Test.QueueMarker";
      return ::RegisterClassA(&wc);
    }();
    Window = ::CreateWindowExA(0, MAKEINTATOM(registered), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(Window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TQueueMarker()
  {
    if (Window)
      ::DestroyWindow(Window);
  }
  TQueueMarker(const TQueueMarker&) = delete;
  TQueueMarker& operator=(const TQueueMarker&) = delete;

  // Posts a mark and waits up to ms until the loop has dispatched it; false
  // when it did not.
  bool PostAndWait(DWORD ms)
  {
    const LONG mark = ++Posted;
    if (!Window || !::PostMessageA(Window, Mark, static_cast<WPARAM>(mark), 0))
      return false;
    return WaitUntil([&] { return Seen.load() >= mark; }, ms);
  }

private:
  static const UINT Mark = WM_APP + 0x2A;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
  {
    if (message == Mark)
      if (auto* self = reinterpret_cast<TQueueMarker*>(::GetWindowLongPtrA(window, GWLP_USERDATA)))
        self->Seen = static_cast<LONG>(wParam);
    return ::DefWindowProcA(window, message, wParam, lParam);
  }

  HWND Window = nullptr;
  std::atomic<LONG> Posted{0};
  std::atomic<LONG> Seen{0};
};

} // namespace testing_support
