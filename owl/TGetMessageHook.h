// A WH_GETMESSAGE hook on the calling thread: every message that any loop
// of the thread takes off its queue (ours, a dialog's, a menu's, a message
// box's) is first offered to the filter; one the filter consumes reaches
// that loop as WM_NULL.
#pragma once
#include <functional>
#include <windows.h>

namespace owl {

class TGetMessageHook {
public:
  // True when the filter consumed the message.
  using TFilter = std::function<bool(MSG&)>;
  TGetMessageHook() = default;
  ~TGetMessageHook();
  TGetMessageHook(const TGetMessageHook&) = delete;
  TGetMessageHook& operator=(const TGetMessageHook&) = delete;

  // Hooks the thread (again: the filter is replaced); false when the
  // system refused the hook.
  bool Install(TFilter filter);
  // Unhooks; safe from inside the filter.
  void Remove();
  bool Installed() const { return Hook != nullptr; }

private:
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam);
  TFilter Filter;
  HHOOK Hook = nullptr;
  bool Filtering = false;
};

} // namespace owl
