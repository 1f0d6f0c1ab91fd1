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

namespace {

// Per level: 1 white, 0 black, 2 the checkerboard's choice.
struct TLevelClasses {
  BYTE Class[256];
  TLevelClasses()
  {
    for (int level = 0; level < 256; ++level)
      Class[level] = static_cast<BYTE>(level > 170 ? 1 : level > 85 ? 2 : 0);
  }
};
const TLevelClasses LevelClasses;

} // namespace

void BlackWhiteRow(const BYTE* src, BYTE* dst, int width, int row, const BYTE* levels, int dstStride)
{
  const int bytes = (width + 7) / 8;
  // On even rows the even columns of the checkerboard are white, on odd rows the odd ones.
  const int parity = row & 1;
  for (int k = 0; k < bytes; ++k) {
    unsigned out = 0;
    const int first = 8 * k, last = std::min(width, first + 8);
    for (int x = first; x < last; ++x) {
      const int level = levels ? levels[src[x]] : GrayLevel(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
      const unsigned c = LevelClasses.Class[level];
      const unsigned white = (c & 1) | ((c >> 1) & static_cast<unsigned>((x & 1) == parity));
      out = (out << 1) | white;
    }
    // Past the width: white.
    const int missing = first + 8 - last;
    out = (out << missing) | ((1u << missing) - 1);
    dst[k] = static_cast<BYTE>(out);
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
  const std::ptrdiff_t srcStride = t.SrcStride, dstStride = t.DstStride;
  if (t.Degrees == 180) {
    for (int y = y0; y < y1; ++y) {
      const BYTE* s = t.Src + (t.Height - 1 - y) * srcStride + static_cast<std::ptrdiff_t>(t.Width - 1) * Bytes;
      BYTE* d = t.Dst + y * dstStride;
      for (int x = 0; x < resultWidth; ++x, s -= Bytes, d += Bytes)
        std::memcpy(d, s, Bytes);
    }
    return;
  }
  // Result rows y0..y1 come from a few neighbouring source columns: x
  // outside, y inside keeps the reads within one source row.
  const std::ptrdiff_t step = t.Degrees == 90 ? -Bytes : Bytes;
  for (int x = 0; x < resultWidth; ++x) {
    const BYTE* s = t.Degrees == 90
                      ? t.Src + x * srcStride + static_cast<std::ptrdiff_t>(t.Width - 1 - y0) * Bytes
                      : t.Src + (t.Height - 1 - x) * srcStride + static_cast<std::ptrdiff_t>(y0) * Bytes;
    BYTE* d = t.Dst + y0 * dstStride + static_cast<std::ptrdiff_t>(x) * Bytes;
    // The next source rows are far apart in memory: ask for them early.
    const std::ptrdiff_t ahead = (t.Degrees == 90 ? 32 : -32) * srcStride;
    if (x + 32 < resultWidth) {
      __builtin_prefetch(s + ahead);
      __builtin_prefetch(s + ahead + step * (y1 - y0 - 1));
    }
    for (int y = y0; y < y1; ++y, s += step, d += dstStride)
      std::memcpy(d, s, Bytes);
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
