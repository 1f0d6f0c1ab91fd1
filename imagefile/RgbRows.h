// Colour rows: a DIB keeps blue, green, red; JPEG and TIFF files keep red,
// green, blue.
#pragma once
#include "image/PackedDib.h"
#include <cstddef>
#include <cstdint>

// Copies width three-byte pixels, swapping the first and the third byte; the
// same copy serves both directions.
inline void SwapRedBlue(std::uint8_t* to, const std::uint8_t* from, std::size_t width)
{
  for (std::size_t x = 0; x < width; ++x) {
    to[3 * x] = from[3 * x + 2];
    to[3 * x + 1] = from[3 * x + 1];
    to[3 * x + 2] = from[3 * x];
  }
}

// What an 8-bit page's colour table holds.
enum TEightBitTable {
  GrayRampTable,     // entry i is gray level i: the indexes are the levels
  WhiteFirstTable,   // entry i is gray level 255 - i
  OtherGrayTable,    // gray levels in another order
  ColourTable        // colours
};

inline TEightBitTable EightBitTableOf(const TDibParts& page)
{
  bool ramp = true, inverse = true;
  for (int i = 0; i < page.NumColors; ++i) {
    const RGBQUAD& c = page.Colors[i];
    if (c.rgbRed != c.rgbGreen || c.rgbRed != c.rgbBlue)
      return ColourTable;
    ramp = ramp && c.rgbRed == i;
    inverse = inverse && c.rgbRed == 255 - i;
  }
  if (page.NumColors > 0 && ramp)
    return GrayRampTable;
  // Only a full table can be the inverse ramp.
  return page.NumColors == 256 && inverse ? WhiteFirstTable : OtherGrayTable;
}

// One 8-bit row through the page's table: three bytes (red, green, blue) a
// pixel, or with gray one byte, its level. Indexes beyond the table are black.
inline void LookUpRow(std::uint8_t* to, const std::uint8_t* from, std::size_t width, const TDibParts& page,
                      bool gray)
{
  for (std::size_t x = 0; x < width; ++x) {
    const RGBQUAD c = from[x] < page.NumColors ? page.Colors[from[x]] : RGBQUAD{0, 0, 0, 0};
    if (gray) {
      to[x] = c.rgbRed;
    } else {
      to[3 * x] = c.rgbRed;
      to[3 * x + 1] = c.rgbGreen;
      to[3 * x + 2] = c.rgbBlue;
    }
  }
}
