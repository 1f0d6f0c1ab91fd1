#include <algorithm>
#include <cmath>
#include <cstring>
#include "imagefile/RowKernels.h"

#ifdef VELMORA_BITS512
extern const bool HasBits512 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
}();

namespace {

// What reversing a row of 1 or 4-bit pixels takes in 64-byte registers:
// the source bits moved the row's pad bits on (its fill bits at the end),
// the bytes in reverse order, and each byte's bits (or nibbles) reversed.
struct TUnitReversal {
  int Bytes, Pad;
  __m512i Units, Kept, Order;
  __m128i Shift, Rest;

  VELMORA_BITS512 TUnitReversal(int width, int bits)
    : Bytes((width * bits + 7) / 8), Pad(8 * Bytes - width * bits),
      // The bit matrices that reverse a byte's bits and swap its nibbles.
      Units(_mm512_set1_epi64(bits == 4 ? 0x1020408001020408ll : static_cast<long long>(0x8040201008040201ull))),
      Kept(_mm512_set1_epi8(static_cast<char>(0xFF >> Pad))),
      Order(_mm512_set_epi64(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll, 0x1011121314151617ll, 0x18191A1B1C1D1E1Fll,
                             0x2021222324252627ll, 0x28292A2B2C2D2E2Fll, 0x3031323334353637ll, 0x38393A3B3C3D3E3Fll)),
      Shift(_mm_cvtsi32_si128(Pad)), Rest(_mm_cvtsi32_si128(8 - Pad))
  {
  }

  // The source bits of x moved Pad places on, their last pad bits from y,
  // the bytes one further back.
  VELMORA_BITS512 __m512i Moved(__m512i x, __m512i y) const
  {
    return _mm512_ternarylogic_epi32(Kept, _mm512_srl_epi16(x, Shift), _mm512_sll_epi16(y, Rest), 0xCA);
  }

  // Each byte's bits or nibbles reversed.
  VELMORA_BITS512 __m512i EachByte(__m512i v) const { return _mm512_gf2p8affine_epi64_epi8(v, Units, 0); }

  // Moved bytes in reverse order, each reversed: 64 bytes of the result.
  VELMORA_BITS512 __m512i Reversed(__m512i moved) const { return EachByte(_mm512_permutexvar_epi8(Order, moved)); }
};

// Bytes [0, bytes) of the row whose byte j is byte bytes - 1 - j of src with
// its bits (or its nibbles) reversed, moved pad bits towards the front: the
// row reversed pixel by pixel, its fill bits at the end, those taken from
// tail.
VELMORA_BITS512 inline void ReverseUnits(const BYTE* src, BYTE* dst, int width, int bits, BYTE tail)
{
  const TUnitReversal r(width, bits);
  const int bytes = r.Bytes, pad = r.Pad;
  int k = 0;
  for (; bytes - k - 64 >= 1; k += 64) {
    const BYTE* s = src + (bytes - k - 64);
    _mm512_storeu_si512(dst + k, r.Reversed(r.Moved(_mm512_loadu_si512(s), _mm512_loadu_si512(s - 1))));
  }
  // The last bytes: a unit before the source's first byte reads as zero,
  // and the fill bits of the last byte come from tail.
  const std::ptrdiff_t b = static_cast<std::ptrdiff_t>(bytes) - k - 64;
  const __mmask64 all = ~0ull, here = all << -b, next = b > -63 ? all << (1 - b) : 0;
  const __m512i x = _mm512_maskz_loadu_epi8(here, src + b), y = _mm512_maskz_loadu_epi8(next, src + b - 1);
  const __m512i fill = _mm512_maskz_set1_epi8(1ull << (bytes - 1 - k), static_cast<char>((1u << pad) - 1));
  const __m512i out =
    _mm512_ternarylogic_epi32(fill, _mm512_set1_epi8(static_cast<char>(tail)), r.Reversed(r.Moved(x, y)), 0xCA);
  _mm512_mask_storeu_epi8(dst + k, all >> (64 - (bytes - k)), out);
}

} // namespace

VELMORA_BITS512 void ReverseSmallPixels(const BYTE* src, BYTE* dst, int width, int bits)
{
  ReverseUnits(src, dst, width, bits, dst[(width * bits + 7) / 8 - 1]);
}
#endif

namespace {

// The source columns of result rows [ya, yb).
struct TTileColumns {
  int Low = 0, High = 0;
  bool Ninety = true;

  TTileColumns(const TQuarterTurn& t, int ya, int yb)
    : Low(t.Degrees == 90 ? t.Width - yb : ya), High(t.Degrees == 90 ? t.Width - 1 - ya : yb - 1), Ninety(t.Degrees == 90)
  {
  }

  // Source row of result column x.
  const BYTE* SourceRow(const TQuarterTurn& t, int x) const
  {
    return t.Src + (Ninety ? x : t.Height - 1 - x) * static_cast<std::ptrdiff_t>(t.SrcStride);
  }
};

// Where a tile's pieces of result rows go: the row of source column
// Low + i is First + i * Step, i from 0 to Count - 1.
struct TTileRows {
  BYTE* First;
  std::ptrdiff_t Step;
  int Count;

  TTileRows(const TQuarterTurn& t, const TTileColumns& columns)
    : First(t.Dst + (columns.Ninety ? t.Width - 1 - columns.Low : columns.Low) * static_cast<std::ptrdiff_t>(t.DstStride)),
      Step(columns.Ninety ? -static_cast<std::ptrdiff_t>(t.DstStride) : t.DstStride), Count(columns.High - columns.Low + 1)
  {
  }

  // The result row of source column Low + i, or none outside the tile.
  BYTE* At(int i) const { return i >= 0 && i < Count ? First + i * Step : nullptr; }
};

} // namespace

#ifdef VELMORA_BITS512
namespace {

// The byte that moves to byte 8a + b of a register is its byte 8b + a:
// each qword's eight bytes turned with the other qwords' (8 x 8 bytes).
VELMORA_BITS512 inline __m512i ByteSquares()
{
  return _mm512_set_epi64(0x3F372F271F170F07ll, 0x3E362E261E160E06ll, 0x3D352D251D150D05ll, 0x3C342C241C140C04ll,
                          0x3B332B231B130B03ll, 0x3A322A221A120A02ll, 0x3931292119110901ll, 0x3830282018100800ll);
}

// Eight rows of 32 bytes as four registers: out[q] has qword q of the rows,
// row r in qword r.
VELMORA_BITS512 inline void QwordColumns(const __m256i in[8], __m512i out[4])
{
  const __m512i low = _mm512_set_epi64(13, 9, 5, 1, 12, 8, 4, 0), high = _mm512_set_epi64(15, 11, 7, 3, 14, 10, 6, 2);
  const __m512i front = _mm512_set_epi64(11, 10, 9, 8, 3, 2, 1, 0), back = _mm512_set_epi64(15, 14, 13, 12, 7, 6, 5, 4);
  __m512i pairs[4];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i)
    pairs[i] = _mm512_inserti64x4(_mm512_castsi256_si512(in[2 * i]), in[2 * i + 1], 1);
  // Qwords 0 and 1 (2 and 3) of rows 0 to 3, then of rows 4 to 7.
  const __m512i a = _mm512_permutex2var_epi64(pairs[0], low, pairs[1]), b = _mm512_permutex2var_epi64(pairs[0], high, pairs[1]);
  const __m512i c = _mm512_permutex2var_epi64(pairs[2], low, pairs[3]), d = _mm512_permutex2var_epi64(pairs[2], high, pairs[3]);
  out[0] = _mm512_permutex2var_epi64(a, front, c);
  out[1] = _mm512_permutex2var_epi64(a, back, c);
  out[2] = _mm512_permutex2var_epi64(b, front, d);
  out[3] = _mm512_permutex2var_epi64(b, back, d);
}

// Eight registers of eight qwords turned: qword p of out[k] is qword k of in[p].
VELMORA_BITS512 inline void QwordSquare(const __m512i in[8], __m512i out[8])
{
  __m512i pairs[2][4], fours[2][2][2];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    pairs[0][i] = _mm512_unpacklo_epi64(in[2 * i], in[2 * i + 1]);
    pairs[1][i] = _mm512_unpackhi_epi64(in[2 * i], in[2 * i + 1]);
  }
#pragma GCC unroll 2
  for (int s = 0; s < 2; ++s)
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i) {
      fours[s][i][0] = _mm512_shuffle_i64x2(pairs[s][2 * i], pairs[s][2 * i + 1], 0x44);
      fours[s][i][1] = _mm512_shuffle_i64x2(pairs[s][2 * i], pairs[s][2 * i + 1], 0xEE);
    }
#pragma GCC unroll 2
  for (int s = 0; s < 2; ++s)
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
      out[s + 4 * h] = _mm512_shuffle_i64x2(fours[s][0][h], fours[s][1][h], 0x88);
      out[s + 4 * h + 2] = _mm512_shuffle_i64x2(fours[s][0][h], fours[s][1][h], 0xDD);
    }
}

// Four registers of eight pieces of 8 bytes: the four pieces j side by
// side, the bytes [0, bytes) of them, at offset in the row of source column
// i + j * apart, for those the tile has.
VELMORA_BITS512 inline void StoreRowQuads(const __m512i part[4], const TTileRows& rows, int i, int apart,
                                          std::ptrdiff_t offset, int bytes)
{
  const __m512i front = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0), back = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
  const __m512i even01 = _mm512_unpacklo_epi64(part[0], part[1]), odd01 = _mm512_unpackhi_epi64(part[0], part[1]);
  const __m512i even23 = _mm512_unpacklo_epi64(part[2], part[3]), odd23 = _mm512_unpackhi_epi64(part[2], part[3]);
  // Rows 0 and 2, 4 and 6, 1 and 3, 5 and 7.
  const __m512i pairs[4] = {_mm512_permutex2var_epi64(even01, front, even23), _mm512_permutex2var_epi64(even01, back, even23),
                            _mm512_permutex2var_epi64(odd01, front, odd23), _mm512_permutex2var_epi64(odd01, back, odd23)};
  const int order[8][2] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 0}, {3, 0}, {1, 1}, {3, 1}};
  const bool all = i >= 0 && i + 7 * apart < rows.Count && bytes == 32;
  const __mmask32 wanted = bytes >= 32 ? ~0u : (1u << bytes) - 1;
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) {
    const int column = i + j * apart;
    if (!all && (column < 0 || column >= rows.Count))
      continue;
    const __m512i v = pairs[order[j][0]];
    const __m256i row = order[j][1] ? _mm512_extracti64x4_epi64(v, 1) : _mm512_castsi512_si256(v);
    BYTE* out = rows.First + column * rows.Step + offset;
    if (all)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), row);
    else
      _mm256_mask_storeu_epi8(out, wanted, row);
  }
}

// Eight pieces of 8 bytes, the bytes [0, bytes) of them, at offset in the
// rows of source columns i to i + 7, for those the tile has.
VELMORA_BITS512 inline void StoreRowPieces(__m512i v, const TTileRows& rows, int i, std::ptrdiff_t offset, int bytes)
{
  // The compiler's own 128-bit extracts warn of their unset pass-through.
  const __v8di w = reinterpret_cast<__v8di>(v);
  const __m128i q[4] = {reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 0, 1)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 2, 3)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 4, 5)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 6, 7))};
  const bool all = i >= 0 && i + 7 < rows.Count && bytes == 8;
  const __mmask16 low = static_cast<__mmask16>((1u << bytes) - 1);
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    if (!all && (i + k < 0 || i + k >= rows.Count))
      continue;
    BYTE* out = rows.First + (i + k) * rows.Step + offset;
    if (all && (k & 1))
      _mm_storeh_pd(reinterpret_cast<double*>(out), _mm_castsi128_pd(q[k >> 1]));
    else if (all)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out), q[k >> 1]);
    else if (k & 1)
      _mm_mask_storeu_epi8(out - 8, static_cast<__mmask16>(low << 8), q[k >> 1]);
    else
      _mm_mask_storeu_epi8(out, low, q[k >> 1]);
  }
}

// A tile of a 1-bit quarter turn, 256 result columns at a time. From each
// of 256 source rows the tile's at most 32 bytes: eight rows at a time their
// qwords of one place together, their bytes turned (8 x 8) into qwords of
// one byte column each, and each qword's 8 x 8 bits turned over the
// diagonal (one GFNI multiply) into a byte of eight result columns for each
// of the byte's source columns; the eight such bytes of a source column from
// 64 rows, turned the same way, are 64 pixels of its result row, and four
// of those side by side 256.
VELMORA_BITS512 void TurnBitTile512(const TQuarterTurn& t, int ya, int yb, int xa, int xb)
{
  const TTileColumns columns(t, ya, yb);
  const TTileRows rows(t, columns);
  const int first = columns.Low >> 3, count = (columns.High >> 3) - first + 1, quads = (count + 7) / 8;
  const int skipped = columns.Low - 8 * first; // source columns of the first byte before the tile's
  const __mmask32 wanted = count >= 32 ? ~0u : (1u << count) - 1;
  const std::ptrdiff_t across = columns.Ninety ? t.SrcStride : -static_cast<std::ptrdiff_t>(t.SrcStride);
  const __m512i squares = ByteSquares();
  // Each byte of a product picks one bit column of the eight rows, column
  // 0 (the highest bit) into byte 0, row 0 into its highest bit.
  const __m512i bitColumns = _mm512_set1_epi64(0x0102040810204080ll);
  __m512i turned[4][32], pieces[8][4];
  for (int xs = xa; xs < xb; xs += 256) {
    const int n = std::min(256, xb - xs), eights = (n + 7) / 8, groups = (n + 63) / 64;
    const BYTE* top = columns.SourceRow(t, xs) + first;
    for (int p = 0; p < 8 * groups; ++p) {
      if (p >= eights) {
        for (int q = 0; q < 4; ++q)
          turned[q][p] = _mm512_setzero_si512();
        continue;
      }
      __m256i in[8];
#pragma GCC unroll 8
      for (int r = 0; r < 8; ++r)
        in[r] = n == 256 || 8 * p + r < n ? _mm256_maskz_loadu_epi8(wanted, top + (8 * p + r) * across) : _mm256_setzero_si256();
      __m512i places[4];
      QwordColumns(in, places);
#pragma GCC unroll 4
      for (int q = 0; q < 4; ++q)
        turned[q][p] = _mm512_gf2p8affine_epi64_epi8(bitColumns, _mm512_permutexvar_epi8(squares, places[q]), 0);
    }
    for (int q = 0; q < quads; ++q) {
      for (int g = 0; g < 4; ++g) {
        if (g >= groups) {
          for (int c = 0; c < 8; ++c)
            pieces[c][g] = _mm512_setzero_si512();
          continue;
        }
        __m512i bytes[8];
        QwordSquare(turned[q] + 8 * g, bytes);
#pragma GCC unroll 8
        for (int c = 0; c < 8; ++c)
          pieces[c][g] = _mm512_permutexvar_epi8(squares, bytes[c]);
      }
      for (int c = 0; c < 8 && 8 * q + c < count; ++c)
        if (groups == 1)
          StoreRowPieces(pieces[c][0], rows, 8 * (8 * q + c) - skipped, xs >> 3, eights);
        else
          StoreRowQuads(pieces[c], rows, 8 * (8 * q + c) - skipped, 1, xs >> 3, eights);
    }
  }
}

// Eight registers turned with one another: the pairs (s, s + 2), then the
// pairs (s, s + 4), exchange 128-bit lanes (each of a pair's two results
// takes the even or the odd lanes of both, so the pair's bit comes in at
// place bit 5 and place bit 4 goes out), then the pairs (s, s + 1)
// interleave bytes (the pair's bit comes in at place bit 0, place bit 3
// goes out). out[4 p5 + 2 p4 + p3] holds the bytes whose places had those
// bits.
VELMORA_BITS512 inline void LanesThenBytes(const __m512i r[8], __m512i out[8])
{
  __m512i y[8], z[8];
#pragma GCC unroll 2
  for (int u = 0; u < 2; ++u)
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i) {
      const int a = 4 * u + i;
      y[a] = _mm512_shuffle_i64x2(r[a], r[a + 2], 0x88);
      y[a + 2] = _mm512_shuffle_i64x2(r[a], r[a + 2], 0xDD);
    }
#pragma GCC unroll 4
  for (int a = 0; a < 4; ++a) {
    z[a] = _mm512_shuffle_i64x2(y[a], y[a + 4], 0x88);
    z[a + 4] = _mm512_shuffle_i64x2(y[a], y[a + 4], 0xDD);
  }
#pragma GCC unroll 4
  for (int a = 0; a < 8; a += 2) {
    out[a] = _mm512_unpacklo_epi8(z[a], z[a + 1]);
    out[a + 1] = _mm512_unpackhi_epi8(z[a], z[a + 1]);
  }
}

// Three rounds of byte interleaves over the pairs (i, i + 4), (i, i + 2)
// and (i, i + 1): x[4 a + 2 b + c] holds the bytes whose place bit 3 was a
// in the first round, b in the second and c in the third.
VELMORA_BITS512 inline void ThreeInterleaves(__m512i x[8])
{
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    const __m512i lo = _mm512_unpacklo_epi8(x[i], x[i + 4]), hi = _mm512_unpackhi_epi8(x[i], x[i + 4]);
    x[i] = lo, x[i + 4] = hi;
  }
#pragma GCC unroll 2
  for (int s = 0; s < 2; ++s)
#pragma GCC unroll 2
    for (int i = 0; i < 2; ++i) {
      const int a = 4 * s + i;
      const __m512i lo = _mm512_unpacklo_epi8(x[a], x[a + 2]), hi = _mm512_unpackhi_epi8(x[a], x[a + 2]);
      x[a] = lo, x[a + 2] = hi;
    }
#pragma GCC unroll 4
  for (int a = 0; a < 8; a += 2) {
    const __m512i lo = _mm512_unpacklo_epi8(x[a], x[a + 1]), hi = _mm512_unpackhi_epi8(x[a], x[a + 1]);
    x[a] = lo, x[a + 1] = hi;
  }
}

// A tile of a 4-bit quarter turn, 128 result columns at a time. Each pair
// of those source rows gives, for each of the band's source bytes, the
// result bytes of the byte's two columns: the high nibbles (h = 0) and the
// low ones (h = 1). The 64 pairs by at most 64 bytes are then turned as a
// square of bytes: six rounds, each trading one bit of the pair's number
// for one bit of the byte's place, leave in each register 64 bytes of one
// result row. The first three rounds (pairs 8 apart) go through half[h][c]
// for each c of the pairs' low bits, the other three from there.
VELMORA_BITS512 void TurnNibbleTile512(const TQuarterTurn& t, int ya, int yb, int xa, int xb)
{
  const TTileColumns columns(t, ya, yb);
  const TTileRows rows(t, columns);
  const int first = columns.Low >> 1, count = (columns.High >> 1) - first + 1;
  const int skipped = columns.Low - 2 * first;
  const __mmask64 wanted = count >= 64 ? ~0ull : (1ull << count) - 1;
  const std::ptrdiff_t across = columns.Ninety ? t.SrcStride : -static_cast<std::ptrdiff_t>(t.SrcStride);
  const __m512i highNibbles = _mm512_set1_epi8(static_cast<char>(0xF0)), zero = _mm512_setzero_si512();
  alignas(64) __m512i half[2][8][8];
  for (int bx = xa; bx < xb; bx += 128) {
    const int n = std::min(128, xb - bx), pairs = (n + 1) / 2;
    const BYTE* top = columns.SourceRow(t, bx) + first;
    const std::ptrdiff_t at = bx >> 1;
    for (int c = 0; c < 8; ++c) {
      // The result lines the second half writes, asked for early: waiting
      // for each of them at its store costs more than the turn itself.
      for (int i = 16 * c; i < 16 * c + 16 && i < rows.Count; ++i) {
        const BYTE* line = rows.First + i * rows.Step + at;
        __builtin_prefetch(line, 0, 3);
        __builtin_prefetch(line + 63, 0, 3);
      }
      __m512i bytes[2][8];
#pragma GCC unroll 8
      for (int s = 0; s < 8; ++s) {
        const int r = 2 * (c + 8 * s);
        const __m512i a = n == 128 || r < n ? _mm512_maskz_loadu_epi8(wanted, top + r * across) : zero;
        const __m512i b = n == 128 || r + 1 < n ? _mm512_maskz_loadu_epi8(wanted, top + (r + 1) * across) : zero;
        bytes[0][s] = _mm512_ternarylogic_epi32(highNibbles, a, _mm512_srli_epi16(b, 4), 0xCA);
        bytes[1][s] = _mm512_ternarylogic_epi32(highNibbles, _mm512_slli_epi16(a, 4), b, 0xCA);
      }
      LanesThenBytes(bytes[0], half[0][c]);
      LanesThenBytes(bytes[1], half[1][c]);
    }
    const __mmask64 kept = pairs >= 64 ? ~0ull : (1ull << pairs) - 1;
    for (int h = 0; h < 2; ++h)
      for (int e = 0; e < 8; ++e) {
        // Source bytes 8e to 8e + 7: the result rows of columns 2i + h.
        const int i0 = 16 * e + h - skipped;
        if (i0 + 14 < 0 || i0 >= rows.Count)
          continue;
        __m512i x[8];
#pragma GCC unroll 8
        for (int c = 0; c < 8; ++c)
          x[c] = half[h][c][e];
        ThreeInterleaves(x);
        const bool all = pairs == 64 && i0 >= 0 && i0 + 14 < rows.Count;
        BYTE* out = rows.First + i0 * rows.Step + at;
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k, out += 2 * rows.Step) {
          if (!all && (i0 + 2 * k < 0 || i0 + 2 * k >= rows.Count))
            continue;
          if (pairs == 64)
            _mm512_storeu_si512(out, x[k]);
          else
            _mm512_mask_storeu_epi8(out, kept, x[k]);
        }
      }
  }
}

} // namespace
#endif

#ifdef VELMORA_BITS512
namespace {

// Lanes [0, n) of 64 (none for n <= 0).
inline __mmask64 FirstLanes(int n)
{
  return n >= 64 ? ~0ull : n <= 0 ? 0 : (1ull << n) - 1;
}

} // namespace

// In place from both ends: each front piece takes the back piece's bytes
// and the back piece the front's, both loaded before either is stored. The
// byte before a front piece, which its last pad bits need, is gone by then:
// it comes from the piece before, kept in a register. The at most 128 bytes
// left in the middle are reversed in two registers.
VELMORA_BITS512 void MirrorSmallPixels(BYTE* row, int width, int bits)
{
  const TUnitReversal r(width, bits);
  const int bytes = r.Bytes, pad = r.Pad;
  const __m512i places = _mm512_set_epi64(0x3F3E3D3C3B3A3938ll, 0x3736353433323130ll, 0x2F2E2D2C2B2A2928ll,
                                          0x2726252423222120ll, 0x1F1E1D1C1B1A1918ll, 0x1716151413121110ll,
                                          0x0F0E0D0C0B0A0908ll, 0x0706050403020100ll);
  // Byte 63 of one register, then bytes 0 to 62 of the next.
  const __m512i before = _mm512_add_epi8(places, _mm512_set1_epi8(63));
  const BYTE fill = static_cast<BYTE>((1u << pad) - 1);
  const __m512i tail = _mm512_set1_epi8(static_cast<char>(row[bytes - 1] & fill));
  // The last byte's fill bits, in the first back piece.
  __m512i fillBits = _mm512_maskz_set1_epi8(1ull << 63, static_cast<char>(fill));
  __m512i previous = _mm512_setzero_si512(); // the source bytes of the last front piece
  // The middle is read first: a load that meets bytes just stored, even in
  // lanes it leaves out, waits for them.
  const int end = bytes >= 129 ? 64 * ((bytes - 129) / 128 + 1) : 0; // the front pieces' end
  const int m = bytes - 2 * end;
  const __m512i low = _mm512_maskz_loadu_epi8(FirstLanes(m), row + end);
  const __m512i high = _mm512_maskz_loadu_epi8(FirstLanes(m - 64), row + end + 64);
  int i = 0;
  for (; i < end; i += 64) {
    BYTE* back = row + (bytes - i - 64);
    const __m512i front = _mm512_loadu_si512(row + i);
    const __m512i toFront = r.Moved(_mm512_loadu_si512(back), _mm512_loadu_si512(back - 1));
    const __m512i toBack = r.Moved(front, _mm512_permutex2var_epi8(previous, before, front));
    _mm512_storeu_si512(row + i, r.Reversed(toFront));
    const __m512i out = r.Reversed(toBack);
    _mm512_storeu_si512(back, _mm512_ternarylogic_epi32(fillBits, tail, out, 0xCA));
    fillBits = _mm512_setzero_si512();
    previous = front;
  }
  // The middle: byte t of the result is source byte m - 1 - t of it, moved.
  const __m512i a = r.Moved(low, _mm512_permutex2var_epi8(previous, before, low));
  const __m512i b = r.Moved(high, _mm512_permutex2var_epi8(low, before, high));
  const __m512i outLow = r.EachByte(_mm512_permutex2var_epi8(a, _mm512_sub_epi8(_mm512_set1_epi8(static_cast<char>(m - 1)), places), b));
  const __m512i outHigh = r.EachByte(_mm512_permutex2var_epi8(a, _mm512_sub_epi8(_mm512_set1_epi8(static_cast<char>(m - 65)), places), b));
  // Without a back piece the last byte is here.
  fillBits = i == 0 && m <= 64 ? _mm512_maskz_set1_epi8(1ull << (m - 1), static_cast<char>(fill)) : _mm512_setzero_si512();
  _mm512_mask_storeu_epi8(row + i, FirstLanes(m), _mm512_ternarylogic_epi32(fillBits, tail, outLow, 0xCA));
  if (m > 64) {
    fillBits = i == 0 ? _mm512_maskz_set1_epi8(1ull << (m - 65), static_cast<char>(fill)) : _mm512_setzero_si512();
    _mm512_mask_storeu_epi8(row + i + 64, FirstLanes(m - 64), _mm512_ternarylogic_epi32(fillBits, tail, outHigh, 0xCA));
  }
}
#endif

namespace {

inline bool FastReverse()
{
#ifdef VELMORA_BITS512
  return UseBits512();
#else
  return false;
#endif
}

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

// Result pixels [xa, xb) of rows [ya, yb), one at a time; the result's
// other bits stay.
void TurnPixelByPixel(const TQuarterTurn& t, int ya, int yb, int xa, int xb)
{
  for (int y = ya; y < yb; ++y) {
    BYTE* out = t.Dst + static_cast<std::size_t>(y) * t.DstStride;
    for (int x = xa; x < xb; ++x) {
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

// Rows [y0, y1) of a half turn: a result row is its source row reversed,
// the bytes reversed, then their bits (1 bit) or their nibbles (4 bits).
void HalfTurnSmall(const TQuarterTurn& t, int y0, int y1)
{
  if (t.Bits == 4 && (t.Width & 1) && !FastReverse()) {
    TurnPixelByPixel(t, y0, y1, 0, t.Width);
    return;
  }
  const std::ptrdiff_t srcStride = t.SrcStride, dstStride = t.DstStride;
  const int bytes = t.Bits == 1 ? (t.Width + 7) / 8 : t.Width / 2;
  const int pad = t.Bits == 1 ? 8 * bytes - t.Width : 0;
  const BYTE keep = static_cast<BYTE>((1u << pad) - 1);
  for (int y = y0; y < y1; ++y) {
    const BYTE* s = t.Src + (t.Height - 1 - y) * srcStride;
    BYTE* d = t.Dst + y * dstStride;
#ifdef VELMORA_BITS512
    if (UseBits512()) {
      ReverseSmallPixels(s, d, t.Width, t.Bits);
      continue;
    }
#endif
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
}

// Result rows [ya, yb) by result columns [xa, xb) of a quarter turn (xa
// the first pixel of a result byte) in plain code: whole result bytes from
// eight (1 bit) or two (4 bits) source rows, the last pixels one at a time.
void TurnTilePlain(const TQuarterTurn& t, int ya, int yb, int xa, int xb)
{
  const TTileColumns columns(t, ya, yb);
  const TTileRows rows(t, columns);
  const int perByte = 8 / t.Bits;
  const int whole = xa + (xb - xa) / perByte * perByte;
  // One result pixel further is one source row up (90) or down (270).
  const std::ptrdiff_t across = columns.Ninety ? t.SrcStride : -static_cast<std::ptrdiff_t>(t.SrcStride);
  if (t.Bits == 4) {
    // A source byte of two neighbouring rows gives the result bytes of both
    // its columns: the high nibbles, and the low ones.
    for (int x = xa; x < whole; x += 2) {
      const BYTE* first = columns.SourceRow(t, x);
      for (int c = columns.Low >> 1; c <= columns.High >> 1; ++c) {
        const unsigned a = first[c], b = first[across + c];
        if (BYTE* out = rows.At(2 * c - columns.Low))
          out[x / 2] = static_cast<BYTE>((a & 0xF0u) | (b >> 4));
        if (BYTE* out = rows.At(2 * c + 1 - columns.Low))
          out[x / 2] = static_cast<BYTE>(((a << 4) & 0xF0u) | (b & 0x0Fu));
      }
    }
  } else {
    // Eight source rows' bytes make an 8 x 8 bit matrix; turned over its
    // diagonal each of its bytes is one source column down the eight rows,
    // a result byte of the result row of that column.
    for (int x = xa; x < whole; x += 8) {
      const BYTE* first = columns.SourceRow(t, x);
      for (int c = columns.Low >> 3; c <= columns.High >> 3; ++c) {
        std::uint64_t m = 0;
        for (int i = 0; i < 8; ++i)
          m = (m << 8) | first[i * across + c];
        std::uint64_t v = (m ^ (m >> 7)) & 0x00AA00AA00AA00AAull;
        m ^= v ^ (v << 7);
        v = (m ^ (m >> 14)) & 0x0000CCCC0000CCCCull;
        m ^= v ^ (v << 14);
        v = (m ^ (m >> 28)) & 0x00000000F0F0F0F0ull;
        m ^= v ^ (v << 28);
        for (int j = 0; j < 8; ++j)
          if (BYTE* out = rows.At(8 * c + j - columns.Low))
            out[x / 8] = static_cast<BYTE>(m >> (8 * (7 - j)));
      }
    }
  }
  TurnPixelByPixel(t, ya, yb, whole, xb);
}

void TurnTile(const TQuarterTurn& t, int ya, int yb, int xa, int xb)
{
#ifdef VELMORA_BITS512
  if (UseBits512()) {
    if (t.Bits == 1)
      TurnBitTile512(t, ya, yb, xa, xb);
    else
      TurnNibbleTile512(t, ya, yb, xa, xb);
    return;
  }
#endif
  TurnTilePlain(t, ya, yb, xa, xb);
}

// A quarter turn of 1 or 4-bit pixels goes by tiles: reading a few bits of
// every source row for each 20 result rows would cost far more than the
// rows' own work. The result is cut into bands of rows, a band into as many
// slices across as it has rows, so that each step turns a tile of the band
// about 20 result rows in size. Band k holds result rows [Phase + (k - 1)
// Rows, Phase + k Rows), those of them the result has.
struct TBands {
  int Rows, Phase;
};

// At 1 bit, bands of some 20-row steps square the tiles (as many source rows
// as result rows are met), up to the 240 rows' worth of source bits the
// kernel reads of a row at a time. At 4 bits a band is 128 rows whose source
// columns start at a multiple of 128: whole 64-byte pieces of each source
// row, what the kernel turns at a time.
TBands BandsOf(const TQuarterTurn& t)
{
  if (t.Bits == 4)
    return {128, t.Degrees == 90 ? t.Width % 128 : 0};
  const long steps = std::lround(std::sqrt(t.Height / 20.0));
  return {20 * static_cast<int>(std::clamp(steps, 1L, 12L)), 0};
}

// The first result column of slice i of a band of rows rows: a whole
// result byte's first pixel.
int SliceStart(int i, int rows, int resultWidth)
{
  if (i >= rows)
    return resultWidth;
  return static_cast<int>(static_cast<long long>(i) * resultWidth / rows) & ~7;
}

} // namespace

void TurnBits(const TQuarterTurn& t, int y0, int y1)
{
  if (t.Degrees == 180) {
    HalfTurnSmall(t, y0, y1);
    return;
  }
  const int width = t.Height, height = t.Width; // of the result
  const TBands bands = BandsOf(t);
  const int size = bands.Rows;
  for (int top = bands.Phase - size + (y0 - bands.Phase + size) / size * size; top < y1 && top < height; top += size) {
    const int lo = std::max(0, top), hi = std::min(height, top + size), rows = hi - lo;
    const int xa = SliceStart(std::max(y0, lo) - lo, rows, width);
    const int xb = SliceStart(std::min(y1, hi) - lo, rows, width);
    if (xa < xb)
      TurnTile(t, lo, hi, xa, xb);
  }
}
