// Point, size and rectangle over the Win32 records, as the window code uses them.
#pragma once
#include <windows.h>

namespace owl {

// Derives from POINT, so a TPoint passes where a POINT or POINT* is expected.
class TPoint : public POINT {
public:
  TPoint() { x = y = 0; }
  TPoint(int px, int py) { x = px; y = py; }
  TPoint(const POINT& p) { x = p.x; y = p.y; }
  TPoint OffsetBy(int dx, int dy) const { return TPoint(x + dx, y + dy); }
  bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const TPoint& o) const { return !(*this == o); }
};

class TSize : public SIZE {
public:
  TSize() { cx = cy = 0; }
  TSize(int w, int h) { cx = w; cy = h; }
  TSize(const SIZE& s) { cx = s.cx; cy = s.cy; }
  bool operator==(const TSize& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const TSize& o) const { return !(*this == o); }
};

class TRect : public RECT {
public:
  TRect() { left = top = right = bottom = 0; }
  TRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  TRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
  // Right and bottom are origin plus extent: (10, 20) with 30 x 40 gives (10, 20, 40, 60).
  TRect(const TPoint& origin, const TSize& extent)
  { left = origin.x; top = origin.y; right = origin.x + extent.cx; bottom = origin.y + extent.cy; }

  // Width and Height are negative for a rectangle whose edges are swapped, until Normalize puts
  // them in order.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  TSize Size() const { return TSize(Width(), Height()); }
  TPoint TopLeft() const { return TPoint(left, top); }
  TPoint BottomRight() const { return TPoint(right, bottom); }
  // A zero or negative width or height counts as empty.
  bool IsEmpty() const { return left >= right || top >= bottom; }
  // Left and top edges are inside and right and bottom are outside, so (0, 0, 10, 10) holds (9, 9)
  // but not (10, 0).
  bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  TRect OffsetBy(int dx, int dy) const { return TRect(left + dx, top + dy, right + dx, bottom + dy); }
  // Swaps each pair of edges that is out of order, so (10, 0, 0, 10) becomes (0, 0, 10, 10);
  // returns itself for chaining.
  TRect& Normalize()
  {
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
    return *this;
  }
  bool operator==(const TRect& o) const
  { return left == o.left && top == o.top && right == o.right && bottom == o.bottom; }
  bool operator!=(const TRect& o) const { return !(*this == o); }
};

} // namespace owl
