// The pixel work of the image operations, row by row and without windows:
// bottom-up rows, each padded to a multiple of 4 bytes.
#pragma once
#include <windows.h>
#include <cstddef>

// Gray level of a colour pixel, in integers: the weights add up to 1000, so
// a pixel that is already gray keeps its level.
inline BYTE GrayLevel(BYTE blue, BYTE green, BYTE red)
{
  return static_cast<BYTE>((299u * red + 587u * green + 114u * blue) / 1000u);
}

// Every byte complemented, fill bytes included.
void InvertBytes(BYTE* bytes, std::size_t count);
// Rows a and b exchanged through buffer (stride bytes each).
void SwapRows(BYTE* a, BYTE* b, BYTE* buffer, int stride);
// Pixels of one row left to right reversed; depths other than 1, 8 and 24 stay.
void MirrorRow(BYTE* row, int width, int bitsPerPixel);

// The 8-bit row of gray levels of a 24-bit row; may run in place (dst at or
// before src): each pixel is read before its level is written.
void GrayRow(const BYTE* src, BYTE* dst, int width, int dstStride);

// The levels of the 256 indices of an 8-bit page: each table entry's gray
// (entries past the table are black).
void PaletteLevels(const RGBQUAD* colors, int count, BYTE levels[256]);

// The black-and-white rule, the one every kernel keeps: a level above
// BlackWhiteLight is white, one up to BlackWhiteDark black, and one between
// white where its column and its row are both even or both odd (a
// checkerboard, so a middle gray stays a middle gray).
constexpr int BlackWhiteLight = 170;
constexpr int BlackWhiteDark = 85;
constexpr bool BlackWhiteAt(int level, int x, int row)
{
  return level > BlackWhiteLight || (level > BlackWhiteDark && (x & 1) == (row & 1));
}

// The indices of an 8-bit page made ready for BlackWhiteRow once per page:
// the bit each index gives at each place of an output byte, on even and on
// odd rows; and whether the levels are the indices themselves (or their
// complement), which lets whole runs of pixels be compared at once.
struct TBlackWhiteIndices {
  BYTE Bits[2][8][256];
  BYTE Levels[256];
  // Bit i of each: index i's level is above BlackWhiteLight (Light) or above
  // BlackWhiteDark (Middle).
  BYTE Light[32];
  BYTE Middle[32];
  bool Direct;
  BYTE Flip; // 0, or 0xFF when the level is 255 - index
};
void PrepareBlackWhite(const BYTE levels[256], TBlackWhiteIndices& indices);

// The 1-bit row r of a 24-bit row (indices null) or an 8-bit row by
// BlackWhiteAt; the bits past the width are white. May run in place like GrayRow.
void BlackWhiteRow(const BYTE* src, BYTE* dst, int width, int row, const TBlackWhiteIndices* indices,
                   int dstStride);

// One quarter turn (90 clockwise, 180, 270) of an image of 1, 4, 8, 16, 24
// or 32 bits: result rows [y0, y1) of width resultWidth. A turn of 1 or
// 4-bit pixels by 90 or 270 counts in rows' worth of pixels instead: calls
// for [0, h) and [h, height) (any h) together make the whole result, and a
// call for 20 rows turns about 20 rows' worth: the tiles (128 x 128 pixels
// at 4 bits, 256 x 256 at 1 bit) that start in its share.
struct TQuarterTurn {
  const BYTE* Src = nullptr;
  int SrcStride = 0;
  int Width = 0;   // source
  int Height = 0;  // source
  int Bits = 0;
  int Degrees = 90;
  BYTE* Dst = nullptr;
  int DstStride = 0;
};
bool IsQuarterTurn(int degrees);
void TurnRows(const TQuarterTurn& turn, int y0, int y1);
