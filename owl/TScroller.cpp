/*
 * Keeps a scroll position in units within a range and mirrors it to the window's scroll bars.
 * SetRange and ScrollTo clamp the position, and ScrollTo also moves the client area by the change
 * in pixels. HScroll and VScroll turn scroll-bar codes into a new position and hand it to
 * ScrollTo.
 */
#include "owl/TScroller.h"
#include <algorithm>
#include "owl/TWindow.h"

namespace owl {

TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
  : XRange(xRange), YRange(yRange), XUnit(xUnit), YUnit(yUnit), Window(window)
{
}

void TScroller::SetUnits(int xUnit, int yUnit)
{
  XUnit = xUnit;
  YUnit = yUnit;
  SetPageSize();
}

void TScroller::SetRange(long xRange, long yRange)
{
  // Negative ranges become 0. The ScrollTo call afterwards pulls the current position back inside
  // the new range.
  XRange = std::max(0L, xRange);
  YRange = std::max(0L, yRange);
  SetSBarRange();
  ScrollTo(XPos, YPos);
}

void TScroller::SetPageSize()
{
  if (!Window || !Window->GetHandle())
    return;
  TRect r = Window->GetClientRect();
  // The page is the number of whole units that fit, less one, and at least 1: 205 pixels at 10 per
  // unit gives 206/10-1 = 19.
  if (r.Width() > 0 && XUnit > 0)
    XPage = std::max(1L, static_cast<long>((r.Width() + 1) / XUnit - 1));
  if (r.Height() > 0 && YUnit > 0)
    YPage = std::max(1L, static_cast<long>((r.Height() + 1) / YUnit - 1));
}

void TScroller::SetSBarRange()
{
  if (!Window || !Window->GetHandle())
    return;
  if (HasHScrollBar)
    ::SetScrollRange(Window->GetHandle(), SB_HORZ, 0, static_cast<int>(XRange), TRUE);
  if (HasVScrollBar)
    ::SetScrollRange(Window->GetHandle(), SB_VERT, 0, static_cast<int>(YRange), TRUE);
}

void TScroller::ScrollTo(long x, long y)
{
  const long nx = std::clamp(x, 0L, XRange);
  const long ny = std::clamp(y, 0L, YRange);
  // The contents move opposite to the change in position: going from 3 to 5 with 10-pixel units
  // scrolls by -20 pixels, and the uncovered strip is invalidated.
  if (Window && Window->GetHandle() && (nx != XPos || ny != YPos)) {
    ::ScrollWindowEx(Window->GetHandle(), static_cast<int>((XPos - nx) * XUnit),
                     static_cast<int>((YPos - ny) * YUnit), nullptr, nullptr, nullptr, nullptr,
                     SW_INVALIDATE);
  }
  XPos = nx;
  YPos = ny;
  if (Window && Window->GetHandle()) {
    if (HasHScrollBar)
      ::SetScrollPos(Window->GetHandle(), SB_HORZ, static_cast<int>(XPos), TRUE);
    if (HasVScrollBar)
      ::SetScrollPos(Window->GetHandle(), SB_VERT, static_cast<int>(YPos), TRUE);
  }
}

namespace {
long NewPosition(UINT code, int thumb, long pos, long line, long page, long range)
{
  switch (code) {
  case SB_LINEUP: return pos - line;
  case SB_LINEDOWN: return pos + line;
  case SB_PAGEUP: return pos - page;
  case SB_PAGEDOWN: return pos + page;
  case SB_TOP: return 0;
  case SB_BOTTOM: return range;
  case SB_THUMBPOSITION:
  case SB_THUMBTRACK: return thumb;
  default: return pos;
  }
}
} // namespace

void TScroller::HScroll(UINT code, int thumbPos)
{
  ScrollTo(NewPosition(code, thumbPos, XPos, XLine, XPage, XRange), YPos);
}

void TScroller::VScroll(UINT code, int thumbPos)
{
  ScrollTo(XPos, NewPosition(code, thumbPos, YPos, YLine, YPage, YRange));
}

} // namespace owl
