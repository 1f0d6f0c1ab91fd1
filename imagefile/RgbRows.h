// Colour rows: a DIB keeps blue, green, red; JPEG and TIFF files keep red,
// green, blue.
#pragma once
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
