/*
 * Paints a status-bar page button. The base class draws the button, and only when there is no
 * glyph is a black triangle added at its centre.
 */
#include "document/TPageArrowGadget.h"

TPageArrowGadget::TPageArrowGadget(int glyphResId, int commandId, TDirection direction)
  : owl::TButtonGadget(glyphResId, commandId), Direction(direction)
{
}

void TPageArrowGadget::Paint(HDC dc)
{
  owl::TButtonGadget::Paint(dc);
  if (HasGlyph())
    return;
  const owl::TRect& r = GetBounds();
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // A negative d flips the triangle. For PointsLeft, d = -3 puts the base at cx + 3 and the apex
  // at cx - 3.
  const int d = Direction == PointsLeft ? -3 : 3;
  POINT tri[3] = {{cx - d, cy - 5}, {cx + d, cy}, {cx - d, cy + 5}};
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
  ::Polygon(dc, tri, 3);
  ::SelectObject(dc, oldBrush);
}
