// Scrolls a window's contents in units: keeps the position and the range,
// sets the window's scroll bars and answers their messages.
#pragma once
#include <windows.h>

namespace owl {

class TWindow;

class TScroller {
public:
  TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);
  virtual ~TScroller() = default;
  TScroller(const TScroller&) = delete;
  TScroller& operator=(const TScroller&) = delete;

  void SetWindow(TWindow* window) { Window = window; }
  TWindow* GetWindow() const { return Window; }
  virtual void SetUnits(int xUnit, int yUnit);
  virtual void SetRange(long xRange, long yRange);
  void SetTotalRangeOfUnits(long xTotal, long yTotal) { XTotalUnits = xTotal; YTotalUnits = yTotal; }
  // Recomputes the page size of the bars from the window's client size.
  virtual void SetPageSize();
  virtual void SetSBarRange();
  // Scrolls to a position (clamped to the range), moving the window's contents.
  virtual void ScrollTo(long x, long y);
  void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
  // WM_HSCROLL / WM_VSCROLL of the window.
  virtual void HScroll(UINT code, int thumbPos);
  virtual void VScroll(UINT code, int thumbPos);

  long XPos = 0, YPos = 0;
  long XRange = 0, YRange = 0;
  long XTotalUnits = 0, YTotalUnits = 0;
  int XUnit = 1, YUnit = 1;
  int XLine = 1, YLine = 1;
  long XPage = 1, YPage = 1;
  bool AutoMode = true;
  bool HasHScrollBar = true, HasVScrollBar = true;

protected:
  TWindow* Window;
};

} // namespace owl
