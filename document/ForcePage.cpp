/*
 * Works out the top-left part of a page image that fits one sheet's printable area at the print
 * zoom, one side at a time.
 */
#include "document/ForcePage.h"

namespace {

int FittingSide(int side, float usablePixels, int zoom)
{
  if (zoom <= 0)
    zoom = 100;
  // Side 3000 at zoom 100 on 8 usable inches at 300 dpi (2400 pixels) prints 3000, which is at
  // least 2400, so the side is cut to 2400*100/100 = 2400.
  const long long printed = static_cast<long long>(side) * zoom / 100;
  if (static_cast<float>(printed) >= usablePixels)
    return static_cast<int>(usablePixels * 100 / static_cast<float>(zoom));
  return side;
}

} // namespace

RECT ForcePageSelection(int width, int height, int dpi, float usableWidthInches, float usableHeightInches,
                        int zoom)
{
  const float uw = usableWidthInches * static_cast<float>(dpi);
  const float uh = usableHeightInches * static_cast<float>(dpi);
  return RECT{0, 0, FittingSide(width, uw, zoom), FittingSide(height, uh, zoom)};
}
