#include <algorithm>
#include <cstring>
#include "imagefile/RowKernels.h"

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

// Quarter turns of 1-bit and 4-bit images by whole result bytes: the source
// rows of a result byte stay in the first-level cache while the step's result
// rows each take their byte from them. Returns the result pixels done in each
// row; the rest goes pixel by pixel.
int TurnSmallBytes(const TQuarterTurn& t, int y0, int y1, int resultWidth)
{
  const std::ptrdiff_t srcStride = t.SrcStride, dstStride = t.DstStride;
  if (t.Degrees == 180) {
    // A result row is its source row reversed: the bytes reversed, then
    // their bits (1 bit) or their nibbles (4 bits, even widths only).
    if (t.Bits == 4 && (t.Width & 1))
      return 0;
    const int bytes = t.Bits == 1 ? (t.Width + 7) / 8 : t.Width / 2;
    const int pad = t.Bits == 1 ? 8 * bytes - t.Width : 0;
    const BYTE keep = static_cast<BYTE>((1u << pad) - 1);
    for (int y = y0; y < y1; ++y) {
      const BYTE* s = t.Src + (t.Height - 1 - y) * srcStride;
      BYTE* d = t.Dst + y * dstStride;
      if (t.Bits == 4) {
        for (int k = 0; k < bytes; ++k)
          d[k] = static_cast<BYTE>((s[bytes - 1 - k] << 4) | (s[bytes - 1 - k] >> 4));
        continue;
      }
      // The result's bits past the width are left as they are.
      const BYTE tail = static_cast<BYTE>(d[bytes - 1] & keep);
      std::memcpy(d, s, static_cast<std::size_t>(bytes));
      MirrorBits(d, t.Width);
      d[bytes - 1] = static_cast<BYTE>((d[bytes - 1] & ~keep) | tail);
    }
    return resultWidth;
  }
  const int perByte = 8 / t.Bits;
  const int whole = resultWidth / perByte * perByte;
  // One result pixel further is one source row up (90) or down (270).
  const std::ptrdiff_t across = t.Degrees == 90 ? srcStride : -srcStride;
  const bool ninety = t.Degrees == 90;
  const int low = ninety ? t.Width - y1 : y0, high = ninety ? t.Width - 1 - y0 : y1 - 1; // source columns
  if (t.Bits == 4) {
    // A source byte of two neighbouring rows gives the result bytes of both
    // its columns: the high nibbles, and the low ones.
    for (int x = 0; x < whole; x += 2) {
      const BYTE* first = t.Src + (ninety ? x : t.Height - 1 - x) * srcStride;
      BYTE* out = t.Dst + x / 2;
      for (int c = low >> 1; c <= high >> 1; ++c) {
        const unsigned a = first[c], b = first[across + c];
        const BYTE even = static_cast<BYTE>((a & 0xF0u) | (b >> 4)), odd = static_cast<BYTE>(((a << 4) & 0xF0u) | (b & 0x0Fu));
        if (2 * c >= low)
          out[(ninety ? t.Width - 1 - 2 * c : 2 * c) * dstStride] = even;
        if (2 * c + 1 <= high)
          out[(ninety ? t.Width - 2 - 2 * c : 2 * c + 1) * dstStride] = odd;
      }
    }
    return whole;
  }
  if (t.Bits == 1) {
    // Eight source rows' bytes make an 8 x 8 bit matrix; turned over its
    // diagonal each of its bytes is one source column down the eight rows,
    // a result byte of the result row of that column.
    for (int x = 0; x < whole; x += 8) {
      const BYTE* first = t.Src + (ninety ? x : t.Height - 1 - x) * srcStride;
      BYTE* out = t.Dst + x / 8;
      for (int c = low >> 3; c <= high >> 3; ++c) {
        std::uint64_t m = 0;
        for (int i = 0; i < 8; ++i)
          m = (m << 8) | first[i * across + c];
        std::uint64_t v = (m ^ (m >> 7)) & 0x00AA00AA00AA00AAull;
        m ^= v ^ (v << 7);
        v = (m ^ (m >> 14)) & 0x0000CCCC0000CCCCull;
        m ^= v ^ (v << 14);
        v = (m ^ (m >> 28)) & 0x00000000F0F0F0F0ull;
        m ^= v ^ (v << 28);
        const int from = std::max(low, 8 * c), to = std::min(high, 8 * c + 7);
        for (int sx = from; sx <= to; ++sx) {
          const int y = ninety ? t.Width - 1 - sx : sx;
          out[y * dstStride] = static_cast<BYTE>(m >> (8 * (7 - (sx - 8 * c))));
        }
      }
    }
    return whole;
  }
  for (int x = 0; x < whole; x += perByte) {
    const BYTE* first = t.Src + (t.Degrees == 90 ? x : t.Height - 1 - x) * srcStride;
    BYTE* out = t.Dst + y0 * dstStride + x / perByte;
    for (int y = y0; y < y1; ++y, out += dstStride) {
      const int sx = t.Degrees == 90 ? t.Width - 1 - y : y;
      unsigned byte = 0;
      if (t.Bits == 1) {
        const BYTE* s = first + (sx >> 3);
        const int shift = 7 - (sx & 7);
        for (int i = 0; i < 8; ++i, s += across)
          byte = (byte << 1) | ((*s >> shift) & 1u);
      } else {
        const BYTE* s = first + (sx >> 1);
        const int shift = (sx & 1) ? 0 : 4;
        byte = (((s[0] >> shift) & 0x0Fu) << 4) | ((s[across] >> shift) & 0x0Fu);
      }
      *out = static_cast<BYTE>(byte);
    }
  }
  return whole;
}

void TurnSmall(const TQuarterTurn& t, int y0, int y1, int resultWidth)
{
  const int done = TurnSmallBytes(t, y0, y1, resultWidth);
  for (int y = y0; y < y1; ++y) {
    BYTE* out = t.Dst + static_cast<std::size_t>(y) * t.DstStride;
    for (int x = done; x < resultWidth; ++x) {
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

void TurnBits(const TQuarterTurn& t, int y0, int y1)
{
  TurnSmall(t, y0, y1, t.Degrees == 180 ? t.Width : t.Height);
}
