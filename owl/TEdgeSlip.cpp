#include "owl/TEdgeSlip.h"
#include <algorithm>
#include "owl/TDockableControlBar.h"

namespace owl {

namespace {
// Shown as far as the harbour goes: while a bar's window is being made, or
// its parents are hidden, the window itself does not say so yet.
bool Shown(TWindow& w)
{
  return w.GetHandle() && (w.Attr.Style & WS_VISIBLE);
}
} // namespace

TEdgeSlip::TEdgeSlip(TDecoratedMDIFrame& frame, TAbsLocation location)
  : TWindow(&frame), Frame(frame), Location(location)
{
  Attr.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; // shown when it holds a bar
}

void TEdgeSlip::GetWindowClass(WNDCLASSA& wc)
{
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
}

void TEdgeSlip::SetupWindow()
{
  TWindow::SetupWindow();
  for (TDockableControlBar* bar : Bars)
    if (bar->GetHandle())
      ::SetParent(bar->GetHandle(), HWindow);
}

void TEdgeSlip::DockableInsert(TDockableControlBar& bar, const TPoint* where)
{
  Bars.erase(std::remove(Bars.begin(), Bars.end(), &bar), Bars.end());
  bar.SetDirection(Across() ? TGadgetWindow::Horizontal : TGadgetWindow::Vertical);
  int offset = 0;
  if (where) {
    POINT p = *where;
    if (HWindow)
      ::ScreenToClient(HWindow, &p);
    offset = std::max(0, static_cast<int>(Across() ? p.x : p.y));
    bar.SetDockOffset(offset);
    auto at = std::find_if(Bars.begin(), Bars.end(),
                           [offset](TDockableControlBar* b) { return b->GetDockOffset() > offset; });
    Bars.insert(at, &bar);
  } else {
    bar.SetDockOffset(0);
    Bars.push_back(&bar);
  }
  bar.SetSlip(this);
  if (bar.GetHandle() && HWindow) {
    ::SetParent(bar.GetHandle(), HWindow);
    ::ShowWindow(bar.GetHandle(), SW_SHOWNA);
  }
  Changed();
}

void TEdgeSlip::DockableRemoved(TDockableControlBar& bar)
{
  Bars.erase(std::remove(Bars.begin(), Bars.end(), &bar), Bars.end());
  Changed();
}

void TEdgeSlip::DockableResized(TDockableControlBar&)
{
  Changed();
}

void TEdgeSlip::Changed()
{
  // Placing the bars sizes them, and a sized bar may report again.
  if (!HWindow || Changing)
    return;
  Changing = true;
  bool any = false;
  for (TDockableControlBar* bar : Bars)
    any = any || Shown(*bar);
  ::ShowWindow(HWindow, any ? SW_SHOWNA : SW_HIDE);
  Frame.LayoutDecorations();
  const TRect r = GetClientRect();
  Layout(Across() ? r.Width() : r.Height(), true);
  Changing = false;
}

int TEdgeSlip::ComputeThickness(int length)
{
  return Layout(length, false);
}

// Rows along the edge: a bar goes at its offset, or after the one before it,
// and to a new row when the row is full.
int TEdgeSlip::Layout(int length, bool place)
{
  int rowStart = 0, rowThickness = 0, pos = 0;
  for (TDockableControlBar* bar : Bars) {
    if (!Shown(*bar))
      continue;
    TSize s;
    bar->GetDesiredSize(s);
    const int along = Across() ? s.cx : s.cy, thick = Across() ? s.cy : s.cx;
    int at = std::max(pos, bar->GetDockOffset());
    if (at + along > length && pos > 0) {
      rowStart += rowThickness;
      rowThickness = 0;
      at = 0;
    }
    if (place) {
      if (Across())
        ::SetWindowPos(bar->GetHandle(), nullptr, at, rowStart, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      else
        ::SetWindowPos(bar->GetHandle(), nullptr, rowStart, at, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    pos = at + along;
    rowThickness = std::max(rowThickness, thick);
  }
  return rowStart + rowThickness;
}

void TEdgeSlip::EvSize(UINT, const TSize& size)
{
  DefaultProcessing();
  Layout(Across() ? size.cx : size.cy, true);
}

DEFINE_RESPONSE_TABLE1(TEdgeSlip, TWindow)
  EV_WM_SIZE,
END_RESPONSE_TABLE;

} // namespace owl
