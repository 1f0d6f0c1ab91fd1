/*
 * Computes MDI tile and cascade places from counts and sizes alone.
 */
#include "owl/MdiTiling.h"
#include <cmath>
#include <utility>

namespace owl {

std::vector<TRect> MdiTileRects(int count, int width, int height, bool horizontal)
{
  std::vector<TRect> places;
  if (count <= 0 || width <= 0 || height <= 0)
    return places;
  // Example: 5 windows over 300 x 200 give 2 rows and 2 columns of 150 x 100.
  int rows = static_cast<int>(std::sqrt(static_cast<double>(count)));
  int columns = count / rows;
  if (horizontal)
    std::swap(rows, columns);
  const int xSize = width / columns;
  int ySize = height / rows;
  int x = 0;
  for (int c = 1; c <= columns && static_cast<int>(places.size()) < count; ++c) {
    if (c == columns) {
      // The last column takes what is left, here 3 windows of height 66.
      rows = count - static_cast<int>(places.size());
      ySize = height / rows;
    }
    int y = 0;
    for (int r = 1; r <= rows && static_cast<int>(places.size()) < count; ++r) {
      places.emplace_back(x, y, x + xSize, y + ySize);
      y += ySize;
    }
    x += xSize;
  }
  return places;
}

std::vector<TRect> MdiCascadeRects(int count, int width, int height, int spacing, int iconRows)
{
  std::vector<TRect> places;
  if (count <= 0 || width <= 0 || height <= 0 || spacing <= 0)
    return places;
  if (height - iconRows >= spacing)
    height -= iconRows;
  // Example: height 300 and spacing 20 give 5 steps, and windows 100 smaller than the area each
  // way.
  const int steps = height / (3 * spacing);
  const int w = width - steps * spacing, h = height - steps * spacing;
  for (int i = 0; i < count; ++i) {
    // The last window gets offset 0 and earlier ones step out, wrapping after steps + 1 places; 3
    // windows get offsets 40, 20, 0.
    const int at = spacing * ((count - 1 - i) % (steps + 1));
    places.emplace_back(at, at, at + w, at + h);
  }
  return places;
}

} // namespace owl
