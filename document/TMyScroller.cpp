/*
 * Sets the scroller's page sizes from the window's client area and makes each scroll-bar thumb
 * proportional to the visible part. The constructor starts with units of 1, zero ranges and auto
 * mode. SetPageSize does the work, one axis at a time, through SetBarPage.
 */
#include "document/TMyScroller.h"
#include <algorithm>
#include "owl/TWindow.h"

TMyScroller::TMyScroller(owl::TWindow* window) : owl::TScroller(window, 1, 1, 0, 0)
{
  AutoMode = true;
}

namespace {
// Sets only the bar's page. Without a proportional thumb, SIF_DISABLENOSCROLL greys the bar rather
// than hiding it, and a negative page is raised to 0 before it becomes a UINT.
void SetBarPage(HWND wnd, int bar, long page, bool proportional)
{
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_PAGE | (proportional ? 0 : SIF_DISABLENOSCROLL);
  si.nPage = static_cast<UINT>(std::max(0L, page));
  // Drawn with the window's frame, which the caller invalidates.
  ::SetScrollInfo(wnd, bar, &si, FALSE);
}
} // namespace

void TMyScroller::SetPageSize()
{
  // Before the window exists there is no client rect to measure.
  if (!Window || !Window->GetHandle())
    return;
  const owl::TRect r = Window->GetClientRect();
  const int cw = r.Width(), ch = r.Height();
  if (cw != 0 && XUnit > 0) {
    // The page is one unit less than what fits, so a page step keeps one unit in view. For
    // example, cw 501 with XUnit 10 gives 502 / 10 - 1 = 49, and the result is never below 1.
    XPage = std::max(1L, static_cast<long>((cw + 1) / XUnit - 1));
    const bool proportional = XTotalUnits && cw < XTotalUnits;
    // The product is taken in long long so that large totals do not overflow int before the
    // division.
    const long page = proportional ? static_cast<long>(static_cast<long long>(cw) * (XTotalUnits - XRange) / XTotalUnits) : XUnit;
    SetBarPage(Window->GetHandle(), SB_HORZ, page, proportional);
  }
  if (ch != 0 && YUnit > 0) {
    YPage = std::max(1L, static_cast<long>((ch + 1) / YUnit - 1));
    const bool proportional = YTotalUnits && ch < YTotalUnits;
    const long page = proportional ? static_cast<long>(static_cast<long long>(ch) * (YTotalUnits - YRange) / YTotalUnits) : YUnit;
    SetBarPage(Window->GetHandle(), SB_VERT, page, proportional);
  }
}
