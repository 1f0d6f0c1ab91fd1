#include "document/TVelmoraTreeView.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "resources/CommandIds.h"

DEFINE_RESPONSE_TABLE1(TVelmoraTreeView, owl::TTreeWindow)
  EV_WM_KILLFOCUS,
  EV_WM_KEYDOWN,
END_RESPONSE_TABLE;

// Del is the tree's key, not the frame's: in a text field it deletes text.
// It goes to the frame as a key's command, which runs only while it is on.
void TVelmoraTreeView::EvKeyDown(UINT key, UINT, UINT)
{
  const bool modified = ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0;
  if (key != VK_DELETE || modified) {
    DefaultProcessing();
    return;
  }
  owl::TApplication* app = owl::TApplication::Current();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  if (main && main->GetHandle())
    main->SendMessage(WM_COMMAND, MAKEWPARAM(CM_DELETE_PAGE, 1), 0);
}
