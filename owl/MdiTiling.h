// Where Window > Tile puts the document windows: plain numbers in, places
// out, no window calls.
#pragma once
#include <vector>
#include "owl/Geometry.h"

namespace owl {

// The places of count windows tiled over a client area of width x height,
// in the order the windows are taken (top of the Z order first), as the
// system's MDI tiling lays them out: trunc(sqrt(count)) rows in count / rows
// columns, the last column taking the windows left over; horizontal swaps
// rows and columns. Empty for no window or no area.
std::vector<TRect> MdiTileRects(int count, int width, int height, bool horizontal);

} // namespace owl
