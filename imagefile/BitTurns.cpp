#include <algorithm>
#include <cstring>
#include "imagefile/RowKernels.h"

#ifdef VELMORA_BITS512
extern const bool HasBits512 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("gfni");
}();

namespace {

// Result bytes k to k + 63 from source bytes [b, b + 64) and, one byte
// further back, the bytes whose last pad bits come first: the source bits
// moved pad places on, then the bytes reversed with their bits or nibbles.
VELMORA_BITS512 inline __m512i ReversedChunk(__m512i x, __m512i y, __m512i units, __m512i kept, __m128i pad,
                                              __m128i rest)
{
  const __m512i reverse = _mm512_set_epi64(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll, 0x1011121314151617ll,
                                           0x18191A1B1C1D1E1Fll, 0x2021222324252627ll, 0x28292A2B2C2D2E2Fll,
                                           0x3031323334353637ll, 0x38393A3B3C3D3E3Fll);
  const __m512i moved = _mm512_ternarylogic_epi32(kept, _mm512_srl_epi16(x, pad), _mm512_sll_epi16(y, rest), 0xCA);
  return _mm512_gf2p8affine_epi64_epi8(_mm512_permutexvar_epi8(reverse, moved), units, 0);
}

// Bytes [0, bytes) of the row whose byte j is byte bytes - 1 - j of src with
// its bits (or its nibbles) reversed, moved pad bits towards the front: the
// row reversed pixel by pixel, its fill bits at the end, those taken from
// tail.
VELMORA_BITS512 inline void ReverseUnits(const BYTE* src, BYTE* dst, int width, int bits, BYTE tail)
{
  const int bytes = (width * bits + 7) / 8;
  const int pad = 8 * bytes - width * bits;
  // The bit matrices that reverse a byte's bits and swap its nibbles.
  const __m512i units =
    _mm512_set1_epi64(bits == 4 ? 0x1020408001020408ll : static_cast<long long>(0x8040201008040201ull));
  const __m512i kept = _mm512_set1_epi8(static_cast<char>(0xFF >> pad));
  const __m128i left = _mm_cvtsi32_si128(pad), right = _mm_cvtsi32_si128(8 - pad);
  int k = 0;
  for (; bytes - k - 64 >= 1; k += 64) {
    const BYTE* s = src + (bytes - k - 64);
    _mm512_storeu_si512(dst + k, ReversedChunk(_mm512_loadu_si512(s), _mm512_loadu_si512(s - 1), units, kept, left, right));
  }
  // The last bytes: a unit before the source's first byte reads as zero,
  // and the fill bits of the last byte come from tail.
  const std::ptrdiff_t b = static_cast<std::ptrdiff_t>(bytes) - k - 64;
  const __mmask64 all = ~0ull, here = all << -b, next = b > -63 ? all << (1 - b) : 0;
  const __m512i x = _mm512_maskz_loadu_epi8(here, src + b), y = _mm512_maskz_loadu_epi8(next, src + b - 1);
  const __m512i fill = _mm512_maskz_set1_epi8(1ull << (bytes - 1 - k), static_cast<char>((1u << pad) - 1));
  const __m512i out =
    _mm512_ternarylogic_epi32(fill, _mm512_set1_epi8(static_cast<char>(tail)), ReversedChunk(x, y, units, kept, left, right), 0xCA);
  _mm512_mask_storeu_epi8(dst + k, all >> (64 - (bytes - k)), out);
}

} // namespace

VELMORA_BITS512 void ReverseSmallPixels(const BYTE* src, BYTE* dst, int width, int bits)
{
  ReverseUnits(src, dst, width, bits, dst[(width * bits + 7) / 8 - 1]);
}

namespace {

// Each qword of v at offset in the row of its place, where it has one.
VELMORA_BITS512 inline void StoreLanes(__m512i v, BYTE* const rows[8], std::ptrdiff_t offset)
{
  // The compiler's own 128-bit extracts warn of their unset pass-through.
  const __v8di w = reinterpret_cast<__v8di>(v);
  const __m128i q[4] = {reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 0, 1)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 2, 3)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 4, 5)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 6, 7))};
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    if (rows[2 * i])
      _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[2 * i] + offset), q[i]);
    if (rows[2 * i + 1])
      _mm_storeh_pd(reinterpret_cast<double*>(rows[2 * i + 1] + offset), _mm_castsi128_pd(q[i]));
  }
}

// Result columns [0, result) of a quarter turn of a 1-bit image, 64 at a
// time: from each of 64 source rows the 32 bits around the step's source
// columns, gathered into 64-byte registers of one byte column each; each
// 8 x 8 bit matrix of eight rows turned over its diagonal (one GFNI
// multiply) gives a byte of eight result columns for each source column,
// and eight of those bytes from one column make one result row's 8 bytes.
VELMORA_BITS512 int TurnBitColumns512(const TQuarterTurn& t, int y0, int y1)
{
  const bool ninety = t.Degrees == 90;
  const int low = ninety ? t.Width - y1 : y0, high = ninety ? t.Width - 1 - y0 : y1 - 1; // source columns
  const int base = std::min(low >> 3, t.SrcStride - 4); // first byte of the 32 bits read
  const int groups = t.Height / 64;
  const std::ptrdiff_t across = ninety ? t.SrcStride : -static_cast<std::ptrdiff_t>(t.SrcStride);
  const __m512i offsets = _mm512_mullo_epi32(_mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                                          _mm512_set1_epi32(static_cast<int>(across)));
  // Byte j of each of 16 dwords into lane j; bytes (8q + k) to (8k + q).
  const __m512i byColumn = _mm512_set_epi64(0x3F3B37332F2B2723ll, 0x1F1B17130F0B0703ll, 0x3E3A36322E2A2622ll,
                                            0x1E1A16120E0A0602ll, 0x3D3935312D292521ll, 0x1D1915110D090501ll,
                                            0x3C3834302C282420ll, 0x1C1814100C080400ll);
  const __m512i byRow = _mm512_set_epi64(0x3F372F271F170F07ll, 0x3E362E261E160E06ll, 0x3D352D251D150D05ll,
                                         0x3C342C241C140C04ll, 0x3B332B231B130B03ll, 0x3A322A221A120A02ll,
                                         0x3931292119110901ll, 0x3830282018100800ll);
  // Each byte of a product picks one bit column of the eight rows, column
  // 0 (the highest bit) into byte 0.
  const __m512i columns = _mm512_set1_epi64(0x0102040810204080ll);
  // The result row of each source column that the step has, by its byte
  // from base and its bit.
  BYTE* rows[4][8] = {};
  bool used[4] = {};
  for (int sx = low; sx <= high; ++sx) {
    rows[(sx >> 3) - base][sx & 7] = t.Dst + (ninety ? t.Width - 1 - sx : sx) * static_cast<std::ptrdiff_t>(t.DstStride);
    used[(sx >> 3) - base] = true;
  }
  // Every other step goes back up the source rows, which meets the rows
  // the last step left in the first-level cache first.
  const bool back = (y0 / std::max(1, y1 - y0)) & 1;
  for (int i = 0; i < groups; ++i) {
    const int g = back ? groups - 1 - i : i;
    const BYTE* first = t.Src + (ninety ? 64 * g : t.Height - 1 - 64 * g) * static_cast<std::ptrdiff_t>(t.SrcStride) + base;
    __m512i h[4];
    for (int q = 0; q < 4; ++q)
      h[q] = _mm512_permutexvar_epi8(byColumn, _mm512_i32gather_epi32(offsets, first + 16 * q * across, 1));
    const __m512i a = _mm512_shuffle_i64x2(h[0], h[1], 0x44), b = _mm512_shuffle_i64x2(h[0], h[1], 0xEE);
    const __m512i c = _mm512_shuffle_i64x2(h[2], h[3], 0x44), d = _mm512_shuffle_i64x2(h[2], h[3], 0xEE);
    const __m512i bytes[4] = {_mm512_shuffle_i64x2(a, c, 0x88), _mm512_shuffle_i64x2(a, c, 0xDD),
                              _mm512_shuffle_i64x2(b, d, 0x88), _mm512_shuffle_i64x2(b, d, 0xDD)};
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j)
      if (used[j])
        StoreLanes(_mm512_permutexvar_epi8(byRow, _mm512_gf2p8affine_epi64_epi8(columns, bytes[j], 0)), rows[j], 8 * g);
  }
  return 64 * groups;
}

// Four rows of 16 bytes from first on, the rows step apart, one to a lane.
VELMORA_BITS512 inline __m512i FourRows(const BYTE* first, std::ptrdiff_t step)
{
  const __m512i v = _mm512_zextsi128_si512(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first)));
  const __m512i w = _mm512_inserti32x4(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + step)), 1);
  const __m512i x = _mm512_inserti32x4(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2 * step)), 2);
  return _mm512_inserti32x4(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 3 * step)), 3);
}

// Each 16-byte lane of v in the row of its place, where it has one.
VELMORA_BITS512 inline void StoreWideLanes(__m512i v, BYTE* const rows[4], std::ptrdiff_t offset)
{
  const __v8di w = reinterpret_cast<__v8di>(v);
  const __m128i q[4] = {reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 0, 1)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 2, 3)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 4, 5)),
                        reinterpret_cast<__m128i>(__builtin_shufflevector(w, w, 6, 7))};
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i)
    if (rows[i])
      _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[i] + offset), q[i]);
}

// Result columns [0, result) of a quarter turn of a 4-bit image, 32 at a
// time: 16 bytes around the step's source columns from each of 32 source
// rows; each pair of rows gives, for each source column, the result byte of
// its two nibbles in that column; byte permutes of each two registers of
// pairs gather eight bytes of one result row for each column, and two of
// those make the row's 16 bytes.
VELMORA_BITS512 int TurnNibbleColumns512(const TQuarterTurn& t, int y0, int y1)
{
  const bool ninety = t.Degrees == 90;
  const int low = ninety ? t.Width - y1 : y0, high = ninety ? t.Width - 1 - y0 : y1 - 1; // source columns
  const int base = std::min(low >> 1, t.SrcStride - 16); // first byte of the 16 read
  const int groups = t.Height / 32;
  const std::ptrdiff_t across = ninety ? t.SrcStride : -static_cast<std::ptrdiff_t>(t.SrcStride);
  // Byte j of the four pairs of each register into qword j (j < 8), then j - 8.
  const __m512i front = _mm512_set_epi64(0x7767574737271707ll, 0x7666564636261606ll, 0x7565554535251505ll,
                                         0x7464544434241404ll, 0x7363534333231303ll, 0x7262524232221202ll,
                                         0x7161514131211101ll, 0x7060504030201000ll);
  const __m512i back = _mm512_set_epi64(0x7F6F5F4F3F2F1F0Fll, 0x7E6E5E4E3E2E1E0Ell, 0x7D6D5D4D3D2D1D0Dll,
                                        0x7C6C5C4C3C2C1C0Cll, 0x7B6B5B4B3B2B1B0Bll, 0x7A6A5A4A3A2A1A0All,
                                        0x7969594939291909ll, 0x7868584838281808ll);
  const __m512i highNibbles = _mm512_set1_epi8(static_cast<char>(0xF0));
  // The result row of each source column that the step has, by its nibble
  // (high, low), its byte from base in eights, whether that byte is odd, and
  // its place among the four even or odd ones: the order of the 16-byte
  // lanes the two unpacks give.
  BYTE* rows[2][2][2][4] = {};
  for (int sx = low; sx <= high; ++sx) {
    const int j = (sx >> 1) - base;
    rows[sx & 1][j >> 3][j & 1][(j & 7) >> 1] =
      t.Dst + (ninety ? t.Width - 1 - sx : sx) * static_cast<std::ptrdiff_t>(t.DstStride);
  }
  // Every other step goes back up the source rows, as for 1 bit.
  const bool backwards = (y0 / std::max(1, y1 - y0)) & 1;
  for (int i = 0; i < groups; ++i) {
    const int g = backwards ? groups - 1 - i : i;
    const BYTE* first = t.Src + (ninety ? 32 * g : t.Height - 1 - 32 * g) * static_cast<std::ptrdiff_t>(t.SrcStride) + base;
    __m512i e[4], o[4];
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      // Even rows and odd rows of each eight, a pair to a lane; the high
      // nibbles of a pair's bytes, and the low ones.
      const __m512i a = FourRows(first + 8 * k * across, 2 * across), b = FourRows(first + (8 * k + 1) * across, 2 * across);
      e[k] = _mm512_ternarylogic_epi32(highNibbles, a, _mm512_srli_epi16(b, 4), 0xCA);
      o[k] = _mm512_ternarylogic_epi32(highNibbles, _mm512_slli_epi16(a, 4), b, 0xCA);
    }
    const std::ptrdiff_t offset = 16 * g;
#pragma GCC unroll 2
    for (int h = 0; h < 2; ++h) {
      const __m512i order = h ? back : front;
      const __m512i e01 = _mm512_permutex2var_epi8(e[0], order, e[1]), e23 = _mm512_permutex2var_epi8(e[2], order, e[3]);
      const __m512i o01 = _mm512_permutex2var_epi8(o[0], order, o[1]), o23 = _mm512_permutex2var_epi8(o[2], order, o[3]);
      StoreWideLanes(_mm512_unpacklo_epi64(e01, e23), rows[0][h][0], offset);
      StoreWideLanes(_mm512_unpackhi_epi64(e01, e23), rows[0][h][1], offset);
      StoreWideLanes(_mm512_unpacklo_epi64(o01, o23), rows[1][h][0], offset);
      StoreWideLanes(_mm512_unpackhi_epi64(o01, o23), rows[1][h][1], offset);
    }
  }
  return 32 * groups;
}

} // namespace

namespace {

// The source bits of x moved pad places on, their last pad bits from y,
// the bytes one further back (kept: the bits of each byte x keeps).
VELMORA_BITS512 inline __m512i Moved(__m512i x, __m512i y, __m512i kept, __m128i pad, __m128i rest)
{
  return _mm512_ternarylogic_epi32(kept, _mm512_srl_epi16(x, pad), _mm512_sll_epi16(y, rest), 0xCA);
}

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
  const int bytes = (width * bits + 7) / 8;
  const int pad = 8 * bytes - width * bits;
  // The bit matrices that reverse a byte's bits and swap its nibbles.
  const __m512i units =
    _mm512_set1_epi64(bits == 4 ? 0x1020408001020408ll : static_cast<long long>(0x8040201008040201ull));
  const __m512i kept = _mm512_set1_epi8(static_cast<char>(0xFF >> pad));
  const __m128i shift = _mm_cvtsi32_si128(pad), rest = _mm_cvtsi32_si128(8 - pad);
  const __m512i reverse = _mm512_set_epi64(0x0001020304050607ll, 0x08090A0B0C0D0E0Fll, 0x1011121314151617ll,
                                           0x18191A1B1C1D1E1Fll, 0x2021222324252627ll, 0x28292A2B2C2D2E2Fll,
                                           0x3031323334353637ll, 0x38393A3B3C3D3E3Fll);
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
    const __m512i toFront = Moved(_mm512_loadu_si512(back), _mm512_loadu_si512(back - 1), kept, shift, rest);
    const __m512i toBack = Moved(front, _mm512_permutex2var_epi8(previous, before, front), kept, shift, rest);
    _mm512_storeu_si512(row + i, _mm512_gf2p8affine_epi64_epi8(_mm512_permutexvar_epi8(reverse, toFront), units, 0));
    const __m512i out = _mm512_gf2p8affine_epi64_epi8(_mm512_permutexvar_epi8(reverse, toBack), units, 0);
    _mm512_storeu_si512(back, _mm512_ternarylogic_epi32(fillBits, tail, out, 0xCA));
    fillBits = _mm512_setzero_si512();
    previous = front;
  }
  // The middle: byte t of the result is source byte m - 1 - t of it, moved.
  const __m512i a = Moved(low, _mm512_permutex2var_epi8(previous, before, low), kept, shift, rest);
  const __m512i b = Moved(high, _mm512_permutex2var_epi8(low, before, high), kept, shift, rest);
  const __m512i outLow = _mm512_gf2p8affine_epi64_epi8(
    _mm512_permutex2var_epi8(a, _mm512_sub_epi8(_mm512_set1_epi8(static_cast<char>(m - 1)), places), b), units, 0);
  const __m512i outHigh = _mm512_gf2p8affine_epi64_epi8(
    _mm512_permutex2var_epi8(a, _mm512_sub_epi8(_mm512_set1_epi8(static_cast<char>(m - 65)), places), b), units, 0);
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

// Quarter turns of 1-bit and 4-bit images by whole result bytes: the source
// rows of a result byte stay in the first-level cache while the step's result
// rows each take their byte from them. Returns the result pixels done in each
// row; the rest goes pixel by pixel.
int TurnSmallBytes(const TQuarterTurn& t, int y0, int y1, int resultWidth)
{
  const std::ptrdiff_t srcStride = t.SrcStride, dstStride = t.DstStride;
  if (t.Degrees == 180) {
    // A result row is its source row reversed: the bytes reversed, then
    // their bits (1 bit) or their nibbles (4 bits; odd widths only here with
    // the register path).
    if (t.Bits == 4 && (t.Width & 1) && !FastReverse())
      return 0;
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
    int done = 0;
#ifdef VELMORA_BITS512
    if (UseBits512() && t.SrcStride >= 16)
      done = TurnNibbleColumns512(t, y0, y1);
#endif
    for (int x = done; x < whole; x += 2) {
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
    int done = 0;
#ifdef VELMORA_BITS512
    if (UseBits512() && t.SrcStride >= 4)
      done = TurnBitColumns512(t, y0, y1);
#endif
    for (int x = done; x < whole; x += 8) {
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
  // The register paths read 32 bits (1 bit) or 16 bytes (4 bits) of each
  // source row: room for 25 source columns from any first one.
  const int most = 24;
  for (int y = y0; y < y1; y += most)
    TurnSmall(t, y, std::min(y1, y + most), t.Degrees == 180 ? t.Width : t.Height);
}
