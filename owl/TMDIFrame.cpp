#include "owl/TMDIFrame.h"
#include "owl/TMDIClient.h"
#include "owl/TModule.h"

namespace owl {

TMDIFrame::TMDIFrame(const char* title, UINT menuResId, TMDIClient& clientWnd, TModule* module)
  : TFrameWindow(nullptr, title, &clientWnd, false, module), MenuResId(menuResId)
{
}

TMDIClient* TMDIFrame::GetClientWindow() const
{
  return static_cast<TMDIClient*>(ClientWnd);
}

LRESULT TMDIFrame::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  HWND client = ClientWnd ? ClientWnd->GetHandle() : nullptr;
  return ::DefFrameProcA(HWindow, client, msg, wParam, lParam);
}

namespace {

// Whether the window and its parents up to the client are shown (whatever
// the frame is).
bool ShownInClient(HWND window, HWND client)
{
  for (HWND w = window; w && w != client; w = ::GetParent(w))
    if (!(::GetWindowLongPtrA(w, GWL_STYLE) & WS_VISIBLE))
      return false;
  return true;
}

} // namespace

HWND TMDIFrame::GetCommandTarget()
{
  TMDIClient* client = GetClientWindow();
  HWND clientHandle = client ? client->GetHandle() : nullptr;
  // A hidden document window (one that works unseen, as a copy's) takes
  // none of the frame's commands, even when the system keeps it active for
  // want of another: the commands and their enablers act as without it.
  HWND focus = ::GetFocus();
  if (focus && clientHandle && ::IsChild(clientHandle, focus) && ShownInClient(focus, clientHandle))
    return focus;
  // With the focus outside the documents (in a bar, a panel of the frame, on
  // the frame, or nowhere) the commands still belong to the active document
  // window: the focus window's own chain would answer none of them, and a
  // bar's control ids would be taken for the frame's commands.
  HWND active = client ? client->GetActiveMDIChildHandle() : nullptr;
  if (active && ShownInClient(active, clientHandle)) {
    if (auto* child = dynamic_cast<TFrameWindow*>(GetWindowPtr(active)))
      if (HWND target = child->GetCommandTarget())
        return target;
    return active;
  }
  return clientHandle;
}

namespace {

// The class library's MDI commands: cascade, tile, tile horizontally, arrange icons.
bool IsMdiCommand(UINT id)
{
  return id >= 24361 && id <= 24364;
}

HMENU FindWindowMenu(HMENU bar)
{
  const int count = bar ? ::GetMenuItemCount(bar) : 0;
  for (int i = count - 1; i >= 0; --i) {
    HMENU popup = ::GetSubMenu(bar, i);
    const int items = popup ? ::GetMenuItemCount(popup) : 0;
    for (int j = 0; j < items; ++j)
      if (IsMdiCommand(::GetMenuItemID(popup, j)))
        return popup;
  }
  return nullptr;
}

} // namespace

void TMDIFrame::SetupWindow()
{
  // Before the client window is made: it takes the menu at its creation.
  if (TMDIClient* client = GetClientWindow())
    client->SetWindowMenu(FindWindowMenu(MenuHandle ? MenuHandle : GetMenu()));
  TFrameWindow::SetupWindow();
}

void TMDIFrame::UpdateCaption()
{
  // DefFrameProc keeps the text as the frame's title and appends the active
  // document's title when that window is maximized.
  if (HWindow)
    ::SetWindowTextA(HWindow, Title.c_str());
}

// DefFrameProc sizes the client itself.
void TMDIFrame::EvSize(UINT, const TSize&)
{
  DefaultProcessing();
}

DEFINE_RESPONSE_TABLE1(TMDIFrame, TFrameWindow)
  EV_WM_SIZE,
END_RESPONSE_TABLE;

} // namespace owl
