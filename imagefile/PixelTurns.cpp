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

// Blocked quarter turns: the step's source columns are taken sixteen at a
// time from R source rows at once and turned over in registers, so that each
// result row gets R pixels with one store. A step needs up to 20 columns:
// a first block at the lowest one, and a second block ending at the highest
// one stores the columns the first did not. R source rows further on are
// asked for ahead of time: they are far apart in memory and no hardware
// prefetcher follows them across pages.
// The most source columns (result rows) the blocks take in one call.
const int BlockColumns = 20;

struct TBlockSpot {
  const BYTE* First;       // block row 0, column 0
  std::ptrdiff_t Across;   // from one block row to the next
  BYTE* Out;               // result of column 0, at the block's first result pixel
  std::ptrdiff_t OutNext;  // from the result row of one column to the next one's
  unsigned Columns;        // bit j: column j is stored
};

#ifdef VELMORA_SSSE3
// Sixteen rows of sixteen bytes turned over their diagonal (SSE2 only).
inline void Transpose16x16(__m128i* a)
{
  __m128i b[16], c[16], d[16];
  for (int i = 0; i < 8; ++i) {
    b[2 * i] = _mm_unpacklo_epi8(a[2 * i], a[2 * i + 1]);
    b[2 * i + 1] = _mm_unpackhi_epi8(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i)
    for (int h = 0; h < 2; ++h) {
      c[4 * i + 2 * h] = _mm_unpacklo_epi16(b[4 * i + h], b[4 * i + 2 + h]);
      c[4 * i + 2 * h + 1] = _mm_unpackhi_epi16(b[4 * i + h], b[4 * i + 2 + h]);
    }
  for (int i = 0; i < 2; ++i)
    for (int q = 0; q < 4; ++q) {
      d[8 * i + 2 * q] = _mm_unpacklo_epi32(c[8 * i + q], c[8 * i + 4 + q]);
      d[8 * i + 2 * q + 1] = _mm_unpackhi_epi32(c[8 * i + q], c[8 * i + 4 + q]);
    }
  for (int k = 0; k < 8; ++k) {
    a[2 * k] = _mm_unpacklo_epi64(d[k], d[8 + k]);
    a[2 * k + 1] = _mm_unpackhi_epi64(d[k], d[8 + k]);
  }
}

// Eight rows of eight 16-bit words turned over their diagonal (SSE2 only).
inline void Transpose8x8Words(__m128i* a)
{
  __m128i b[8], c[8];
  for (int i = 0; i < 4; ++i) {
    b[2 * i] = _mm_unpacklo_epi16(a[2 * i], a[2 * i + 1]);
    b[2 * i + 1] = _mm_unpackhi_epi16(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 2; ++i)
    for (int h = 0; h < 2; ++h) {
      c[4 * i + 2 * h] = _mm_unpacklo_epi32(b[4 * i + h], b[4 * i + 2 + h]);
      c[4 * i + 2 * h + 1] = _mm_unpackhi_epi32(b[4 * i + h], b[4 * i + 2 + h]);
    }
  for (int k = 0; k < 4; ++k) {
    a[2 * k] = _mm_unpacklo_epi64(c[k], c[4 + k]);
    a[2 * k + 1] = _mm_unpackhi_epi64(c[k], c[4 + k]);
  }
}

// 8-bit pixels: sixteen rows a block.
struct TBytesBlock {
  static const int Rows = 16, Columns = 16;
  static void Turn(const TBlockSpot& b)
  {
    __m128i a[16];
    for (int i = 0; i < 16; ++i)
      a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.First + i * b.Across));
    Transpose16x16(a);
    for (int j = 0; j < 16; ++j)
      if (b.Columns & (1u << j))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Out + j * b.OutNext), a[j]);
  }
};

// 16-bit pixels: eight rows a block, two squares of eight columns.
struct TWordsBlock {
  static const int Rows = 8, Columns = 16;
  static void Turn(const TBlockSpot& b)
  {
    __m128i a[8], h[8];
    for (int i = 0; i < 8; ++i) {
      a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.First + i * b.Across));
      h[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.First + i * b.Across + 16));
    }
    Transpose8x8Words(a);
    Transpose8x8Words(h);
    for (int j = 0; j < 8; ++j) {
      if (b.Columns & (1u << j))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Out + j * b.OutNext), a[j]);
      if (b.Columns & (1u << (j + 8)))
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b.Out + (j + 8) * b.OutNext), h[j]);
    }
  }
};
#endif

#if defined(__x86_64__)
#define VELMORA_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))

// The blocks below take a step's twenty columns at once: sixteen turned as a
// square and the last four of each row gathered apart.

// Sixteen rows of sixteen 32-bit words turned over their diagonal: 4 x 4
// squares within each 128-bit lane, then the lanes of each four registers.
VELMORA_AVX512 inline void Transpose16x16Words(__m512i* r)
{
  __m512i u[16];
  for (int g = 0; g < 4; ++g) {
    const __m512i t0 = _mm512_unpacklo_epi32(r[4 * g], r[4 * g + 1]);
    const __m512i t1 = _mm512_unpackhi_epi32(r[4 * g], r[4 * g + 1]);
    const __m512i t2 = _mm512_unpacklo_epi32(r[4 * g + 2], r[4 * g + 3]);
    const __m512i t3 = _mm512_unpackhi_epi32(r[4 * g + 2], r[4 * g + 3]);
    // u[4j + g], lane k: column 4k + j of rows 4g..4g+3.
    u[g] = _mm512_unpacklo_epi64(t0, t2);
    u[4 + g] = _mm512_unpackhi_epi64(t0, t2);
    u[8 + g] = _mm512_unpacklo_epi64(t1, t3);
    u[12 + g] = _mm512_unpackhi_epi64(t1, t3);
  }
  for (int j = 0; j < 4; ++j) {
    const __m512i* v = u + 4 * j;
    const __m512i p = _mm512_shuffle_i32x4(v[0], v[1], 0x44), q = _mm512_shuffle_i32x4(v[0], v[1], 0xEE);
    const __m512i s = _mm512_shuffle_i32x4(v[2], v[3], 0x44), w = _mm512_shuffle_i32x4(v[2], v[3], 0xEE);
    r[j] = _mm512_shuffle_i32x4(p, s, 0x88);
    r[4 + j] = _mm512_shuffle_i32x4(p, s, 0xDD);
    r[8 + j] = _mm512_shuffle_i32x4(q, w, 0x88);
    r[12 + j] = _mm512_shuffle_i32x4(q, w, 0xDD);
  }
}

// The last four columns of sixteen rows: rest[g], lane i holds the four
// words of row 4g + i; out[j] becomes column j down the sixteen rows.
VELMORA_AVX512 inline void TransposeRest(const __m512i* rest, __m512i* out)
{
  for (int j = 0; j < 4; ++j) {
    const __m512i pick = _mm512_setr_epi32(j, 4 + j, 8 + j, 12 + j, 16 + j, 20 + j, 24 + j, 28 + j,
                                           j, 4 + j, 8 + j, 12 + j, 16 + j, 20 + j, 24 + j, 28 + j);
    const __m512i low = _mm512_permutex2var_epi32(rest[0], pick, rest[1]);
    const __m512i high = _mm512_permutex2var_epi32(rest[2], pick, rest[3]);
    out[j] = _mm512_inserti64x4(low, _mm512_castsi512_si256(high), 1);
  }
}

// 8-bit pixels, 32 rows a block: each 512-bit register holds two rows'
// twenty bytes (lanes 0-1 and 2-3), so that one pass of 16 x 16 squares
// within the lanes turns all 32 rows.
struct TBytesBlock512 {
  static const int Rows = 32, Columns = BlockColumns;
  VELMORA_AVX512 static void Turn(const TBlockSpot& b)
  {
    __m512i a[16], c[16];
    for (int i = 0; i < 16; ++i) {
      const __m256i low = _mm256_maskz_loadu_epi8(0xFFFFFu, b.First + i * b.Across);
      const __m256i high = _mm256_maskz_loadu_epi8(0xFFFFFu, b.First + (16 + i) * b.Across);
      a[i] = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
    }
    for (int i = 0; i < 8; ++i) {
      c[2 * i] = _mm512_unpacklo_epi8(a[2 * i], a[2 * i + 1]);
      c[2 * i + 1] = _mm512_unpackhi_epi8(a[2 * i], a[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i)
      for (int h = 0; h < 2; ++h) {
        a[4 * i + 2 * h] = _mm512_unpacklo_epi16(c[4 * i + h], c[4 * i + 2 + h]);
        a[4 * i + 2 * h + 1] = _mm512_unpackhi_epi16(c[4 * i + h], c[4 * i + 2 + h]);
      }
    for (int i = 0; i < 2; ++i)
      for (int q = 0; q < 4; ++q) {
        c[8 * i + 2 * q] = _mm512_unpacklo_epi32(a[8 * i + q], a[8 * i + 4 + q]);
        c[8 * i + 2 * q + 1] = _mm512_unpackhi_epi32(a[8 * i + q], a[8 * i + 4 + q]);
      }
    for (int k = 0; k < 8; ++k) {
      a[2 * k] = _mm512_unpacklo_epi64(c[k], c[8 + k]);
      a[2 * k + 1] = _mm512_unpackhi_epi64(c[k], c[8 + k]);
    }
    // a[j], by lanes: column j of rows 0-15, column 16 + j of rows 0-15, and
    // the same two of rows 16-31.
    for (int j = 0; j < 16; ++j)
      if (b.Columns & (1u << j))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.Out + j * b.OutNext),
                            _mm512_castsi512_si256(_mm512_shuffle_i64x2(a[j], a[j], 0x08)));
    for (int j = 0; j < 4; ++j)
      if (b.Columns & (1u << (16 + j)))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.Out + (16 + j) * b.OutNext),
                            _mm512_castsi512_si256(_mm512_shuffle_i64x2(a[j], a[j], 0x0D)));
  }
};

// 32-bit pixels: sixteen rows of twenty words.
struct TQuadsBlock512 {
  static const int Rows = 16, Columns = BlockColumns;
  VELMORA_AVX512 static void Turn(const TBlockSpot& b)
  {
    __m512i a[16], rest[4] = {}, last[4];
    for (int i = 0; i < 16; ++i) {
      const BYTE* row = b.First + i * b.Across;
      a[i] = _mm512_loadu_si512(row);
      rest[i / 4] = _mm512_mask_broadcast_i32x4(rest[i / 4], static_cast<__mmask16>(0xFu << (4 * (i % 4))),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 64)));
    }
    Transpose16x16Words(a);
    TransposeRest(rest, last);
    for (int j = 0; j < 16; ++j)
      if (b.Columns & (1u << j))
        _mm512_storeu_si512(b.Out + j * b.OutNext, a[j]);
    for (int j = 0; j < 4; ++j)
      if (b.Columns & (1u << (16 + j)))
        _mm512_storeu_si512(b.Out + (16 + j) * b.OutNext, last[j]);
  }
};

// 24-bit pixels: sixteen rows of twenty pixels, each pixel widened to a
// 32-bit word for the turn and narrowed again for the store; loads and
// stores take exactly the pixels' bytes.
struct TTriplesBlock512 {
  static const int Rows = 16, Columns = BlockColumns;
  VELMORA_AVX512 static void Turn(const TBlockSpot& b)
  {
    // Word i of the first sixteen pixels; then, in every lane, pixels 16 to 19.
    const __m512i widen = _mm512_set_epi8(47, 47, 46, 45, 44, 44, 43, 42, 41, 41, 40, 39, 38, 38, 37, 36,
                                          35, 35, 34, 33, 32, 32, 31, 30, 29, 29, 28, 27, 26, 26, 25, 24,
                                          23, 23, 22, 21, 20, 20, 19, 18, 17, 17, 16, 15, 14, 14, 13, 12,
                                          11, 11, 10, 9, 8, 8, 7, 6, 5, 5, 4, 3, 2, 2, 1, 0);
    const __m512i widenRest = _mm512_set_epi8(59, 59, 58, 57, 56, 56, 55, 54, 53, 53, 52, 51, 50, 50, 49, 48,
                                              59, 59, 58, 57, 56, 56, 55, 54, 53, 53, 52, 51, 50, 50, 49, 48,
                                              59, 59, 58, 57, 56, 56, 55, 54, 53, 53, 52, 51, 50, 50, 49, 48,
                                              59, 59, 58, 57, 56, 56, 55, 54, 53, 53, 52, 51, 50, 50, 49, 48);
    const __m512i narrow = _mm512_set_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           62, 61, 60, 58, 57, 56, 54, 53, 52, 50, 49, 48, 46, 45, 44, 42,
                                           41, 40, 38, 37, 36, 34, 33, 32, 30, 29, 28, 26, 25, 24, 22, 21,
                                           20, 18, 17, 16, 14, 13, 12, 10, 9, 8, 6, 5, 4, 2, 1, 0);
    const __mmask64 pixels = 0x0FFFFFFFFFFFFFFFull, bytes48 = 0x0000FFFFFFFFFFFFull;
    __m512i a[16], rest[4] = {}, last[4];
    for (int i = 0; i < 16; ++i) {
      const __m512i row = _mm512_maskz_loadu_epi8(pixels, b.First + i * b.Across);
      a[i] = _mm512_permutexvar_epi8(widen, row);
      rest[i / 4] = _mm512_mask_permutexvar_epi8(rest[i / 4], 0xFFFFull << (16 * (i % 4)), widenRest, row);
    }
    Transpose16x16Words(a);
    TransposeRest(rest, last);
    for (int j = 0; j < 16; ++j)
      if (b.Columns & (1u << j))
        _mm512_mask_storeu_epi8(b.Out + j * b.OutNext, bytes48, _mm512_permutexvar_epi8(narrow, a[j]));
    for (int j = 0; j < 4; ++j)
      if (b.Columns & (1u << (16 + j)))
        _mm512_mask_storeu_epi8(b.Out + (16 + j) * b.OutNext, bytes48, _mm512_permutexvar_epi8(narrow, last[j]));
  }
};

#endif

#ifdef VELMORA_AVX2

// Processors with AVX2 but without AVX-512 take the blocks below: a step's
// columns turned in squares of 256-bit registers.

// Sixteen rows of sixteen bytes turned over their diagonal in each 128-bit
// lane of sixteen registers at once.
VELMORA_AVX2 inline void Transpose16x16Lanes(__m256i* a)
{
  __m256i b[16];
  for (int i = 0; i < 8; ++i) {
    b[2 * i] = _mm256_unpacklo_epi8(a[2 * i], a[2 * i + 1]);
    b[2 * i + 1] = _mm256_unpackhi_epi8(a[2 * i], a[2 * i + 1]);
  }
  for (int i = 0; i < 4; ++i)
    for (int h = 0; h < 2; ++h) {
      a[4 * i + 2 * h] = _mm256_unpacklo_epi16(b[4 * i + h], b[4 * i + 2 + h]);
      a[4 * i + 2 * h + 1] = _mm256_unpackhi_epi16(b[4 * i + h], b[4 * i + 2 + h]);
    }
  for (int i = 0; i < 2; ++i)
    for (int q = 0; q < 4; ++q) {
      b[8 * i + 2 * q] = _mm256_unpacklo_epi32(a[8 * i + q], a[8 * i + 4 + q]);
      b[8 * i + 2 * q + 1] = _mm256_unpackhi_epi32(a[8 * i + q], a[8 * i + 4 + q]);
    }
  for (int k = 0; k < 8; ++k) {
    a[2 * k] = _mm256_unpacklo_epi64(b[k], b[8 + k]);
    a[2 * k + 1] = _mm256_unpackhi_epi64(b[k], b[8 + k]);
  }
}

// 8-bit pixels: 32 rows of twenty columns. Rows 0-15 go in the low lanes
// and 16-31 in the high ones, so that each column leaves as one 32-byte
// store: the first sixteen columns turned as squares, the last four taken
// from loads four bytes further on and turned apart.
struct TBytesBlock256 {
  static const int Rows = 32, Columns = BlockColumns;
  VELMORA_AVX2 static __m256i TwoRows(const BYTE* p, std::ptrdiff_t across)
  {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * across));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  VELMORA_AVX2 static void Turn(const TBlockSpot& b)
  {
    __m256i a[16], q[4];
    for (int k = 0; k < 4; ++k) {
      // Bytes 16-19 of rows 4k..4k+3 (and 16 more) as the words of q[k].
      __m256i last[4];
      for (int i = 0; i < 4; ++i) {
        const BYTE* row = b.First + (4 * k + i) * b.Across;
        a[4 * k + i] = TwoRows(row, b.Across);
        last[i] = TwoRows(row + 4, b.Across);
      }
      q[k] = _mm256_unpackhi_epi64(_mm256_unpackhi_epi32(last[0], last[1]), _mm256_unpackhi_epi32(last[2], last[3]));
    }
    Transpose16x16Lanes(a);
    for (int j = 0; j < 16; ++j)
      if (b.Columns & (1u << j))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.Out + j * b.OutNext), a[j]);
    // Each lane of q[k]: four rows of four bytes, turned into four columns
    // of four rows; then the words of the four q[k] put side by side.
    const __m256i columns = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,
                                             0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    for (int k = 0; k < 4; ++k)
      q[k] = _mm256_shuffle_epi8(q[k], columns);
    const __m256i t0 = _mm256_unpacklo_epi32(q[0], q[1]), t1 = _mm256_unpackhi_epi32(q[0], q[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(q[2], q[3]), t3 = _mm256_unpackhi_epi32(q[2], q[3]);
    const __m256i c[4] = {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
                          _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3)};
    for (int j = 0; j < 4; ++j)
      if (b.Columns & (1u << (16 + j)))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b.Out + (16 + j) * b.OutNext), c[j]);
  }
};

// Eight rows of eight 32-bit words turned over their diagonal.
VELMORA_AVX2 inline void Transpose8x8Words(__m256i* r)
{
  __m256i u[8];
  for (int h = 0; h < 2; ++h) {
    const __m256i* v = r + 4 * h;
    const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpackhi_epi32(v[0], v[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(v[2], v[3]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
    // u[4h + j], lane k: column 4k + j of rows 4h..4h+3.
    u[4 * h] = _mm256_unpacklo_epi64(t0, t2);
    u[4 * h + 1] = _mm256_unpackhi_epi64(t0, t2);
    u[4 * h + 2] = _mm256_unpacklo_epi64(t1, t3);
    u[4 * h + 3] = _mm256_unpackhi_epi64(t1, t3);
  }
  for (int j = 0; j < 4; ++j) {
    r[j] = _mm256_permute2x128_si256(u[j], u[4 + j], 0x20);
    r[4 + j] = _mm256_permute2x128_si256(u[j], u[4 + j], 0x31);
  }
}

// 24 and 32-bit pixels as 32-bit words: sixteen rows of twenty pixels,
// turned as eight-row halves of two 8 x 8 squares and the last four columns.
template <int Bytes>
struct TWordsBlock256 {
  static_assert(Bytes == 3 || Bytes == 4, "3- or 4-byte pixels");
  static const int Rows = 16, Columns = BlockColumns;

  // Pixels 8g..8g+7 of a block row; a three-byte pixel's spare byte is zero.
  VELMORA_AVX2 static __m256i Eight(const BYTE* row, int g)
  {
    if constexpr (Bytes == 4)
      return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32 * g));
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 24 * g));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 24 * g + 12));
    const __m256i widen = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,
                                           0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), widen);
  }

  // Pixels 16..19 of a block row; the load ends with the block's last byte.
  VELMORA_AVX2 static __m128i Four(const BYTE* row)
  {
    if constexpr (Bytes == 4)
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 64));
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 44));
    return _mm_shuffle_epi8(v, _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1));
  }

  // Eight pixels to the result, exactly their bytes.
  VELMORA_AVX2 static void Store(BYTE* d, __m256i v)
  {
    if constexpr (Bytes == 4) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
    } else {
      const __m256i narrow = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
                                              0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
      const __m256i packed =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, narrow), _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm256_castsi256_si128(packed));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), _mm256_extracti128_si256(packed, 1));
    }
  }

  VELMORA_AVX2 static void Turn(const TBlockSpot& b)
  {
    for (int h = 0; h < 2; ++h) {
      const BYTE* first = b.First + 8 * h * b.Across;
      BYTE* out = b.Out + 8 * h * Bytes;
      for (int g = 0; g < 2; ++g) {
        __m256i r[8];
        for (int i = 0; i < 8; ++i)
          r[i] = Eight(first + i * b.Across, g);
        Transpose8x8Words(r);
        for (int j = 0; j < 8; ++j)
          if (b.Columns & (1u << (8 * g + j)))
            Store(out + (8 * g + j) * b.OutNext, r[j]);
      }
      // Columns 16..19: rows m and 4 + m in the lanes of q[m], then 4 x 4
      // squares within the lanes.
      __m256i q[4];
      for (int m = 0; m < 4; ++m)
        q[m] = _mm256_inserti128_si256(_mm256_castsi128_si256(Four(first + m * b.Across)),
                                       Four(first + (4 + m) * b.Across), 1);
      const __m256i t0 = _mm256_unpacklo_epi32(q[0], q[1]), t1 = _mm256_unpackhi_epi32(q[0], q[1]);
      const __m256i t2 = _mm256_unpacklo_epi32(q[2], q[3]), t3 = _mm256_unpackhi_epi32(q[2], q[3]);
      const __m256i c[4] = {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
                            _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3)};
      for (int j = 0; j < 4; ++j)
        if (b.Columns & (1u << (16 + j)))
          Store(out + (16 + j) * b.OutNext, c[j]);
    }
  }
};
#endif

#if defined(__x86_64__)
const bool HasAvx512 = ProcessorHasPath(TKernelPath::Avx512);
#endif

// What the blocks below ask for ahead of time: the source lines of the
// blocks further on, and the result lines some bytes ahead (0: none).
template <class Block>
struct TAskAhead {
  static const bool Source = true;
  static const int ResultBytes = 0;
};

#ifdef VELMORA_AVX2
// 8-bit pixels on AVX2: the source lines come fastest unasked (asking was
// measured 5 to 15 per cent slower, both turns), while the result lines'
// first writes wait for their reads: asking for them 192 bytes ahead was
// measured 15 to 25 per cent faster.
template <>
struct TAskAhead<TBytesBlock256> {
  static const bool Source = false;
  static const int ResultBytes = 192;
};
#endif

// The step's columns lo..hi-1 by blocks of Block::Columns, for every whole
// run of Block::Rows source rows; returns the result columns done (the rest
// is left).
template <class Block, int Bytes>
int TurnByBlocks(const TQuarterTurn& t, int y0, int y1)
{
  const int R = Block::Rows, C = Block::Columns;
  if (t.Width < C)
    return 0;
  const bool ninety = t.Degrees == 90;
  const int lo = ninety ? t.Width - y1 : y0, hi = ninety ? t.Width - y0 : y1;
  const std::ptrdiff_t srcStride = t.SrcStride, dstStride = t.DstStride;
  const std::ptrdiff_t across = ninety ? srcStride : -srcStride;
  // Block columns and which of them each block stores.
  const int first = std::min(lo, t.Width - C), second = std::max(first, hi - C);
  auto columns = [&](int c, int from) {
    unsigned m = 0;
    for (int j = 0; j < C; ++j)
      if (c + j >= from && c + j < hi)
        m |= 1u << j;
    return m;
  };
  const unsigned firstColumns = columns(first, lo);
  const unsigned secondColumns = hi > first + C ? columns(second, first + C) : 0;
  // Result row of column c: W - 1 - c (90) or c (270).
  auto out = [&](int c, int x) {
    return t.Dst + static_cast<std::ptrdiff_t>(ninety ? t.Width - 1 - c : c) * dstStride +
           static_cast<std::ptrdiff_t>(x) * Bytes;
  };
  const std::ptrdiff_t outNext = ninety ? -dstStride : dstStride;
  const int Ahead = 2 * R;
  const int whole = t.Height / R * R;
  for (int x = 0; x < whole; x += R) {
    const BYTE* row = t.Src + static_cast<std::ptrdiff_t>(ninety ? x : t.Height - 1 - x) * srcStride;
    if (TAskAhead<Block>::Source && x + Ahead + R <= whole) {
      const BYTE* next = row + Ahead * across;
      // Steps of a 270 turn move right along the source rows, and the
      // processor does not fetch the lines right of the ones it misses by
      // itself as it does those left of them (90): the next step's last
      // line of each row is asked for too. Measured 15 to 40 per cent faster
      // at 8 and 24 bits, no faster at 16 and 32.
      const std::ptrdiff_t beyond = static_cast<std::ptrdiff_t>(hi + BlockColumns) * Bytes - 1;
      const bool further = (Bytes == 1 || Bytes == 3) && !ninety && hi + BlockColumns <= t.Width;
      for (int i = 0; i < R; ++i, next += across) {
        __builtin_prefetch(next + static_cast<std::ptrdiff_t>(lo) * Bytes);
        __builtin_prefetch(next + static_cast<std::ptrdiff_t>(hi) * Bytes - 1);
        if (further)
          __builtin_prefetch(next + beyond);
      }
    }
    const int resultAhead = TAskAhead<Block>::ResultBytes / Bytes;
    if (resultAhead && x % (2 * R) == 0 && x + resultAhead < whole) {
      // Every other block: each stores half a line of each result row.
      BYTE* o = out(lo, x + resultAhead);
      for (int c = lo; c < hi; ++c, o += outNext)
        __builtin_prefetch(o, 1);
    }
    if (Bytes == 3 && x + Ahead < whole) {
      // Three-byte rows take partial lines: ask for the result lines too
      // (measured no help at the other depths).
      BYTE* o = out(lo, x + Ahead);
      for (int c = lo; c < hi; ++c, o += ninety ? -dstStride : dstStride) {
        __builtin_prefetch(o, 1);
        __builtin_prefetch(o + R * Bytes - 1, 1);
      }
    }
    Block::Turn({row + static_cast<std::ptrdiff_t>(first) * Bytes, across, out(first, x), outNext, firstColumns});
    if (secondColumns)
      Block::Turn({row + static_cast<std::ptrdiff_t>(second) * Bytes, across, out(second, x), outNext, secondColumns});
  }
  return whole;
}

// The blocked turn that suits the depth and the processor, if any.
template <int Bytes>
int TurnFast(const TQuarterTurn& t, int y0, int y1)
{
#ifdef VELMORA_AVX512
  if (HasAvx512 && MayUse(TKernelPath::Avx512)) {
    if constexpr (Bytes == 1)
      return TurnByBlocks<TBytesBlock512, 1>(t, y0, y1);
    if constexpr (Bytes == 3)
      return TurnByBlocks<TTriplesBlock512, 3>(t, y0, y1);
    if constexpr (Bytes == 4)
      return TurnByBlocks<TQuadsBlock512, 4>(t, y0, y1);
  }
#endif
#ifdef VELMORA_AVX2
  if (MayUse(TKernelPath::Avx2)) {
    if constexpr (Bytes == 1)
      return TurnByBlocks<TBytesBlock256, 1>(t, y0, y1);
    if constexpr (Bytes == 3 || Bytes == 4)
      return TurnByBlocks<TWordsBlock256<Bytes>, Bytes>(t, y0, y1);
  }
#endif
#ifdef VELMORA_SSSE3
  if constexpr (Bytes == 1)
    return TurnByBlocks<TBytesBlock, 1>(t, y0, y1);
  if constexpr (Bytes == 2)
    return TurnByBlocks<TWordsBlock, 2>(t, y0, y1);
#endif
  (void)t, (void)y0, (void)y1;
  return 0;
}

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
      if (UseSsse3()) {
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
  const int fast = TurnFast<Bytes>(t, y0, y1);
  if (fast) {
    TurnColumns<Bytes, false>(t, y0, y1, fast, resultWidth);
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
  // The blocks take at most a step's columns: longer calls go a step at a time.
  const int resultWidth = t.Degrees == 180 ? t.Width : t.Height;
  for (int y = y0; y < y1; y += BlockColumns) {
    const int to = std::min(y1, y + BlockColumns);
    switch (t.Bits) {
    case 8: TurnWhole<1>(t, y, to, resultWidth); break;
    case 16: TurnWhole<2>(t, y, to, resultWidth); break;
    case 24: TurnWhole<3>(t, y, to, resultWidth); break;
    case 32: TurnWhole<4>(t, y, to, resultWidth); break;
    default: return;
    }
  }
}
