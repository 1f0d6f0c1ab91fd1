#include <algorithm>
#include <cstring>
#include "imagefile/RowKernels.h"

namespace {

#ifdef VELMORA_SSSE3
// Pixels of Bytes bytes from the end of the width-pixel row s into the
// front of d in reverse order, sixteen bytes a move; returns how many.
template <int Bytes>
VELMORA_SSSE3 int ReverseRowSsse3(BYTE* d, const BYTE* s, int width)
{
  int x = 0;
  if constexpr (Bytes == 3) {
    // Each store's spare last byte is written again by the next; the load
    // starts a byte early so it stays within the row.
    for (; x + 6 <= width; x += 5) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * (width - 5 - x) - 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x), ReversedFive(v));
    }
  } else {
    const __m128i reverse = Bytes == 1   ? _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
                            : Bytes == 2 ? _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1)
                                         : _mm_setr_epi8(12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3);
    const int per = 16 / Bytes;
    for (; x + per <= width; x += per) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + Bytes * (width - per - x)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + Bytes * x), _mm_shuffle_epi8(v, reverse));
    }
  }
  return x;
}
#endif

// One pixel of Bytes bytes; wide moves a 32-bit word for a three-byte pixel,
// its spare byte read from the next source byte and written over the next
// result pixel, which is written after it.
template <int Bytes, bool Wide>
inline void MovePixel(BYTE* d, const BYTE* s)
{
  if (Bytes == 3 && Wide)
    Store32(d, Load32(s));
  else
    std::memcpy(d, s, Bytes);
}

// Result rows y0..y1 of a quarter turn come from a few neighbouring source
// columns, one source row for each result column: for each column in turn
// the step's run of that source row goes down the result rows, so the
// reads stay within one source row and each result row is written in order.
template <int Bytes, bool Wide>
inline void TurnColumns(const TQuarterTurn& t, int y0, int y1, int x0, int x1)
{
  const std::ptrdiff_t srcStride = t.SrcStride, dstStride = t.DstStride;
  const std::ptrdiff_t step = t.Degrees == 90 ? -Bytes : Bytes;
  const int rows = y1 - y0;
  // The next source rows are far apart in memory: ask for them early.
  const std::ptrdiff_t ahead = (t.Degrees == 90 ? 32 : -32) * srcStride;
  for (int x = x0; x < x1; ++x) {
    const BYTE* s = t.Degrees == 90
                      ? t.Src + x * srcStride + static_cast<std::ptrdiff_t>(t.Width - 1 - y0) * Bytes
                      : t.Src + (t.Height - 1 - x) * srcStride + static_cast<std::ptrdiff_t>(y0) * Bytes;
    BYTE* d = t.Dst + y0 * dstStride + static_cast<std::ptrdiff_t>(x) * Bytes;
    if (x + 32 < x1) {
      __builtin_prefetch(s + ahead);
      __builtin_prefetch(s + ahead + step * (rows - 1));
    }
    int y = 0;
    for (; y + 4 <= rows; y += 4, s += 4 * step, d += 4 * dstStride) {
      MovePixel<Bytes, Wide>(d, s);
      MovePixel<Bytes, Wide>(d + dstStride, s + step);
      MovePixel<Bytes, Wide>(d + 2 * dstStride, s + 2 * step);
      MovePixel<Bytes, Wide>(d + 3 * dstStride, s + 3 * step);
    }
    for (; y < rows; ++y, s += step, d += dstStride)
      MovePixel<Bytes, Wide>(d, s);
  }
}

#ifdef VELMORA_SSSE3
// Square blocks of B source rows by B source columns transposed in
// registers (SSE2 only): B is 8 for 1-byte pixels, 4 for 4-byte ones.
template <int Bytes>
struct TBlock {
  static_assert(Bytes == 1 || Bytes == 4, "1- or 4-byte pixels");
  static const int B = Bytes == 4 ? 4 : 8;
  __m128i T[B]; // T[j]: source column j of the block, down its B rows

  // Row i of the block starts at first + i * across.
  void Load(const BYTE* first, std::ptrdiff_t across)
  {
    __m128i a[B];
    for (int i = 0; i < B; ++i)
      a[i] = Bytes == 1 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first + i * across))
                        : _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i * across));
    if constexpr (Bytes == 1) {
      const __m128i t0 = _mm_unpacklo_epi8(a[0], a[1]), t1 = _mm_unpacklo_epi8(a[2], a[3]);
      const __m128i t2 = _mm_unpacklo_epi8(a[4], a[5]), t3 = _mm_unpacklo_epi8(a[6], a[7]);
      const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
      const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
      // Two columns a register: T[2k] low, T[2k + 1] high.
      T[0] = _mm_unpacklo_epi32(u0, u2);
      T[2] = _mm_unpackhi_epi32(u0, u2);
      T[4] = _mm_unpacklo_epi32(u1, u3);
      T[6] = _mm_unpackhi_epi32(u1, u3);
      for (int k = 0; k < 8; k += 2)
        T[k + 1] = _mm_unpackhi_epi64(T[k], T[k]);
    } else {
      const __m128i t0 = _mm_unpacklo_epi32(a[0], a[1]), t1 = _mm_unpackhi_epi32(a[0], a[1]);
      const __m128i t2 = _mm_unpacklo_epi32(a[2], a[3]), t3 = _mm_unpackhi_epi32(a[2], a[3]);
      T[0] = _mm_unpacklo_epi64(t0, t2);
      T[1] = _mm_unpackhi_epi64(t0, t2);
      T[2] = _mm_unpacklo_epi64(t1, t3);
      T[3] = _mm_unpackhi_epi64(t1, t3);
    }
  }

  void Store(BYTE* d, int j) const
  {
    if constexpr (Bytes == 1)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d), T[j]);
    else
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), T[j]);
  }
};

// Quarter turns by blocks: for each run of B result columns (B source rows)
// the step's result rows are made B at a time from one block each, so each
// source line is read once a step and the result rows are written in order.
// A last group of fewer than B rows takes a block moved back to stay within
// the source row. Returns the result columns done; the rest is left.
template <int Bytes>
int TurnBlocks(const TQuarterTurn& t, int y0, int y1, int resultWidth)
{
  using Block = TBlock<Bytes>;
  const int B = Block::B;
  const int Ahead = 16;
  if (t.Width < B || t.Height < B)
    return 0;
  const std::ptrdiff_t srcStride = t.SrcStride, dstStride = t.DstStride;
  const bool ninety = t.Degrees == 90;
  // One result column further is one source row up (90) or down (270).
  const std::ptrdiff_t across = ninety ? srcStride : -srcStride;
  const int whole = resultWidth / B * B;
  for (int x = 0; x < whole; x += B) {
    const BYTE* row = t.Src + (ninety ? x : t.Height - 1 - x) * srcStride;
    // The source rows are far apart in memory: ask for them well ahead.
    if (x + Ahead + B <= whole) {
      const BYTE* next = row + Ahead * across + static_cast<std::ptrdiff_t>(ninety ? t.Width - y1 : y0) * Bytes;
      const std::ptrdiff_t span = static_cast<std::ptrdiff_t>(y1 - y0 - 1) * Bytes;
      for (int i = 0; i < B; ++i, next += across) {
        __builtin_prefetch(next);
        __builtin_prefetch(next + span);
      }
    }
    BYTE* out = t.Dst + static_cast<std::ptrdiff_t>(x) * Bytes;
    for (int yb = y0; yb < y1; yb += B) {
      const int n = std::min(B, y1 - yb);
      // Source columns of result rows yb.. : W-1-y (90) or y (270).
      const int c = ninety ? std::max(0, t.Width - B - yb) : std::min(yb, t.Width - B);
      Block block;
      block.Load(row + static_cast<std::ptrdiff_t>(c) * Bytes, across);
      for (int k = 0; k < n; ++k) {
        const int y = yb + k;
        block.Store(out + y * dstStride, (ninety ? t.Width - 1 - y : y) - c);
      }
    }
  }
  return whole;
}
#endif

template <int Bytes>
void TurnWhole(const TQuarterTurn& t, int y0, int y1, int resultWidth)
{
  const std::ptrdiff_t srcStride = t.SrcStride, dstStride = t.DstStride;
  if (t.Degrees == 180) {
    for (int y = y0; y < y1; ++y) {
      const BYTE* s = t.Src + (t.Height - 1 - y) * srcStride + static_cast<std::ptrdiff_t>(t.Width - 1) * Bytes;
      BYTE* d = t.Dst + y * dstStride;
      int x = 0;
#ifdef VELMORA_SSSE3
      if (HasSsse3) {
        x = ReverseRowSsse3<Bytes>(d, s - static_cast<std::ptrdiff_t>(t.Width - 1) * Bytes, t.Width);
        s -= static_cast<std::ptrdiff_t>(x) * Bytes;
        d += static_cast<std::ptrdiff_t>(x) * Bytes;
      }
#endif
      if (Bytes == 3) {
        // Four pixels a time: three words in, three words out.
        for (; x + 4 <= resultWidth; x += 4, s -= 12, d += 12) {
          BYTE p[12];
          std::memcpy(p, s - 9, 12);
          const BYTE q[12] = {p[9], p[10], p[11], p[6], p[7], p[8], p[3], p[4], p[5], p[0], p[1], p[2]};
          std::memcpy(d, q, 12);
        }
      }
      for (; x < resultWidth; ++x, s -= Bytes, d += Bytes)
        std::memcpy(d, s, Bytes);
    }
    return;
  }
  if (Bytes != 3 || resultWidth < 3) {
    int done = 0;
#ifdef VELMORA_SSSE3
    // Measured no faster than the columns for 2-byte pixels.
    if constexpr (Bytes == 1 || Bytes == 4)
      done = TurnBlocks<Bytes>(t, y0, y1, resultWidth);
#endif
    TurnColumns<Bytes, false>(t, y0, y1, done, resultWidth);
    return;
  }
  // Wide moves need a byte after the source pixel and a result pixel after
  // the one written: not at the last source row (the first result column for
  // 270, the last for 90) nor at the last result column.
  TurnColumns<3, false>(t, y0, y1, 0, 1);
  TurnColumns<3, true>(t, y0, y1, 1, resultWidth - 1);
  TurnColumns<3, false>(t, y0, y1, resultWidth - 1, resultWidth);
}

} // namespace

void TurnPixels(const TQuarterTurn& t, int y0, int y1)
{
  const int resultWidth = t.Degrees == 180 ? t.Width : t.Height;
  switch (t.Bits) {
  case 8: TurnWhole<1>(t, y0, y1, resultWidth); break;
  case 16: TurnWhole<2>(t, y0, y1, resultWidth); break;
  case 24: TurnWhole<3>(t, y0, y1, resultWidth); break;
  case 32: TurnWhole<4>(t, y0, y1, resultWidth); break;
  default: break;
  }
}
