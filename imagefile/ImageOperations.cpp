#include "imagefile/ImageOperations.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_SSSE3 __attribute__((target("ssse3")))
#endif

namespace {

#ifdef VELMORA_SSSE3
// Every 64-bit Windows machine has SSE2; SSSE3's byte shuffle is asked for.
const bool HasSsse3 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") != 0;
}();
#endif

inline std::uint32_t Load32(const BYTE* p)
{
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void Store32(BYTE* p, std::uint32_t v)
{
  std::memcpy(p, &v, 4);
}

} // namespace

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

namespace {

// Each byte with its bits in reverse order.
struct TReversedBits {
  BYTE Of[256];
  TReversedBits()
  {
    for (int v = 0; v < 256; ++v) {
      int r = 0;
      for (int b = 0; b < 8; ++b)
        r |= ((v >> b) & 1) << (7 - b);
      Of[v] = static_cast<BYTE>(r);
    }
  }
};
const TReversedBits ReversedBits;

#ifdef VELMORA_SSSE3
// Sixteen bytes from each end at a time, the bytes reversed and the bits in
// each through nibble tables; returns how many bytes of each end are done.
VELMORA_SSSE3 inline __m128i FlippedBytes(__m128i v)
{
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m128i nibble = _mm_set1_epi8(0x0F);
  // A nibble's bits reversed, in the low and in the high half of a byte.
  const __m128i low = _mm_setr_epi8(0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15);
  const __m128i high = _mm_slli_epi16(low, 4);
  const __m128i r = _mm_shuffle_epi8(v, reverse);
  return _mm_or_si128(_mm_shuffle_epi8(high, _mm_and_si128(r, nibble)),
                      _mm_shuffle_epi8(low, _mm_and_si128(_mm_srli_epi16(r, 4), nibble)));
}

VELMORA_SSSE3 int MirrorBitBytesSsse3(BYTE* row, int bytes)
{
  int i = 0;
  for (; bytes - 2 * i >= 32; i += 16) {
    __m128i* left = reinterpret_cast<__m128i*>(row + i);
    __m128i* right = reinterpret_cast<__m128i*>(row + bytes - i - 16);
    const __m128i a = _mm_loadu_si128(left), b = _mm_loadu_si128(right);
    _mm_storeu_si128(left, FlippedBytes(b));
    _mm_storeu_si128(right, FlippedBytes(a));
  }
  return i;
}
#endif

void MirrorBits(BYTE* row, int width)
{
  const int bytes = (width + 7) / 8;
  const int pad = 8 * bytes - width; // bits past the width in the last byte
  const BYTE keep = static_cast<BYTE>((1u << pad) - 1);
  const BYTE tail = static_cast<BYTE>(row[bytes - 1] & keep);
  int done = 0;
#ifdef VELMORA_SSSE3
  if (HasSsse3)
    done = MirrorBitBytesSsse3(row, bytes);
#endif
  // Reversing the bytes and the bits in each mirrors all 8 x bytes bits...
  for (int i = done, j = bytes - 1 - done; i <= j; ++i, --j) {
    const BYTE a = ReversedBits.Of[row[i]], b = ReversedBits.Of[row[j]];
    row[i] = b;
    row[j] = a;
  }
  // ...which puts the fill bits in front: move the row back by them.
  if (pad) {
    int k = 0;
    // Eight bytes a time as one big-endian word, the next byte read before
    // it is rewritten.
    for (; k + 9 <= bytes; k += 8) {
      std::uint64_t w;
      std::memcpy(&w, row + k, 8);
      w = (__builtin_bswap64(w) << pad) | (row[k + 8] >> (8 - pad));
      w = __builtin_bswap64(w);
      std::memcpy(row + k, &w, 8);
    }
    for (; k + 1 < bytes; ++k)
      row[k] = static_cast<BYTE>((row[k] << pad) | (row[k + 1] >> (8 - pad)));
    row[bytes - 1] = static_cast<BYTE>((row[bytes - 1] << pad) | tail);
  }
}

#ifdef VELMORA_SSSE3
// Sixteen bytes from each end at a time, reversed on the way; returns how
// many bytes of each end are done.
VELMORA_SSSE3 int MirrorBytesSsse3(BYTE* row, int width)
{
  const __m128i reverse = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  int i = 0;
  for (; width - 2 * i >= 32; i += 16) {
    __m128i* left = reinterpret_cast<__m128i*>(row + i);
    __m128i* right = reinterpret_cast<__m128i*>(row + width - i - 16);
    const __m128i a = _mm_loadu_si128(left), b = _mm_loadu_si128(right);
    _mm_storeu_si128(left, _mm_shuffle_epi8(b, reverse));
    _mm_storeu_si128(right, _mm_shuffle_epi8(a, reverse));
  }
  return i;
}

// Five 3-byte pixels of a 16-byte register in reverse order: from bytes
// 1 to 15 into bytes 0 to 14 (byte 15 zero).
VELMORA_SSSE3 inline __m128i ReversedFive(__m128i v)
{
  return _mm_shuffle_epi8(v, _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -1));
}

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

// Bytes 0 to 14 of v at p, in two 8-byte moves: a 16-byte store would spill
// into the next load and stall it.
VELMORA_SSSE3 inline void Store15(BYTE* p, __m128i v)
{
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 7), _mm_srli_si128(v, 7));
}

// A 24-bit row mirrored in place five pixels from each end at a time.
// Returns the pixels done at each end.
VELMORA_SSSE3 int MirrorPixels24Ssse3(BYTE* row, int width)
{
  int i = 0, j = width - 1;
  // The two blocks and the byte each load takes past its block apart.
  for (; i + 9 < j; i += 5, j -= 5) {
    BYTE* left = row + 3 * i;
    BYTE* right = row + 3 * (j - 4);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right - 1));
    Store15(left, ReversedFive(b));
    Store15(right, ReversedFive(_mm_slli_si128(a, 1)));
  }
  return i;
}
#endif

} // namespace

void MirrorRow(BYTE* row, int width, int bitsPerPixel)
{
  if (width < 2)
    return;
  switch (bitsPerPixel) {
  case 1:
    MirrorBits(row, width);
    break;
  case 8: {
    int done = 0;
#ifdef VELMORA_SSSE3
    if (HasSsse3)
      done = MirrorBytesSsse3(row, width);
#endif
    std::reverse(row + done, row + width - done);
    break;
  }
  case 24: {
    int i = 0;
#ifdef VELMORA_SSSE3
    if (HasSsse3)
      i = MirrorPixels24Ssse3(row, width);
#endif
    int j = width - 1 - i;
    // Two pixels from each end at a time, in two 32-bit words with a byte to spare.
    for (; i + 1 < j - 1; i += 2, j -= 2) {
      BYTE* a = row + 3 * i;
      BYTE* b = row + 3 * (j - 1);
      BYTE pa[6], pb[6];
      std::memcpy(pa, a, 6);
      std::memcpy(pb, b, 6);
      const BYTE ra[6] = {pb[3], pb[4], pb[5], pb[0], pb[1], pb[2]};
      const BYTE rb[6] = {pa[3], pa[4], pa[5], pa[0], pa[1], pa[2]};
      std::memcpy(a, ra, 6);
      std::memcpy(b, rb, 6);
    }
    for (; i < j; ++i, --j)
      std::swap_ranges(row + 3 * i, row + 3 * i + 3, row + 3 * j);
    break;
  }
  default:
    break;
  }
}

namespace {

#ifdef VELMORA_SSSE3
// The levels of four pixels (blue, green, red in bytes 0 to 11) as 32-bit
// lanes: the weighted sum is exact in integers, and dividing it by 1000 in
// single floats with half a unit added is exact too (the quotient stays at
// least 0.0005 from an integer, far more than the rounding can move it).
VELMORA_SSSE3 inline __m128i Levels4(__m128i q)
{
  const __m128i bg = _mm_shuffle_epi8(q, _mm_setr_epi8(0, -1, 1, -1, 3, -1, 4, -1, 6, -1, 7, -1, 9, -1, 10, -1));
  const __m128i r = _mm_shuffle_epi8(q, _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1, 11, -1, -1, -1));
  const __m128i sum = _mm_add_epi32(_mm_madd_epi16(bg, _mm_setr_epi16(114, 587, 114, 587, 114, 587, 114, 587)),
                                    _mm_madd_epi16(r, _mm_setr_epi16(299, 0, 299, 0, 299, 0, 299, 0)));
  const __m128 level = _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(sum), _mm_set1_ps(0.5f)), _mm_set1_ps(0.001f));
  return _mm_cvttps_epi32(level);
}

// The levels of the sixteen pixels at p (48 bytes), as bytes.
VELMORA_SSSE3 inline __m128i Levels16(const BYTE* p)
{
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
  const __m128i low = _mm_packs_epi32(Levels4(a), Levels4(_mm_alignr_epi8(b, a, 12)));
  const __m128i high = _mm_packs_epi32(Levels4(_mm_alignr_epi8(c, b, 8)), Levels4(_mm_srli_si128(c, 4)));
  return _mm_packus_epi16(low, high);
}

// Pixels [0, result) of the row, sixteen at a time; each group is read whole
// before its levels are written, so the row may be converted in place.
VELMORA_SSSE3 int GrayRowSsse3(const BYTE* src, BYTE* dst, int width)
{
  int x = 0;
  for (; x + 16 <= width; x += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), Levels16(src + 3 * x));
  return x;
}

// Sixteen levels into two bytes of 1-bit pixels, leftmost in the highest bit.
// white: the levels above 170 and, where checkerboard is set, those above 85.
VELMORA_SSSE3 inline void StoreBlackWhite16(__m128i levels, __m128i checkerboard, BYTE* out)
{
  const __m128i signedLevels = _mm_xor_si128(levels, _mm_set1_epi8(static_cast<char>(0x80)));
  const __m128i light = _mm_cmpgt_epi8(signedLevels, _mm_set1_epi8(170 - 128));
  const __m128i middle = _mm_cmpgt_epi8(signedLevels, _mm_set1_epi8(85 - 128));
  const __m128i white = _mm_or_si128(light, _mm_and_si128(middle, checkerboard));
  // The mask takes byte i into bit i: reverse each half so pixel 0 lands in bit 7.
  const __m128i reversed = _mm_shuffle_epi8(white, _mm_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8));
  const int mask = _mm_movemask_epi8(reversed);
  out[0] = static_cast<BYTE>(mask);
  out[1] = static_cast<BYTE>(mask >> 8);
}

// Pixels [0, result) of a 24-bit row (flip 0) or of 8-bit levels (the index,
// or its complement with flip 0xFF) into 1-bit pixels.
VELMORA_SSSE3 int BlackWhiteRowSsse3(const BYTE* src, BYTE* dst, int width, int row, bool colour, BYTE flip)
{
  // On even rows the even columns of the checkerboard are white, on odd rows the odd ones.
  const __m128i checkerboard = (row & 1) ? _mm_set1_epi16(static_cast<short>(0xFF00)) : _mm_set1_epi16(0x00FF);
  const __m128i complement = _mm_set1_epi8(static_cast<char>(flip));
  int x = 0;
  if (colour) {
    for (; x + 16 <= width; x += 16)
      StoreBlackWhite16(Levels16(src + 3 * x), checkerboard, dst + x / 8);
  } else {
    for (; x + 16 <= width; x += 16) {
      const __m128i levels = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), complement);
      StoreBlackWhite16(levels, checkerboard, dst + x / 8);
    }
  }
  return x;
}
#endif

} // namespace

void GrayRow(const BYTE* src, BYTE* dst, int width, int dstStride)
{
  int x = 0;
#ifdef VELMORA_SSSE3
  if (HasSsse3)
    x = GrayRowSsse3(src, dst, width);
#endif
  for (; x < width; ++x) {
    const BYTE level = GrayLevel(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
    dst[x] = level;
  }
  for (x = width; x < dstStride; ++x)
    dst[x] = 0;
}

void PaletteLevels(const RGBQUAD* colors, int count, BYTE levels[256])
{
  for (int i = 0; i < 256; ++i)
    levels[i] = colors && i < count ? GrayLevel(colors[i].rgbBlue, colors[i].rgbGreen, colors[i].rgbRed) : 0;
}

namespace {

// Whether a pixel of this level is white at column x of row r.
inline unsigned WhiteAt(int level, int x, int r)
{
  return level > 170 || (level > 85 && (x & 1) == (r & 1)) ? 1u : 0u;
}

#ifdef VELMORA_SSSE3
// Machines with 64-byte byte permutes look a row's levels up in registers.
const bool HasVbmi = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}();

// Sixty-four indices a time: their levels from the table in four registers,
// their pixels reversed within each eight so the compares' mask bits fall in
// the result's bit order. Returns the pixels done.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int BlackWhiteRowVbmi(const BYTE* src, BYTE* dst, int width,
                                                                              int row, const BYTE levels[256])
{
  const __m512i t0 = _mm512_loadu_si512(levels), t1 = _mm512_loadu_si512(levels + 64);
  const __m512i t2 = _mm512_loadu_si512(levels + 128), t3 = _mm512_loadu_si512(levels + 192);
  const __m512i reverse = _mm512_set_epi64(0x38393A3B3C3D3E3Fll, 0x3031323334353637ll, 0x28292A2B2C2D2E2Fll,
                                           0x2021222324252627ll, 0x18191A1B1C1D1E1Fll, 0x1011121314151617ll,
                                           0x08090A0B0C0D0E0Fll, 0x0001020304050607ll);
  // Places 0, 2, 4, 6 of a row of even number are white in the checkerboard.
  const std::uint64_t checkerboard = (row & 1) ? 0x5555555555555555ull : 0xAAAAAAAAAAAAAAAAull;
  const __m512i white = _mm512_set1_epi8(static_cast<char>(170)), black = _mm512_set1_epi8(85);
  int x = 0;
  for (; x + 64 <= width; x += 64) {
    const __m512i index = _mm512_permutexvar_epi8(reverse, _mm512_loadu_si512(src + x));
    const __m512i low = _mm512_permutex2var_epi8(t0, index, t1), high = _mm512_permutex2var_epi8(t2, index, t3);
    const __m512i level = _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high);
    const std::uint64_t bits = _mm512_cmpgt_epu8_mask(level, white) |
                               (_mm512_cmpgt_epu8_mask(level, black) & checkerboard);
    std::memcpy(dst + x / 8, &bits, 8);
  }
  return x;
}
#endif

} // namespace

void PrepareBlackWhite(const BYTE levels[256], TBlackWhiteIndices& indices)
{
  bool same = true, complement = true;
  for (int i = 0; i < 256; ++i) {
    same = same && levels[i] == i;
    complement = complement && levels[i] == 255 - i;
  }
  std::memcpy(indices.Levels, levels, sizeof indices.Levels);
  indices.Direct = same || complement;
  indices.Flip = same ? 0 : 0xFF;
  for (int r = 0; r < 2; ++r)
    for (int place = 0; place < 8; ++place)
      for (int i = 0; i < 256; ++i)
        indices.Bits[r][place][i] = static_cast<BYTE>(WhiteAt(levels[i], place, r) << (7 - place));
}

void BlackWhiteRow(const BYTE* src, BYTE* dst, int width, int row, const TBlackWhiteIndices* indices, int dstStride)
{
  const int bytes = (width + 7) / 8;
  int k = 0;
#ifdef VELMORA_SSSE3
  if (HasSsse3 && (!indices || indices->Direct))
    k = BlackWhiteRowSsse3(src, dst, width, row, !indices, indices ? indices->Flip : 0) / 8;
  else if (HasVbmi && indices)
    k = BlackWhiteRowVbmi(src, dst, width, row, indices->Levels) / 8;
#endif
  if (indices) {
    // Eight indices to a byte through the place tables of this row's parity.
    const BYTE(*bits)[256] = indices->Bits[row & 1];
    for (; 8 * k + 8 <= width; ++k) {
      const BYTE* s = src + 8 * k;
      dst[k] = static_cast<BYTE>(bits[0][s[0]] | bits[1][s[1]] | bits[2][s[2]] | bits[3][s[3]] | bits[4][s[4]] |
                                 bits[5][s[5]] | bits[6][s[6]] | bits[7][s[7]]);
    }
  }
  for (; k < bytes; ++k) {
    unsigned out = 0;
    const int first = 8 * k, last = std::min(width, first + 8);
    for (int x = first; x < last; ++x) {
      const unsigned white = indices ? indices->Bits[row & 1][x - first][src[x]] != 0
                                     : WhiteAt(GrayLevel(src[3 * x], src[3 * x + 1], src[3 * x + 2]), x, row);
      out = (out << 1) | white;
    }
    // Past the width: white.
    const int missing = first + 8 - last;
    out = (out << missing) | ((1u << missing) - 1);
    dst[k] = static_cast<BYTE>(out);
  }
  for (k = bytes; k < dstStride; ++k)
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
