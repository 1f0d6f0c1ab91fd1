#include "owl/TMDIClient.h"
#include "owl/TMDIChild.h"
#include "owl/MdiTiling.h"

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

bool TMDIClient::WindowsToArrange(UINT how, std::vector<HWND>& windows, bool& icons, RECT& area)
{
  icons = false;
  windows.clear();
  if (!HWindow)
    return false;
  if (HWND maximized = GetActiveMDIChildHandle(); maximized && ::IsZoomed(maximized))
    ::SendMessageA(HWindow, WM_MDIRESTORE, reinterpret_cast<WPARAM>(maximized), 0);
  for (HWND child = ::GetWindow(HWindow, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child) || ::GetWindow(child, GW_OWNER))
      continue;
    if (::IsIconic(child)) {
      icons = true;
      continue;
    }
    if ((how & MDITILE_SKIPDISABLED) && !::IsWindowEnabled(child))
      continue;
    windows.push_back(child);
  }
  ::GetClientRect(HWindow, &area);
  return !windows.empty() || icons;
}

// The system moves the windows one at a time, and after each move draws
// what it uncovered of all the others: their frames, scroll bars and page
// trees again and again before they move themselves (under Wine a scroll
// bar drawn costs as much as a whole page). Moved here without that erase,
// each window is drawn once, from the queue, when all are in place.
void TMDIClient::MoveWindows(const std::vector<HWND>& windows, const std::vector<TRect>& places, bool icons)
{
  // With drawing off, a move neither clips nor draws the windows still to
  // move: under Wine each visible move costs work across all of them. (The
  // windows count as hidden meanwhile, so they are gathered before.)
  ::SendMessageA(HWindow, WM_SETREDRAW, FALSE, 0);
  for (std::size_t i = 0; i < places.size() && i < windows.size(); ++i) {
    UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOREDRAW | SWP_DEFERERASE;
    if (!(::GetWindowLongPtrA(windows[i], GWL_STYLE) & WS_SIZEBOX))
      flags |= SWP_NOSIZE;
    const TRect& r = places[i];
    ::SetWindowPos(windows[i], nullptr, r.left, r.top, r.Width(), r.Height(), flags);
  }
  if (icons)
    ::ArrangeIconicWindows(HWindow);
  ::SendMessageA(HWindow, WM_SETREDRAW, TRUE, 0);
  ::RedrawWindow(HWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TMDIClient::TileChildren(UINT how)
{
  std::vector<HWND> windows;
  bool icons = false;
  RECT area;
  if (!WindowsToArrange(how, windows, icons, area))
    return;
  // A row of icons along the bottom keeps its place.
  if (icons) {
    const int y = area.bottom - 2 * ::GetSystemMetrics(SM_CYICONSPACING) - ::GetSystemMetrics(SM_CYICON);
    if (y - ::GetSystemMetrics(SM_CYICON) >= area.top)
      area.bottom = y;
  }
  MoveWindows(windows,
              MdiTileRects(static_cast<int>(windows.size()), area.right, area.bottom, (how & MDITILE_HORIZONTAL) != 0),
              icons);
}

void TMDIClient::CascadeChildren(UINT how)
{
  std::vector<HWND> windows;
  bool icons = false;
  RECT area;
  if (!WindowsToArrange(how, windows, icons, area))
    return;
  // One step: a caption and a frame.
  const int spacing = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) - 1;
  const int iconRows = icons ? ::GetSystemMetrics(SM_CYICONSPACING) + ::GetSystemMetrics(SM_CYICON) : 0;
  MoveWindows(windows, MdiCascadeRects(static_cast<int>(windows.size()), area.right, area.bottom, spacing, iconRows),
              icons);
}

LRESULT TMDIClient::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_MDITILE && HWindow) {
    TileChildren(static_cast<UINT>(wParam));
    return TRUE;
  }
  if (msg == WM_MDICASCADE && HWindow) {
    CascadeChildren(static_cast<UINT>(wParam));
    return TRUE;
  }
  return TWindow::DefWindowProc(msg, wParam, lParam);
}

} // namespace owl
