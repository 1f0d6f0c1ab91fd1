#include "imagefile/ImageOperations.h"
#include <algorithm>
#include <cstring>

void InvertBytes(BYTE* bytes, std::size_t count)
{
  std::size_t i = 0;
  // Eight bytes at a time: the page rows are large.
  for (; i + 8 <= count; i += 8) {
    unsigned long long v;
    std::memcpy(&v, bytes + i, 8);
    v = ~v;
    std::memcpy(bytes + i, &v, 8);
  }
  for (; i < count; ++i)
    bytes[i] = static_cast<BYTE>(~bytes[i]);
}

void SwapRows(BYTE* a, BYTE* b, BYTE* buffer, int stride)
{
  const std::size_t n = static_cast<std::size_t>(stride);
  std::memcpy(buffer, a, n);
  std::memcpy(a, b, n);
  std::memcpy(b, buffer, n);
}

void MirrorRow(BYTE* row, int width, int bitsPerPixel)
{
  switch (bitsPerPixel) {
  case 1:
    for (int i = 0, j = width - 1; i < j; ++i, --j) {
      const BYTE mi = static_cast<BYTE>(0x80 >> (i & 7)), mj = static_cast<BYTE>(0x80 >> (j & 7));
      const bool bi = (row[i >> 3] & mi) != 0, bj = (row[j >> 3] & mj) != 0;
      if (bi == bj)
        continue;
      row[i >> 3] = static_cast<BYTE>(row[i >> 3] ^ mi);
      row[j >> 3] = static_cast<BYTE>(row[j >> 3] ^ mj);
    }
    break;
  case 8:
    std::reverse(row, row + width);
    break;
  case 24:
    for (int i = 0, j = width - 1; i < j; ++i, --j)
      std::swap_ranges(row + 3 * i, row + 3 * i + 3, row + 3 * j);
    break;
  default:
    break;
  }
}

void GrayRow(const BYTE* src, BYTE* dst, int width, int dstStride)
{
  for (int x = 0; x < width; ++x) {
    const BYTE level = GrayLevel(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
    dst[x] = level;
  }
  for (int x = width; x < dstStride; ++x)
    dst[x] = 0;
}

void PaletteLevels(const RGBQUAD* colors, int count, BYTE levels[256])
{
  for (int i = 0; i < 256; ++i)
    levels[i] = colors && i < count ? GrayLevel(colors[i].rgbBlue, colors[i].rgbGreen, colors[i].rgbRed) : 0;
}

void BlackWhiteRow(const BYTE* src, BYTE* dst, int width, int row, const BYTE* levels, int dstStride)
{
  const int bytes = (width + 7) / 8;
  for (int k = 0; k < bytes; ++k) {
    BYTE out = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const int x = 8 * k + bit;
      bool white = true; // past the width
      if (x < width) {
        const int level = levels ? levels[src[x]] : GrayLevel(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
        white = level > 170 || (level > 85 && (x & 1) == (row & 1));
      }
      if (white)
        out = static_cast<BYTE>(out | (0x80 >> bit));
    }
    dst[k] = out;
  }
  for (int k = bytes; k < dstStride; ++k)
    dst[k] = 0;
}

bool IsQuarterTurn(int degrees)
{
  return degrees == 90 || degrees == 180 || degrees == 270;
}

namespace {

// Source pixel of result pixel (x, y), in bottom-up row numbers on both sides:
// a quarter turn clockwise on screen is the same mapping on bottom-up rows.
inline void SourceOf(const TQuarterTurn& t, int x, int y, int& sx, int& sy)
{
  switch (t.Degrees) {
  case 90: sx = t.Width - 1 - y; sy = x; break;
  case 180: sx = t.Width - 1 - x; sy = t.Height - 1 - y; break;
  default: sx = y; sy = t.Height - 1 - x; break;
  }
}

template <int Bytes>
void TurnWhole(const TQuarterTurn& t, int y0, int y1, int resultWidth)
{
  // Result rows y0..y1 come from a few neighbouring source columns (90, 270):
  // x outside, y inside keeps the reads within one source row.
  for (int x = 0; x < resultWidth; ++x)
    for (int y = y0; y < y1; ++y) {
      int sx, sy;
      SourceOf(t, x, y, sx, sy);
      std::memcpy(t.Dst + static_cast<std::size_t>(y) * t.DstStride + static_cast<std::size_t>(x) * Bytes,
                  t.Src + static_cast<std::size_t>(sy) * t.SrcStride + static_cast<std::size_t>(sx) * Bytes, Bytes);
    }
}

void TurnSmall(const TQuarterTurn& t, int y0, int y1, int resultWidth)
{
  for (int y = y0; y < y1; ++y) {
    BYTE* out = t.Dst + static_cast<std::size_t>(y) * t.DstStride;
    for (int x = 0; x < resultWidth; ++x) {
      int sx, sy;
      SourceOf(t, x, y, sx, sy);
      const BYTE* in = t.Src + static_cast<std::size_t>(sy) * t.SrcStride;
      if (t.Bits == 1) {
        const bool set = (in[sx >> 3] & (0x80 >> (sx & 7))) != 0;
        const BYTE mask = static_cast<BYTE>(0x80 >> (x & 7));
        out[x >> 3] = static_cast<BYTE>(set ? out[x >> 3] | mask : out[x >> 3] & ~mask);
      } else {
        const int nibble = (sx & 1) ? in[sx >> 1] & 0x0F : in[sx >> 1] >> 4;
        out[x >> 1] = static_cast<BYTE>((x & 1) ? (out[x >> 1] & 0xF0) | nibble : (out[x >> 1] & 0x0F) | (nibble << 4));
      }
    }
  }
}

} // namespace

void TurnRows(const TQuarterTurn& t, int y0, int y1)
{
  const int resultWidth = t.Degrees == 180 ? t.Width : t.Height;
  switch (t.Bits) {
  case 1:
  case 4: TurnSmall(t, y0, y1, resultWidth); break;
  case 8: TurnWhole<1>(t, y0, y1, resultWidth); break;
  case 16: TurnWhole<2>(t, y0, y1, resultWidth); break;
  case 24: TurnWhole<3>(t, y0, y1, resultWidth); break;
  case 32: TurnWhole<4>(t, y0, y1, resultWidth); break;
  default: break;
  }
}
