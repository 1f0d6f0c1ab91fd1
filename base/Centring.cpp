/*
 * Computes the top left corner that centres one screen rectangle over another, and moves a window
 * there without changing its size.
 */
#include "base/Centring.h"

POINT CenteredOrigin(const RECT& parent, const RECT& self)
{
  LONG pw = parent.right - parent.left, ph = parent.bottom - parent.top;
  LONG sw = self.right - self.left, sh = self.bottom - self.top;
  POINT p;
  // Example: a parent from 100 to 900 and a dialog 300 wide give x = 100 + (800 - 300) / 2 = 350.
  p.x = parent.left + (pw - sw) / 2;
  p.y = parent.top + (ph - sh) / 2;
  return p;
}

void CenterOverParent(HWND window, HWND parent)
{
  // Null handles or a failed rectangle read leave the window where it is.
  if (!window || !parent)
    return;
  RECT pr, sr;
  if (!::GetWindowRect(parent, &pr) || !::GetWindowRect(window, &sr))
    return;
  POINT p = CenteredOrigin(pr, sr);
  ::SetWindowPos(window, nullptr, p.x, p.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}
