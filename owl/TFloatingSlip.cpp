/*
 * Hosts a floating dockable bar in a captioned tool window whose client area keeps the bar's size.
 * The constructor registers the slip with the bar. SetupWindow moves the bar's window inside the
 * slip, and each insert or bar resize refits the slip through FitToBar. Closing the slip,
 * double-clicking its caption, or ending a drag near an edge hands the bar to the harbor.
 */
#include "owl/TFloatingSlip.h"
#include "owl/TDockableControlBar.h"
#include "owl/THarbor.h"

namespace owl {

TFloatingSlip::TFloatingSlip(TDecoratedMDIFrame& frame, THarbor& harbor, TDockableControlBar& bar,
                             const TPoint& where)
  : TWindow(&frame, bar.GetCaption()), Frame(frame), Harbor(harbor), Bar(&bar)
{
  Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  Attr.ExStyle = WS_EX_TOOLWINDOW;
  Attr.X = where.x;
  Attr.Y = where.y;
  // This is only a placeholder size; FitToBar sets the real one once the window exists.
  Attr.W = 100;
  Attr.H = 40;
  bar.SetSlip(this);
}

void TFloatingSlip::GetWindowClass(WNDCLASSA& wc)
{
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
}

void TFloatingSlip::SetupWindow()
{
  TWindow::SetupWindow();
  // Floated while a modal loop holds the frame: it takes no input either.
  if (Frame.GetHandle() && !::IsWindowEnabled(Frame.GetHandle()))
    ::EnableWindow(HWindow, FALSE);
  // The bar's window is put at the slip's client origin and shown without taking activation.
  if (Bar && Bar->GetHandle()) {
    ::SetParent(Bar->GetHandle(), HWindow);
    ::SetWindowPos(Bar->GetHandle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(Bar->GetHandle(), SW_SHOWNA);
  }
  FitToBar();
}

void TFloatingSlip::FitToBar()
{
  if (!HWindow || !Bar)
    return;
  TSize s;
  Bar->GetDesiredSize(s);
  // AdjustWindowRectEx grows the bar's size by the caption and borders of the slip's current
  // styles, so the client area matches the bar exactly.
  RECT r = {0, 0, s.cx, s.cy};
  ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtrA(HWindow, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrA(HWindow, GWL_EXSTYLE)));
  ::SetWindowPos(HWindow, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (Bar->GetHandle())
    ::SetWindowPos(Bar->GetHandle(), nullptr, 0, 0, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFloatingSlip::DockableInsert(TDockableControlBar& bar, const TPoint* where)
{
  Bar = &bar;
  bar.SetSlip(this);
  // A floating bar is always laid out in a row.
  bar.SetDirection(TGadgetWindow::Horizontal);
  if (where && HWindow)
    ::SetWindowPos(HWindow, nullptr, where->x, where->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitToBar();
}

void TFloatingSlip::DockableRemoved(TDockableControlBar& bar)
{
  // Only the bar it holds is forgotten; a call for another bar changes nothing.
  if (Bar == &bar)
    Bar = nullptr;
}

void TFloatingSlip::DockableResized(TDockableControlBar&)
{
  FitToBar();
}

TAbsLocation TFloatingSlip::DropEdge() const
{
  // Near an inner edge of the frame's client area: within a bar's height.
  RECT frame;
  ::GetClientRect(Frame.GetHandle(), &frame);
  ::MapWindowPoints(Frame.GetHandle(), nullptr, reinterpret_cast<POINT*>(&frame), 2);
  const TRect me = GetWindowRect();
  const int zone = ::GetSystemMetrics(SM_CYCAPTION);
  POINT center = {(me.left + me.right) / 2, (me.top + me.bottom) / 2};
  if (!::PtInRect(&frame, center) && !::PtInRect(&frame, me.TopLeft()))
    return alNone;
  // Edges are tested in the order top, bottom, left, right, so a slip near a corner docks at the
  // top or bottom. The differences are signed, so a slip poking above the frame still counts as
  // near the top.
  if (me.top - frame.top < zone)
    return alTop;
  if (frame.bottom - me.bottom < zone)
    return alBottom;
  if (me.left - frame.left < zone)
    return alLeft;
  if (frame.right - me.right < zone)
    return alRight;
  return alNone;
}

LRESULT TFloatingSlip::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  switch (msg) {
  case WM_CLOSE:
    if (Bar)
      Harbor.Remove(*Bar);
    // Returning 0 keeps the message from TWindow::WindowProc, so closing hands the bar to the
    // harbor instead of taking the default close path.
    return 0;
  case WM_NCLBUTTONDBLCLK:
    // A double click on the title docks the bar at the top.
    if (wParam == HTCAPTION && Bar) {
      Harbor.Move(*Bar, alTop, nullptr);
      return 0;
    }
    break;
  case WM_EXITSIZEMOVE:
    if (Bar) {
      const TAbsLocation edge = DropEdge();
      if (edge != alNone) {
        const TPoint at = GetWindowRect().TopLeft();
        Harbor.Move(*Bar, edge, &at);
        return 0;
      }
    }
    break;
  default:
    break;
  }
  return TWindow::WindowProc(msg, wParam, lParam);
}

} // namespace owl
