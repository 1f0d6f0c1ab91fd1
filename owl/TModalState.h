// The program's modal state around a loop that disables none of our windows
// itself (a print job, a library's own dialog whose owner is unknown): the
// top-level window of the given one, the main window when none is given, is
// disabled for the object's life, and with the frame its floating bars. A
// window already disabled by an outer loop is left to that loop.
#pragma once
#include <windows.h>
#include "owl/Handles.h"

namespace owl {

class TModalState {
public:
  explicit TModalState(HWND window = nullptr);
  TModalState(const TModalState&) = delete;
  TModalState& operator=(const TModalState&) = delete;

private:
  static HWND TopLevel(HWND window);
  TWindowDisabler Disabled;
};

} // namespace owl
