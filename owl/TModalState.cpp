/*
 * Disables the root window of the given window, or of the main window, for the object's life
 * through a TWindowDisabler.
 */
#include "owl/TModalState.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"

namespace owl {

TModalState::TModalState(HWND window) : Disabled(TopLevel(window))
{
}

HWND TModalState::TopLevel(HWND window)
{
  if (!window) {
    TApplication* app = TApplication::Current();
    TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
    window = main ? main->GetHandle() : nullptr;
  }
  // A handle that names no live window is passed on as it is.
  HWND top = window && ::IsWindow(window) ? ::GetAncestor(window, GA_ROOT) : nullptr;
  return top ? top : window;
}

} // namespace owl
