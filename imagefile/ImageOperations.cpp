#include "imagefile/ImageOperations.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include "imagefile/RowKernels.h"

#ifdef VELMORA_SSSE3
extern const bool HasSsse3 = ProcessorHasPath(TKernelPath::Ssse3);
#endif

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

} // namespace

void MirrorBits(BYTE* row, int width)
{
  const int bytes = (width + 7) / 8;
  const int pad = 8 * bytes - width; // bits past the width in the last byte
  const BYTE keep = static_cast<BYTE>((1u << pad) - 1);
  const BYTE tail = static_cast<BYTE>(row[bytes - 1] & keep);
  int done = 0;
#ifdef VELMORA_BITS512
  if (UseBits512()) {
    MirrorSmallPixels(row, width, 1);
    return;
  }
#endif
#ifdef VELMORA_AVX2
  if (UseAvx2()) {
    MirrorSmallPixelsAvx2(row, width, 1);
    return;
  }
#endif
#ifdef VELMORA_SSSE3
  if (UseSsse3())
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

namespace {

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
    if (UseSsse3())
      done = MirrorBytesSsse3(row, width);
#endif
    std::reverse(row + done, row + width - done);
    break;
  }
  case 24: {
    int i = 0;
#ifdef VELMORA_SSSE3
    if (UseSsse3())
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

// Lane i of a row's checkerboard, in a register whose first lane is an even
// column: set where a level between the two thresholds is white.
// reversedEights: the lanes run right to left within each eight (for the
// kernels whose compare masks fall straight into the result's bit order).
bool CheckerboardLane(int i, int row, bool reversedEights)
{
  const int x = reversedEights ? (i & ~7) | (7 - (i & 7)) : i;
  return BlackWhiteAt(BlackWhiteDark + 1, x, row);
}

// A row parity's checkerboard as lanes bytes of 0xFF or 0, made once.
template <int Lanes, bool ReversedEights>
const BYTE* CheckerboardBytes(int row)
{
  struct TBoards {
    BYTE Parity[2][Lanes];
    TBoards()
    {
      for (int r = 0; r < 2; ++r)
        for (int i = 0; i < Lanes; ++i)
          Parity[r][i] = CheckerboardLane(i, r, ReversedEights) ? 0xFF : 0;
    }
  };
  static const TBoards boards;
  return boards.Parity[row & 1];
}

// Sixteen levels into two bytes of 1-bit pixels, leftmost in the highest bit.
// white: the levels above the light threshold and, where checkerboard is
// set, those above the dark one.
VELMORA_SSSE3 inline void StoreBlackWhite16(__m128i levels, __m128i checkerboard, BYTE* out)
{
  const __m128i signedLevels = _mm_xor_si128(levels, _mm_set1_epi8(static_cast<char>(0x80)));
  const __m128i light = _mm_cmpgt_epi8(signedLevels, _mm_set1_epi8(BlackWhiteLight - 128));
  const __m128i middle = _mm_cmpgt_epi8(signedLevels, _mm_set1_epi8(BlackWhiteDark - 128));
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
  const __m128i checkerboard = _mm_loadu_si128(reinterpret_cast<const __m128i*>(CheckerboardBytes<16, false>(row)));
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
  if (UseSsse3())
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

#ifdef VELMORA_SSSE3
// Machines with 64-byte byte permutes look a row's levels up in registers.
const bool HasVbmi = ProcessorHasPath(TKernelPath::Avx512);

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
  // One bit a lane: the mask of the compares.
  const std::uint64_t checkerboard =
    _mm512_movepi8_mask(_mm512_loadu_si512(CheckerboardBytes<64, true>(row)));
  const __m512i white = _mm512_set1_epi8(static_cast<char>(BlackWhiteLight)), black = _mm512_set1_epi8(BlackWhiteDark);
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

// The sixteen bytes at p in both 128-bit lanes.
VELMORA_AVX2 inline __m256i HalfInBothLanes(const BYTE* p)
{
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Machines with AVX2 test each index's bit in the two 256-bit sets of
// TBlackWhiteIndices, 32 indices a time: byte i / 8 of a set by a byte
// shuffle (of its first or second half, by the index's top bit), bit i % 8
// by a mask. The indices are reversed within each eight so that the
// compares' mask bits fall in the result's bit order. Returns the pixels done.
VELMORA_AVX2 int BlackWhiteRowAvx2(const BYTE* src, BYTE* dst, int width, int row,
                                                            const TBlackWhiteIndices& indices)
{
  const __m256i light0 = HalfInBothLanes(indices.Light), light1 = HalfInBothLanes(indices.Light + 16);
  const __m256i middle0 = HalfInBothLanes(indices.Middle), middle1 = HalfInBothLanes(indices.Middle + 16);
  const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                           7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  const __m256i bit = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128,
                                       1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i low3 = _mm256_set1_epi8(7), low4 = _mm256_set1_epi8(15);
  const __m256i checkerboard = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(CheckerboardBytes<32, true>(row)));
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const __m256i index = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x)), reverse);
    const __m256i byte = _mm256_and_si256(_mm256_srli_epi16(index, 3), low4);
    const __m256i mask = _mm256_shuffle_epi8(bit, _mm256_and_si256(index, low3));
    const __m256i light = _mm256_blendv_epi8(_mm256_shuffle_epi8(light0, byte), _mm256_shuffle_epi8(light1, byte), index);
    const __m256i middle =
      _mm256_blendv_epi8(_mm256_shuffle_epi8(middle0, byte), _mm256_shuffle_epi8(middle1, byte), index);
    const __m256i white = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_and_si256(light, mask), mask),
                                          _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_and_si256(middle, mask), mask),
                                                           checkerboard));
    const std::uint32_t bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(white));
    std::memcpy(dst + x / 8, &bits, 4);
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
  std::memset(indices.Light, 0, sizeof indices.Light);
  std::memset(indices.Middle, 0, sizeof indices.Middle);
  for (int i = 0; i < 256; ++i) {
    indices.Light[i / 8] |= static_cast<BYTE>((levels[i] > BlackWhiteLight) << (i % 8));
    indices.Middle[i / 8] |= static_cast<BYTE>((levels[i] > BlackWhiteDark) << (i % 8));
  }
  for (int r = 0; r < 2; ++r)
    for (int place = 0; place < 8; ++place)
      for (int i = 0; i < 256; ++i)
        indices.Bits[r][place][i] = static_cast<BYTE>(unsigned(BlackWhiteAt(levels[i], place, r)) << (7 - place));
}

void BlackWhiteRow(const BYTE* src, BYTE* dst, int width, int row, const TBlackWhiteIndices* indices, int dstStride)
{
  const int bytes = (width + 7) / 8;
  int k = 0;
#ifdef VELMORA_SSSE3
  // An 8-bit page's table in registers beats comparing the indices themselves.
  if (HasVbmi && MayUse(TKernelPath::Avx512) && indices)
    k = BlackWhiteRowVbmi(src, dst, width, row, indices->Levels) / 8;
  else if (MayUse(TKernelPath::Avx2) && indices)
    k = BlackWhiteRowAvx2(src, dst, width, row, *indices) / 8;
  else if (UseSsse3() && (!indices || indices->Direct))
    k = BlackWhiteRowSsse3(src, dst, width, row, !indices, indices ? indices->Flip : 0) / 8;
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
                                     : BlackWhiteAt(GrayLevel(src[3 * x], src[3 * x + 1], src[3 * x + 2]), x, row);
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

void TurnRows(const TQuarterTurn& t, int y0, int y1)
{
  if (t.Bits == 1 || t.Bits == 4)
    TurnBits(t, y0, y1);
  else
    TurnPixels(t, y0, y1);
}
