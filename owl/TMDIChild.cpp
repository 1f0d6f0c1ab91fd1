#include "owl/TMDIChild.h"
#include "owl/TMDIClient.h"
#include "owl/TMDIFrame.h"

namespace owl {

TMDIChild::TMDIChild(TMDIClient& parent, const char* title, TWindow* clientWnd, bool shrink,
                     TModule* module)
  : TFrameWindow(&parent, title, clientWnd, shrink, module)
{
  Attr.Style = WS_CHILD | WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VISIBLE;
  Attr.ExStyle = WS_EX_MDICHILD;
  Attr.X = Attr.Y = Attr.W = Attr.H = CW_USEDEFAULT;
}

void TMDIChild::GetWindowClass(WNDCLASSA& wc)
{
  TFrameWindow::GetWindowClass(wc);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
}

HWND TMDIChild::PerformCreate()
{
  // WS_EX_MDICHILD makes CreateWindowEx go through the client as WM_MDICREATE does.
  HWND parent = Parent ? Parent->GetHandle() : nullptr;
  return ::CreateWindowExA(Attr.ExStyle, GetClassName(), Title.c_str(), Attr.Style,
                           Attr.X, Attr.Y, Attr.W, Attr.H, parent, nullptr,
                           ::GetModuleHandleA(nullptr), Attr.Param);
}

LRESULT TMDIChild::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  return ::DefMDIChildProcA(HWindow, msg, wParam, lParam);
}

void TMDIChild::Destroy(int)
{
  if (HWindow && Parent && Parent->GetHandle())
    ::SendMessageA(Parent->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(HWindow), 0);
}

HWND TMDIChild::GetCommandTarget()
{
  HWND focus = ::GetFocus();
  if (focus && ::IsChild(HWindow, focus))
    return focus;
  return ClientWnd ? ClientWnd->GetHandle() : nullptr;
}

LRESULT TMDIChild::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  const LRESULT result = TFrameWindow::WindowProc(msg, wParam, lParam);
  // Over a maximized document the system shows its title in the frame's
  // caption, but Wine takes that title when the window is maximized, which
  // for a new window (and the next one after a close) is before it is
  // active: the caption would name the document active until then, or
  // none. Once this window is the active one, or takes a new title, the
  // frame sets its caption again.
  const bool activated = msg == WM_MDIACTIVATE && reinterpret_cast<HWND>(lParam) == HWindow;
  const bool renamed = msg == WM_SETTEXT;
  if (activated || renamed)
    if (auto* frame = dynamic_cast<TMDIFrame*>(Parent ? Parent->GetParent() : nullptr))
      frame->UpdateCaption();
  return result;
}

} // namespace owl
