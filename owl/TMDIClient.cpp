#include "owl/TMDIClient.h"
#include "owl/TMDIChild.h"

namespace owl {

TMDIClient::TMDIClient(TModule* module) : TWindow(nullptr, nullptr, module)
{
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL;
  Attr.ExStyle = WS_EX_CLIENTEDGE;
  Attr.X = Attr.Y = 0;
  Attr.W = Attr.H = 0;
}

HWND TMDIClient::PerformCreate()
{
  CLIENTCREATESTRUCT ccs{};
  ccs.hWindowMenu = WindowMenu;
  ccs.idFirstChild = FirstChildId;
  HWND parent = Parent ? Parent->GetHandle() : nullptr;
  return ::CreateWindowExA(Attr.ExStyle, "MDICLIENT", nullptr, Attr.Style, Attr.X, Attr.Y,
                           Attr.W, Attr.H, parent, reinterpret_cast<HMENU>(Attr.Id),
                           ::GetModuleHandleA(nullptr), &ccs);
}

HWND TMDIClient::GetActiveMDIChildHandle() const
{
  return HWindow ? reinterpret_cast<HWND>(::SendMessageA(HWindow, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

TMDIChild* TMDIClient::GetActiveMDIChild() const
{
  return dynamic_cast<TMDIChild*>(GetWindowPtr(GetActiveMDIChildHandle()));
}

} // namespace owl
