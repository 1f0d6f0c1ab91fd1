/*
 * A gadget window that follows its slip and harbour. It lays its gadgets out vertically on left
 * and right edges and reports a changed desired size to its slip after each gadget layout. A press
 * on an empty spot starts a drag, which counts as a move only past the system drag distance. On
 * release, the drop point decides, through the harbour, whether the bar docks on a frame edge or
 * floats there.
 */
#include "owl/TDockableControlBar.h"
#include <cstdlib>
#include "owl/TDockingSlip.h"
#include "owl/THarbor.h"

namespace owl {

TDockableControlBar::TDockableControlBar(TWindow* parent, TDirection direction, HFONT font, TModule* module)
  : TGadgetWindow(parent, direction, font, module)
{
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

void TDockableControlBar::GetWindowClass(WNDCLASSA& wc)
{
  TGadgetWindow::GetWindowClass(wc);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
}

TAbsLocation TDockableControlBar::GetLocation() const
{
  return Slip ? Slip->GetLocation() : alNone;
}

void TDockableControlBar::Layout(TAbsLocation location, const TSize& size)
{
  // Left and right slips stack the gadgets vertically; top, bottom and floating bars lay them out
  // horizontally.
  SetDirection(location == alLeft || location == alRight ? Vertical : Horizontal);
  // Only a floating bar is sized here, and only for a positive size; docked bars are sized by
  // their slip's layout.
  if (HWindow && size.cx > 0 && size.cy > 0 && location == alNone)
    ::SetWindowPos(HWindow, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutGadgets();
}

void TDockableControlBar::SetupWindow()
{
  TGadgetWindow::SetupWindow();
  if (!Slip)
    return;
  HWND slip = Slip->GetSlipWindow().GetHandle();
  // A bar made before being docked is moved under the slip's window, then the slip is told to
  // place it.
  if (slip && ::GetParent(HWindow) != slip)
    ::SetParent(HWindow, slip);
  Slip->DockableResized(*this);
}

void TDockableControlBar::Insert(TGadget* gadget, TGadget* sibling)
{
  TGadgetWindow::Insert(gadget, sibling);
}

void TDockableControlBar::LayoutGadgets()
{
  // Guards against re-entry, because DockableResized can lay the bar out again while this layout
  // is running.
  if (Laying)
    return;
  Laying = true;
  TGadgetWindow::LayoutGadgets();
  // A bar that needs another size tells its slip, which places it again.
  if (HWindow && Slip) {
    TSize want;
    GetDesiredSize(want);
    // Reporting only on a change stops a slip layout that resizes the bar from setting off endless
    // reports.
    if (want != LastWanted) {
      LastWanted = want;
      Slip->DockableResized(*this);
    }
  }
  Laying = false;
}

void TDockableControlBar::Paint(HDC dc, bool erase, TRect& rect)
{
  TGadgetWindow::Paint(dc, erase, rect);
}

void TDockableControlBar::EvLButtonDown(UINT modKeys, const TPoint& point)
{
  TGadget* g = Capture ? Capture : GadgetFromPoint(point);
  // Enabled gadgets, those wanting the mouse and a gadget holding the capture get the press; a
  // disabled gadget's spot drags the bar.
  if (g && (g->GetEnabled() || g->GetWantMouse())) {
    TGadgetWindow::EvLButtonDown(modKeys, point);
    return;
  }
  // An empty spot or the grip: the bar itself is dragged.
  Dragging = true;
  Moved = false;
  POINT p = point;
  ::ClientToScreen(HWindow, &p);
  DragStart = p;
  ::SetCapture(HWindow);
}

void TDockableControlBar::EvMouseMove(UINT modKeys, const TPoint& point)
{
  if (!Dragging) {
    TGadgetWindow::EvMouseMove(modKeys, point);
    return;
  }
  POINT p = point;
  ::ClientToScreen(HWindow, &p);
  // Example: if SM_CXDRAG is 4, a 5-pixel move marks the drag as real, while smaller moves leave
  // Moved false and the release does nothing.
  if (std::abs(p.x - DragStart.x) > ::GetSystemMetrics(SM_CXDRAG)
      || std::abs(p.y - DragStart.y) > ::GetSystemMetrics(SM_CYDRAG))
    Moved = true;
}

void TDockableControlBar::EvLButtonUp(UINT modKeys, const TPoint& point)
{
  if (!Dragging) {
    TGadgetWindow::EvLButtonUp(modKeys, point);
    return;
  }
  Dragging = false;
  ::ReleaseCapture();
  // A click without movement only ends the capture.
  if (!Moved)
    return;
  POINT p = point;
  ::ClientToScreen(HWindow, &p);
  DropAt(p);
}

// Near an inner edge of the frame's client area the bar docks there; anywhere
// else it floats with its top left at the point.
void TDockableControlBar::DropAt(const TPoint& screen)
{
  if (!Harbor)
    return;
  TDecoratedMDIFrame& frame = Harbor->GetFrame();
  RECT area;
  ::GetClientRect(frame.GetHandle(), &area);
  ::MapWindowPoints(frame.GetHandle(), nullptr, reinterpret_cast<POINT*>(&area), 2);
  // The docking band is one caption height wide inside each edge of the frame's client area.
  const int zone = ::GetSystemMetrics(SM_CYCAPTION);
  TAbsLocation edge = alNone;
  if (::PtInRect(&area, screen)) {
    // The edges are tested top, bottom, left, right, so a corner point docks at the top or bottom.
    if (screen.y - area.top < zone)
      edge = alTop;
    else if (area.bottom - screen.y < zone)
      edge = alBottom;
    else if (screen.x - area.left < zone)
      edge = alLeft;
    else if (area.right - screen.x < zone)
      edge = alRight;
  }
  const TPoint at = screen;
  Harbor->Move(*this, edge, &at);
}

DEFINE_RESPONSE_TABLE1(TDockableControlBar, TGadgetWindow)
  EV_WM_LBUTTONDOWN,
  // The second press of a double click is a press here too (a gadget's or the grip's).
  OWL_MOUSE_ENTRY(WM_LBUTTONDBLCLK, EvLButtonDown),
  EV_WM_LBUTTONUP,
  EV_WM_MOUSEMOVE,
END_RESPONSE_TABLE;

} // namespace owl
