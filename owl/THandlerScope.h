// Counts the window procedures of ours running on this thread. More than
// one means a handler runs inside a nested loop (a box, a dialog, a menu, a
// pump) or under a message another handler sent.
#pragma once

namespace owl {

class THandlerScope {
public:
  THandlerScope() { ++Depth(); }
  ~THandlerScope() { --Depth(); }
  THandlerScope(const THandlerScope&) = delete;
  THandlerScope& operator=(const THandlerScope&) = delete;

  static int& Depth()
  {
    thread_local int depth = 0;
    return depth;
  }
};

} // namespace owl
