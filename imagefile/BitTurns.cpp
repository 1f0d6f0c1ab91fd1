#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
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

// One round of byte interleaves over the pairs (i, i + Apart) of Count
// registers: in each 128-bit lane the pair's bit comes in at place bit 0,
// and place bit 3 goes out to pick which of the two the byte lands in.
template <int Count, int Apart>
VELMORA_BITS512 inline void InterleavePairs(__m512i x[])
{
#pragma GCC unroll 16
  for (int i = 0; i < Count; ++i)
    if (!(i & Apart)) {
      const __m512i lo = _mm512_unpacklo_epi8(x[i], x[i + Apart]), hi = _mm512_unpackhi_epi8(x[i], x[i + Apart]);
      x[i] = lo, x[i + Apart] = hi;
    }
}

// Three rounds of byte interleaves over the pairs (i, i + 4), (i, i + 2)
// and (i, i + 1): x[4 a + 2 b + c] holds the bytes whose place bit 3 was a
// in the first round, b in the second and c in the third.
VELMORA_BITS512 inline void ThreeInterleaves(__m512i x[8])
{
  InterleavePairs<8, 4>(x);
  InterleavePairs<8, 2>(x);
  InterleavePairs<8, 1>(x);
}

// A tile of a 1-bit quarter turn: up to 256 result rows whose source
// columns start on a byte, by up to 256 result columns. In source terms,
// up to 32 bytes of up to 256 rows, taken 16 rows at a time, two rows to a
// register (rows j and j + 8 in its halves). Three rounds of byte
// interleaves bring the eight rows of each half together, byte k from row
// k, so that each qword is an 8 x 8 bit square of one source byte column,
// which one GFNI multiply turns over its diagonal. Four more rounds across
// the sixteen groups bring the bytes of one result row together, the last
// a two-source byte permute that also puts them in result order: each
// register then holds 32 bytes of two result rows, 128 apart.
VELMORA_BITS512 void TurnBitTile512(const TQuarterTurn& t, int ya, int yb, int xa, int xb)
{
  const TTileColumns columns(t, ya, yb);
  const TTileRows rows(t, columns);
  const int first = columns.Low >> 3, count = (columns.High >> 3) - first + 1;
  const int n = xb - xa, eights = (n + 7) / 8, groups = (n + 15) / 16;
  const bool whole = count == 32 && n == 256;
  const __mmask32 wanted = count >= 32 ? ~0u : (1u << count) - 1;
  const std::ptrdiff_t across = columns.Ninety ? t.SrcStride : -static_cast<std::ptrdiff_t>(t.SrcStride);
  const BYTE* top = columns.SourceRow(t, xa) + first;
  // Each byte of a product picks one bit column of the eight rows, column
  // 0 (the highest bit) into byte 0, row 0 into its highest bit.
  const __m512i bitColumns = _mm512_set1_epi64(0x0102040810204080ll);
  // squares[m][g]: group g's register whose lane bytes have source byte
  // bits 3, 2, 1 equal to m.
  alignas(64) __m512i squares[8][16];
  for (int g = 0; g < groups; ++g) {
    __m512i x[8];
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
      const BYTE* row = top + (16 * g + k) * across;
      __m256i low, high;
      if (whole) {
        low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
        high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 8 * across));
      } else {
        const int j = 16 * g + k;
        low = j < n ? _mm256_maskz_loadu_epi8(wanted, row) : _mm256_setzero_si256();
        high = j + 8 < n ? _mm256_maskz_loadu_epi8(wanted, row + 8 * across) : _mm256_setzero_si256();
      }
      x[k] = _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
    }
    // Rows k and k + 4, k and k + 2, k and k + 1: the row bits come into
    // the place as byte bits 3, 2 and 1 go out.
    ThreeInterleaves(x);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k)
      squares[k][g] = _mm512_gf2p8affine_epi64_epi8(bitColumns, x[k], 0);
  }
  for (int m = 0; m < 8; ++m)
    for (int g = groups; g < 16; ++g)
      squares[m][g] = _mm512_setzero_si512();
  // Before the last round a register's places hold (row bit 3, byte bit 4)
  // in the lanes, then bit column bit 0 and row bits 7, 6, 5. The last
  // round's two results take, for place (q5 .. q0) = (byte bit 4, row bits
  // 7 to 3), the byte at (q0, q5, e, q4 q3 q2) of the pair's first (q1 = 0)
  // or second register, e the result's number.
  alignas(64) static const BYTE lastRound[2][64] = {
#define P(e, q) static_cast<BYTE>((((q) >> 1) & 1) << 6 | ((q) & 1) << 5 | (((q) >> 5) & 1) << 4 | (e) << 3 | (((q) >> 2) & 7))
#define P4(e, q) P(e, q), P(e, q + 1), P(e, q + 2), P(e, q + 3)
#define P16(e, q) P4(e, q), P4(e, q + 4), P4(e, q + 8), P4(e, q + 12)
    {P16(0, 0), P16(0, 16), P16(0, 32), P16(0, 48)}, {P16(1, 0), P16(1, 16), P16(1, 32), P16(1, 48)}
#undef P16
#undef P4
#undef P
  };
  const __m512i last0 = _mm512_load_si512(lastRound[0]), last1 = _mm512_load_si512(lastRound[1]);
  const __mmask32 kept = eights >= 32 ? ~0u : (1u << eights) - 1;
  const std::ptrdiff_t at = xa >> 3;
  for (int m = 0; m < 8; ++m) {
    __m512i a[16];
#pragma GCC unroll 16
    for (int g = 0; g < 16; ++g)
      a[g] = squares[m][g];
    // Groups 8, 4 and 2 apart: row bits 7, 6 and 5 come into the place as
    // byte bit 0, then bit column bits 2 and 1, go out.
    InterleavePairs<16, 8>(a);
    InterleavePairs<16, 4>(a);
    InterleavePairs<16, 2>(a);
#pragma GCC unroll 8
    for (int i = 0; i < 16; i += 2) {
      const __m512i e0 = _mm512_permutex2var_epi8(a[i], last0, a[i + 1]), e1 = _mm512_permutex2var_epi8(a[i], last1, a[i + 1]);
      a[i] = e0, a[i + 1] = e1;
    }
    // a[8 c0 + 4 b2 + 2 b1 + b0] holds the result rows of source column
    // 8 c + b, c = 2 m + c0 in its low half and c + 16 in its high one.
#pragma GCC unroll 16
    for (int i = 0; i < 16; ++i) {
      const int row = 8 * (2 * m + (i >> 3)) + (i & 7);
      BYTE* low = rows.First + row * rows.Step + at;
      BYTE* high = low + 128 * rows.Step;
      if (kept == ~0u && row + 128 < rows.Count) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(low), _mm512_castsi512_si256(a[i]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(high), _mm512_extracti64x4_epi64(a[i], 1));
        continue;
      }
      if (row < rows.Count)
        _mm256_mask_storeu_epi8(low, kept, _mm512_castsi512_si256(a[i]));
      if (row + 128 < rows.Count)
        _mm256_mask_storeu_epi8(high, kept, _mm512_extracti64x4_epi64(a[i], 1));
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

#ifdef VELMORA_AVX2
namespace {

// One round of byte interleaves over the pairs (i, i + Apart) of sixteen
// registers: in each 128-bit lane the pair's bit comes in at place bit 0
// (its complement when Swap), and place bit 3 goes out to the register.
template <int Apart, bool Swap, int Count = 16>
VELMORA_AVX2 inline void InterleaveSixteen(__m256i x[Count])
{
#pragma GCC unroll 16
  for (int i = 0; i < Count; ++i)
    if (!(i & Apart)) {
      const __m256i a = Swap ? x[i + Apart] : x[i], b = Swap ? x[i] : x[i + Apart];
      x[i] = _mm256_unpacklo_epi8(a, b);
      x[i + Apart] = _mm256_unpackhi_epi8(a, b);
    }
}

// Sixteen rows of 32 bytes turned over in each lane: x[c] then holds byte c
// of each row in its low lane and byte 16 + c in its high one, row r at
// place r, or at place r ^ 7 when Reverse8 (the pixel order of a byte's bits).
template <bool Reverse8>
VELMORA_AVX2 inline void TurnSixteen(__m256i x[16])
{
  InterleaveSixteen<8, false>(x);
  InterleaveSixteen<4, Reverse8>(x);
  InterleaveSixteen<2, Reverse8>(x);
  InterleaveSixteen<1, Reverse8>(x);
}

// 32 bytes at p, of which those at or past end read as zero.
VELMORA_AVX2 inline __m256i LoadBefore(const BYTE* p, const BYTE* end)
{
  if (p + 32 <= end)
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  alignas(32) BYTE bytes[32] = {};
  if (p < end)
    std::memcpy(bytes, p, static_cast<std::size_t>(end - p));
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// 32 bytes of a result row, of which the first bytes only are stored: the
// others are written back as they are where the 32 bytes are inside the
// result (end its end).
VELMORA_AVX2 inline void RowOut(__m256i v, BYTE* out, int bytes, const BYTE* end)
{
  if (bytes == 32) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    return;
  }
  if (bytes == 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(v));
    return;
  }
  if (out + 32 <= end) {
    const __m256i places = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                            22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const __m256i wanted = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(bytes)), places);
    const __m256i there = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_blendv_epi8(there, v, wanted));
    return;
  }
  alignas(32) BYTE piece[32];
  _mm256_store_si256(reinterpret_cast<__m256i*>(piece), v);
  std::memcpy(out, piece, static_cast<std::size_t>(bytes));
}

// The pairs (i, i + Apart) of sixteen registers, Apart 1, 2 or 4, exchange
// bits: in each byte the pair's bit comes in at place bit log2(Apart) (the
// place counted from the highest bit) and that place bit goes out to the
// register. Three such rounds turn each 8 x 8 bit square of eight
// registers' bytes over its diagonal.
template <int Apart, int Count = 16>
VELMORA_AVX2 inline void ExchangeBits(__m256i x[Count])
{
  const __m256i high = _mm256_set1_epi8(static_cast<char>(Apart == 1 ? 0xAA : Apart == 2 ? 0xCC : 0xF0));
#pragma GCC unroll 16
  for (int i = 0; i < Count; ++i)
    if (!(i & Apart)) {
      const __m256i a = x[i], b = x[i + Apart];
      const __m256i d = _mm256_and_si256(_mm256_xor_si256(_mm256_slli_epi16(a, Apart), b), high);
      x[i] = _mm256_xor_si256(a, _mm256_srli_epi16(d, Apart));
      x[i + Apart] = _mm256_xor_si256(b, d);
    }
}

// The shapes of 1-bit tiles: Whole 256 x 256 pixels with every source load
// inside the image; Edge any other; Short at most 128 source rows.
enum class TBitSquare { Whole, Edge, Short };

// A tile of a 1-bit quarter turn: 32 bytes of up to 256 source rows turned
// as a 256 x 256 bit square, in two passes of sixteen registers. Row r of
// the square is r7 .. r0, the place of a bit in it c4 .. c0 for the byte and
// b2 .. b0 for the bit (from the highest). The first pass takes the rows of
// equal r3 .. r0: the loads put rows r7 = 0 and 1 in a register's two lanes
// (bytes of equal c4), which sends c4 to r7, then byte interleaves across
// r6, r5, r4 send c3, c2, c1 to those row bits. The second pass takes the
// rows of equal r7 .. r4: three bit exchanges swap r2 .. r0 with b2 .. b0, a
// byte interleave across r3 sends c0 there. Each register then holds the 32
// result bytes of one source column, in order: the row bits brought in make
// up the byte's place.
//
// A tile at an edge of the page takes the same road, its missing rows zero,
// and leaves out the half of the work that makes no result: with at most
// 128 result rows (source bytes 16 to 31 unused), the first pass's second
// half; with at most 128 source rows (Short), a register's two lanes take
// the two halves of a row's 32 bytes instead (c4 stays in the lane), so
// each register of the second pass holds 16 bytes of two result rows, 128
// apart, and half the registers are turned.
template <TBitSquare Shape>
VELMORA_AVX2 void TurnBitSquareAvx2(const TQuarterTurn& t, const TTileColumns& columns, const TTileRows& rows, int xa, int xb)
{
  const bool whole = Shape == TBitSquare::Whole, shorter = Shape == TBitSquare::Short;
  const int first = columns.Low >> 3;
  const int n = whole ? 256 : xb - xa, outBytes = whole ? 32 : (n + 7) / 8;
  const std::ptrdiff_t across = columns.Ninety ? t.SrcStride : -static_cast<std::ptrdiff_t>(t.SrcStride);
  const BYTE* end = t.Src + static_cast<std::ptrdiff_t>(t.Height) * t.SrcStride;
  const BYTE* top = columns.SourceRow(t, xa) + first;
  const BYTE* resultEnd = t.Dst + static_cast<std::ptrdiff_t>(t.Width) * t.DstStride;
  const int count = rows.Count;
  // The lanes of the first pass that make a result.
  const int halves = shorter || (!whole && count <= 128) ? 1 : 2;
  alignas(32) __m256i square[256];
  for (int g = 0; g < 16; ++g) {
    // Each lane's eight registers at a time (what fits the processor's registers).
#pragma GCC unroll 2
    for (int h = 0; h < halves; ++h) {
      __m256i x[8];
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k) {
        const int r = 16 * k + g;
        const BYTE* row = top + r * across + 16 * h;
        if (shorter) {
          x[k] = r < n ? LoadBefore(row, end) : _mm256_setzero_si256();
          continue;
        }
        __m128i low, high;
        if (whole) {
          low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
          high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 128 * across));
        } else {
          low = r < n ? _mm256_castsi256_si128(LoadBefore(row, end)) : _mm_setzero_si128();
          high = r + 128 < n ? _mm256_castsi256_si128(LoadBefore(row + 128 * across, end)) : _mm_setzero_si128();
        }
        x[k] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
      }
      InterleaveSixteen<4, false, 8>(x);
      InterleaveSixteen<2, false, 8>(x);
      InterleaveSixteen<1, false, 8>(x);
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k)
        square[16 * (k + 8 * h) + g] = x[k];
    }
  }
  BYTE* const at = rows.First + (xa >> 3);
  // Apart from rows: the stores could change it, for all the compiler knows.
  const std::ptrdiff_t step = rows.Step, step3 = 3 * step;
  for (int m = 0; m < 8 * halves; ++m) {
    // Source byte columns (m >> 3) 16 + (m & 7) 2 + r3 (and 16 more in a
    // Short tile's high lanes).
    const int c = (m >> 3) * 16 + (m & 7) * 2;
    if (8 * c >= count)
      continue;
    // The byte interleave across r3 first (it moves whole bytes, the bit
    // exchanges work alike on every byte), then the bit exchanges on each
    // half's eight registers: sixteen and their masks would not fit the
    // processor's registers.
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
      __m256i x[8];
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j)
        x[j] = h == 0 ? _mm256_unpacklo_epi8(square[16 * m + j], square[16 * m + j + 8])
                      : _mm256_unpackhi_epi8(square[16 * m + j], square[16 * m + j + 8]);
      ExchangeBits<1, 8>(x);
      ExchangeBits<2, 8>(x);
      ExchangeBits<4, 8>(x);
      const int row = 8 * (c + h);
      BYTE* const out = at + row * step;
      if (whole) {
        // Four rows from each of two pointers, by scaled steps.
#pragma GCC unroll 2
        for (int u = 0; u < 2; ++u) {
          BYTE* const o = out + 4 * u * step;
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), x[4 * u]);
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + step), x[4 * u + 1]);
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 2 * step), x[4 * u + 2]);
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + step3), x[4 * u + 3]);
        }
        continue;
      }
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) {
        if (row + j < count)
          RowOut(x[j], out + j * step, outBytes, resultEnd);
        if (shorter && row + j + 128 < count)
          RowOut(_mm256_permute2x128_si256(x[j], x[j], 0x01), out + (j + 128) * step, outBytes, resultEnd);
      }
    }
  }
}

VELMORA_AVX2 void TurnBitTileAvx2(const TQuarterTurn& t, int ya, int yb, int xa, int xb)
{
  const TTileColumns columns(t, ya, yb);
  const TTileRows rows(t, columns);
  const BYTE* top = columns.SourceRow(t, xa) + (columns.Low >> 3);
  const BYTE* last = columns.SourceRow(t, xa + 255) + (columns.Low >> 3);
  const BYTE* end = t.Src + static_cast<std::ptrdiff_t>(t.Height) * t.SrcStride;
  if (xb - xa == 256 && rows.Count == 256 && std::max(top, last) + 32 <= end)
    TurnBitSquareAvx2<TBitSquare::Whole>(t, columns, rows, xa, xb);
  else if (xb - xa <= 128)
    TurnBitSquareAvx2<TBitSquare::Short>(t, columns, rows, xa, xb);
  else
    TurnBitSquareAvx2<TBitSquare::Edge>(t, columns, rows, xa, xb);
}

// Where a 4-bit tile's result rows go: source byte c's result rows are
// 2 c - Skipped (its high nibbles) and the next (its low ones), of which
// those in [0, Count) are stored, their first Bytes bytes (End the
// result's end).
struct TNibbleRows {
  BYTE* At;
  std::ptrdiff_t Step;
  int Skipped, Count, Bytes;
  const BYTE* End;
};

// 128 source rows by 64 bytes (row r at src + r * across) of a 4-bit
// quarter turn into 128 result rows by 64 bytes. A register holds 16 bytes
// of a pair of rows in its low lane and the same bytes of the pair 16
// further in its high one, so that sixteen of them turned over in each lane
// give 32 bytes of a result row in order, with no lane exchange. The two
// rows of a pair give the result bytes of both their columns at once, by a
// nibble exchange: the high nibbles' bytes stay in the registers while the
// low ones' wait in memory. Whole: every result row and byte stored, and
// next, if any, the source of the next whole tile, whose lines it asks for.
template <bool Whole>
VELMORA_AVX2 void TurnNibbleSquareAvx2(const BYTE* src, std::ptrdiff_t across, const TNibbleRows& rows, const BYTE* next)
{
  const __m256i high = _mm256_set1_epi8(static_cast<char>(0xF0));
  alignas(32) __m256i lows[16];
  // The two halves of each 64-byte piece of result row one after the other,
  // while its lines are at hand.
  for (int b = 0; b < 64; b += 16)
    for (int half = 0; half < 2; ++half) {
      if (!Whole && (32 * half >= rows.Bytes || 2 * b - rows.Skipped >= rows.Count || 2 * b + 31 - rows.Skipped < 0))
        continue;
      // The rows of the low lanes' pairs and the high lanes', a pair on at a
      // time: the empty asm hides the step, or the compiler works out each
      // row's place apart and spills the sixteen places.
      const BYTE* a = src + 64 * half * across + b;
      const BYTE* lanes = a + 32 * across;
      if (Whole && next) {
        // Each eighth of the tile asks for an eighth of the next tile's
        // source lines and of its new result lines, so that they come while
        // this one is turned; all at once they would wait for one another.
        const int u = (b >> 3) + half;
        const BYTE* from = next + 16 * u * across;
        BYTE* to = rows.At + 16 * u * rows.Step + 127;
#pragma GCC unroll 16
        for (int r = 0; r < 16; ++r, from += across, to += rows.Step) {
          asm("" : "+r"(from), "+r"(to));
          __builtin_prefetch(from, 0, 3);
          __builtin_prefetch(from + 63, 0, 3);
          __builtin_prefetch(to, 1, 3);
        }
      }
      __m256i x[16];
#pragma GCC unroll 16
      for (int q = 0; q < 16; ++q, a += 2 * across, lanes += 2 * across) {
        asm("" : "+r"(a), "+r"(lanes));
        const __m256i p = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes)), 1);
        const __m256i s = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + across))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes + across)), 1);
        // Nibble exchange: p keeps its high nibble and takes s's, s takes p's low one.
        const __m256i d = _mm256_and_si256(_mm256_xor_si256(_mm256_slli_epi16(p, 4), s), high);
        x[q] = _mm256_xor_si256(p, _mm256_srli_epi16(d, 4));
        lows[q] = _mm256_xor_si256(s, d);
      }
      for (int k = 0; k < 2; ++k) {
        if (k == 1)
#pragma GCC unroll 16
          for (int q = 0; q < 16; ++q)
            x[q] = lows[q];
        TurnSixteen<false>(x);
        const int i0 = 2 * b + k - rows.Skipped;
        BYTE* out = rows.At + i0 * rows.Step + 32 * half;
#pragma GCC unroll 16
        for (int c = 0; c < 16; ++c, out += 2 * rows.Step) {
          if (Whole)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), x[c]);
          else if (i0 + 2 * c >= 0 && i0 + 2 * c < rows.Count)
            RowOut(x[c], out, std::min(32, rows.Bytes - 32 * half), rows.End);
        }
      }
    }
}

// Tiles of 128 x 128 pixels of a 4-bit quarter turn. A tile with fewer
// source rows, or whose loads would pass the image's end, is first copied
// out with zeros past them, so that one kernel turns every tile.
VELMORA_AVX2 void TurnNibbleTileAvx2(const TQuarterTurn& t, int ya, int yb, int xa, int xb)
{
  const TTileColumns columns(t, ya, yb);
  const TTileRows tileRows(t, columns);
  const int first = columns.Low >> 1, count = (columns.High >> 1) - first + 1;
  const std::ptrdiff_t across = columns.Ninety ? t.SrcStride : -static_cast<std::ptrdiff_t>(t.SrcStride);
  const BYTE* end = t.Src + static_cast<std::ptrdiff_t>(t.Height) * t.SrcStride;
  TNibbleRows rows{nullptr, tileRows.Step, columns.Low - 2 * first, tileRows.Count, 64,
                   t.Dst + static_cast<std::ptrdiff_t>(t.Width) * t.DstStride};
  const bool allRows = count == 64 && rows.Skipped == 0 && rows.Count == 128;
  for (int x0 = xa; x0 < xb; x0 += 128) {
    const int n = std::min(128, xb - x0);
    const BYTE* top = columns.SourceRow(t, x0) + first;
    const BYTE* last = columns.SourceRow(t, x0 + n - 1) + first;
    rows.At = tileRows.First + (x0 >> 1);
    rows.Bytes = (n + 1) / 2;
    if (n == 128 && std::max(top, last) + 64 <= end) {
      if (allRows)
        TurnNibbleSquareAvx2<true>(top, across, rows, x0 + 256 <= t.Height ? top + 128 * across : nullptr);
      else
        TurnNibbleSquareAvx2<false>(top, across, rows, nullptr);
      continue;
    }
    alignas(32) __m256i cut[128][2];
    for (int r = 0; r < 128; ++r)
      for (int h = 0; h < 2; ++h)
        cut[r][h] = r < n ? LoadBefore(top + r * across + 32 * h, end) : _mm256_setzero_si256();
    TurnNibbleSquareAvx2<false>(reinterpret_cast<const BYTE*>(cut), 64, rows, nullptr);
  }
}

// The 32 bytes of x one byte on, the first from the last of before.
VELMORA_AVX2 inline __m256i OneByteOn(__m256i before, __m256i x)
{
  return _mm256_alignr_epi8(x, _mm256_permute2x128_si256(before, x, 0x21), 15);
}

// What reversing a row of 1 or 4-bit pixels takes in 32-byte registers, as
// TUnitReversal does in 64-byte ones.
template <int Bits>
struct TUnitReversalAvx2 {
  int Bytes, Pad;
  __m256i Kept;
  __m128i Shift, Rest;

  VELMORA_AVX2 explicit TUnitReversalAvx2(int width)
    : Bytes((width * Bits + 7) / 8), Pad(8 * Bytes - width * Bits),
      Kept(_mm256_set1_epi8(static_cast<char>(0xFF >> Pad))), Shift(_mm_cvtsi32_si128(Pad)), Rest(_mm_cvtsi32_si128(8 - Pad))
  {
  }

  // Padded: the row has fill bits, which every piece's bits move past
  // (chosen once a row).
  template <bool Padded>
  VELMORA_AVX2 __m256i Moved(__m256i x, __m256i y) const
  {
    if (!Padded)
      return x;
    return _mm256_or_si256(_mm256_and_si256(Kept, _mm256_srl_epi16(x, Shift)), _mm256_andnot_si256(Kept, _mm256_sll_epi16(y, Rest)));
  }

  // The bytes in reverse order, each byte's bits (or nibbles) reversed.
  VELMORA_AVX2 __m256i Reversed(__m256i v) const
  {
    const __m256i order = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                           15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    v = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, order), 0x4E);
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i lo = _mm256_and_si256(v, low), hi = _mm256_and_si256(_mm256_srli_epi16(v, 4), low);
    if (Bits == 4)
      return _mm256_or_si256(_mm256_slli_epi16(lo, 4), hi);
    // A nibble's bits reversed, in the high and in the low half of a byte.
    const __m256i toHigh = _mm256_setr_epi8(0, -128, 64, -64, 32, -96, 96, -32, 16, -112, 80, -48, 48, -80, 112, -16,
                                            0, -128, 64, -64, 32, -96, 96, -32, 16, -112, 80, -48, 48, -80, 112, -16);
    const __m256i toLow = _mm256_setr_epi8(0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15,
                                           0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15);
    return _mm256_or_si256(_mm256_shuffle_epi8(toHigh, lo), _mm256_shuffle_epi8(toLow, hi));
  }

  // The 32 source bytes at s reversed, the byte before them inside the row.
  template <bool Padded>
  VELMORA_AVX2 __m256i Piece(const BYTE* s) const
  {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    return Reversed(Moved<Padded>(x, Padded ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s - 1)) : x));
  }

  // 32 source bytes x reversed, the 32 before them in the row in before.
  template <bool Padded>
  VELMORA_AVX2 __m256i After(__m256i before, __m256i x) const
  {
    return Reversed(Moved<Padded>(x, OneByteOn(before, x)));
  }

  // The row's first 32 source bytes x reversed: the byte before them reads
  // as zero.
  template <bool Padded>
  VELMORA_AVX2 __m256i FirstPiece(__m256i x) const
  {
    return After<Padded>(_mm256_setzero_si256(), x);
  }
};

// A row of fewer than 32 bytes reversed through a buffer, dst's fill bits kept.
template <int Bits>
VELMORA_AVX2 void ReverseShortRow(const TUnitReversalAvx2<Bits>& r, const BYTE* src, BYTE* dst)
{
  const int bytes = r.Bytes;
  const BYTE fill = static_cast<BYTE>((1u << r.Pad) - 1), tail = static_cast<BYTE>(dst[bytes - 1] & fill);
  // The row at the end of 32 bytes, zeros before it (moving by no pad bits
  // leaves the bytes as they are).
  alignas(32) BYTE in[32] = {}, out[32];
  std::memcpy(in + 32 - bytes, src, static_cast<std::size_t>(bytes));
  const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(in));
  _mm256_store_si256(reinterpret_cast<__m256i*>(out), r.template FirstPiece<true>(x));
  out[bytes - 1] = static_cast<BYTE>((out[bytes - 1] & ~fill) | tail);
  std::memcpy(dst, out, static_cast<std::size_t>(bytes));
}

VELMORA_AVX2 inline __m256i LoadPiece(const BYTE* p)
{
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

VELMORA_AVX2 inline void StorePiece(BYTE* p, __m256i v)
{
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Rows of at least 32 bytes, piece by piece from the back of src, the first
// source piece (its byte before reads as zero) last. The fill bits of dst's
// last byte are the caller's.
template <int Bits, bool Padded>
VELMORA_AVX2 void ReverseRowPieces(const TUnitReversalAvx2<Bits>& r, const BYTE* src, BYTE* dst)
{
  const int bytes = r.Bytes;
  int k = 0;
  for (const BYTE* s = src + (bytes - 32); s > src; s -= 32, k += 32)
    StorePiece(dst + k, r.template Piece<Padded>(s));
  StorePiece(dst + (bytes - 32), r.template FirstPiece<Padded>(LoadPiece(src)));
}

// In place from both ends: each front piece takes the back piece's bytes
// and the back piece the front's, all loads before either store; the byte
// before a front piece, gone by then, comes from the piece before, kept in
// a register. The 32 to 95 bytes left in the middle go in two or three
// pieces, all read before any is written (where they overlap they agree).
template <int Bits, bool Padded>
VELMORA_AVX2 void MirrorRowPieces(const TUnitReversalAvx2<Bits>& r, BYTE* row)
{
  const int bytes = r.Bytes;
  __m256i previous = _mm256_setzero_si256();
  int i = 0;
  for (; bytes - 2 * i >= 96; i += 32) {
    BYTE* back = row + (bytes - i - 32);
    const __m256i front = LoadPiece(row + i);
    const __m256i toFront = r.template Piece<Padded>(back);
    const __m256i toBack = r.template After<Padded>(previous, front);
    StorePiece(row + i, toFront);
    StorePiece(back, toBack);
    previous = front;
  }
  // The middle [i, i + m): its first source piece goes to its end, its last
  // to its start, and the one before that (m over 64) next to it.
  BYTE* const middle = row + i;
  const int m = bytes - 2 * i;
  const __m256i first = LoadPiece(middle);
  const __m256i toEnd = r.template After<Padded>(previous, first);
  const __m256i toStart = m > 32 ? r.template Piece<Padded>(middle + m - 32) : toEnd;
  if (m > 64)
    StorePiece(middle + 32, r.template Piece<Padded>(middle + m - 64));
  StorePiece(middle, toStart);
  StorePiece(middle + m - 32, toEnd);
}

// A row reversed from src into dst, or in place (the mirror, src and dst
// the same row) when InPlace; dst's fill bits stay.
template <int Bits, bool InPlace>
VELMORA_AVX2 void ReverseRowAvx2(const BYTE* src, BYTE* dst, int width)
{
  const TUnitReversalAvx2<Bits> r(width);
  const int bytes = r.Bytes;
  if (bytes < 32) {
    ReverseShortRow(r, src, dst);
    return;
  }
  if (!r.Pad) {
    if (InPlace)
      MirrorRowPieces<Bits, false>(r, dst);
    else
      ReverseRowPieces<Bits, false>(r, src, dst);
    return;
  }
  // A byte put back after the pieces costs less than a blend in them.
  const BYTE fill = static_cast<BYTE>((1u << r.Pad) - 1), tail = static_cast<BYTE>(dst[bytes - 1] & fill);
  if (InPlace)
    MirrorRowPieces<Bits, true>(r, dst);
  else
    ReverseRowPieces<Bits, true>(r, src, dst);
  dst[bytes - 1] = static_cast<BYTE>((dst[bytes - 1] & ~fill) | tail);
}

} // namespace

VELMORA_AVX2 void ReverseSmallPixelsAvx2(const BYTE* src, BYTE* dst, int width, int bits)
{
  if (bits == 1)
    ReverseRowAvx2<1, false>(src, dst, width);
  else
    ReverseRowAvx2<4, false>(src, dst, width);
}

VELMORA_AVX2 void MirrorSmallPixelsAvx2(BYTE* row, int width, int bits)
{
  if (bits == 1)
    ReverseRowAvx2<1, true>(row, row, width);
  else
    ReverseRowAvx2<4, true>(row, row, width);
}
#endif

namespace {

inline bool FastReverse()
{
#ifdef VELMORA_AVX2
  return UseAvx2();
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
#ifdef VELMORA_AVX2
    if (UseAvx2()) {
      ReverseSmallPixelsAvx2(s, d, t.Width, t.Bits);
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
#ifdef VELMORA_AVX2
  if (UseAvx2()) {
    if (t.Bits == 1)
      TurnBitTileAvx2(t, ya, yb, xa, xb);
    else
      TurnNibbleTileAvx2(t, ya, yb, xa, xb);
    return;
  }
#endif
  TurnTilePlain(t, ya, yb, xa, xb);
}

// A quarter turn of 1 or 4-bit pixels goes by tiles: reading a few bits of
// every source row for each 20 result rows would cost far more than the
// rows' own work. Tiles are turned whole, since cutting one costs nearly
// as much as turning it: a call turns the tiles that start in its share of
// a band's pixels, its rows' worth, so a call of 20 rows turns about 20
// rows' worth.
//
// At 4 bits the result is cut into bands of 128 rows whose source columns
// start at a multiple of 128 (whole 64-byte pieces of each source row), and
// a band into tiles of 128 columns, what the kernel turns at a time.
const int NibbleTile = 128;

void TurnNibbles(const TQuarterTurn& t, int y0, int y1)
{
  const int width = t.Height, height = t.Width; // of the result
  const int size = NibbleTile, phase = t.Degrees == 90 ? t.Width % NibbleTile : 0;
  for (int top = phase - size + (y0 - phase + size) / size * size; top < y1 && top < height; top += size) {
    const int lo = std::max(0, top), hi = std::min(height, top + size);
    // The first tile that starts at or after pixel a of the band.
    const long long tile = static_cast<long long>(NibbleTile) * (hi - lo);
    auto firstFrom = [&](int y) {
      const long long a = static_cast<long long>(y - lo) * width;
      return static_cast<int>(std::min<long long>(width, NibbleTile * ((a + tile - 1) / tile)));
    };
    const int xa = firstFrom(std::max(y0, lo)), xb = firstFrom(std::min(y1, hi));
    if (xa < xb)
      TurnTile(t, lo, hi, xa, xb);
  }
}

// At 1 bit the tiles are 256 x 256 pixels: 32 bytes of 256 source rows
// into 32 bytes of 256 result rows. The result is cut into bands of 512
// rows whose source bytes start a 64-byte piece of memory, each band into
// pieces of 256 columns whose result bytes start a 32-byte one, and a band
// is turned piece by piece, each piece's two halves of 256 rows in turn:
// the two read the same source lines, and each piece's rows take the lines
// of the piece before on. A call of 20 rows turns one tile most often, at
// times none or two.
const int BitBand = 512, BitTile = 256;

void TurnBitTiles(const TQuarterTurn& t, int y0, int y1)
{
  const int width = t.Height, height = t.Width; // of the result
  // Where memory pieces start: where the tiles line up with them when the
  // rows' strides keep them in step (every row at the same place). Rows
  // that drift meet every place anyway: their tiles start at the image's
  // edges, the fewest tiles (an A4 page's quarter turn 140, not 165).
  const bool sourceInStep = t.SrcStride % 64 == 0, resultInStep = t.DstStride % 32 == 0;
  const int sourceStart = sourceInStep ? static_cast<int>(8 * (-reinterpret_cast<std::uintptr_t>(t.Src) & 63)) : 0;
  const int phase = ((t.Degrees == 90 ? t.Width - sourceStart : sourceStart) % BitBand + BitBand) % BitBand;
  const int across = resultInStep ? static_cast<int>(8 * (-reinterpret_cast<std::uintptr_t>(t.Dst) & 31)) % BitTile : 0;
  for (int top = phase - BitBand + (y0 - phase + BitBand) / BitBand * BitBand; top < y1 && top < height; top += BitBand) {
    const int lo = std::max(0, top), hi = std::min(height, top + BitBand);
    // The call's share of the band's pixels, and where each tile starts in them.
    const long long from = static_cast<long long>(std::max(y0, lo) - lo) * width;
    const long long to = static_cast<long long>(std::min(y1, hi) - lo) * width;
    long long start = 0;
    for (int p = across ? across - BitTile : 0; p < width && start < to; p += BitTile) {
      const int xa = std::max(0, p), xb = std::min(width, p + BitTile);
      for (int half = 0; half < 2; ++half) {
        const int ya = std::max(lo, top + half * BitTile), yb = std::min(hi, top + (half + 1) * BitTile);
        if (ya >= yb)
          continue;
        if (start >= from && start < to)
          TurnTile(t, ya, yb, xa, xb);
        start += static_cast<long long>(yb - ya) * (xb - xa);
      }
    }
  }
}

} // namespace

void TurnBits(const TQuarterTurn& t, int y0, int y1)
{
  if (t.Degrees == 180)
    HalfTurnSmall(t, y0, y1);
  else if (t.Bits == 1)
    TurnBitTiles(t, y0, y1);
  else
    TurnNibbles(t, y0, y1);
}
