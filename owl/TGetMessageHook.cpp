#include "owl/TGetMessageHook.h"

namespace owl {

namespace {
// The thread's installed hook; one at a time.
thread_local TGetMessageHook* ThreadHook = nullptr;
}

TGetMessageHook::~TGetMessageHook()
{
  Remove();
}

bool TGetMessageHook::Install(TFilter filter)
{
  Filter = std::move(filter);
  if (Hook)
    return true;
  if (ThreadHook)
    return false;
  Hook = ::SetWindowsHookExA(WH_GETMESSAGE, Proc, nullptr, ::GetCurrentThreadId());
  if (Hook)
    ThreadHook = this;
  return Hook != nullptr;
}

void TGetMessageHook::Remove()
{
  if (!Hook)
    return;
  ::UnhookWindowsHookEx(Hook);
  Hook = nullptr;
  // A filter that removed its hook is over: a hook installed afresh from
  // inside it (a new session) is offered the messages of the loops it runs.
  Filtering = false;
  if (ThreadHook == this)
    ThreadHook = nullptr;
}

LRESULT CALLBACK TGetMessageHook::Proc(int code, WPARAM wParam, LPARAM lParam)
{
  // Only a message taken off the queue: a look that leaves it there would
  // otherwise have it handled twice. A filter that runs messages of its own
  // is not offered them meanwhile.
  TGetMessageHook* hook = ThreadHook;
  if (code == HC_ACTION && wParam == PM_REMOVE && hook && hook->Filter && !hook->Filtering) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    TFilter filter = hook->Filter; // the filter may remove the hook
    hook->Filtering = true;
    const bool consumed = filter(*msg);
    // The filter may have removed the hook, or ended its owner: only a hook
    // still installed is touched.
    if (ThreadHook == hook)
      hook->Filtering = false;
    if (consumed) {
      msg->message = WM_NULL;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace owl
