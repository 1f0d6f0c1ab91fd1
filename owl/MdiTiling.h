// Where Window > Tile and Window > Cascade put the document windows: plain
// numbers in, places out, no window calls.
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

// The places of count windows cascaded over a client area of width x height,
// in the same order (top of the Z order first), as the system's MDI cascade
// lays them out: the bottom window at the top left, each one above it spacing
// further right and down, all of one size, height / (3 * spacing) steps short
// of the area, starting again at the top left after that many steps. A row
// of icons takes iconRows off the bottom when what is left is at least one
// step. Empty for no window or no area.
std::vector<TRect> MdiCascadeRects(int count, int width, int height, int spacing, int iconRows);

} // namespace owl
