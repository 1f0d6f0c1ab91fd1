// The image operations: the pixel rules as tables on tiny images, and each
// operation dialog run for real, stepping itself through its rows.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "imagefile/ImageOperations.h"
#include "imagefile/JobResources.h"
#include "imagefile/RowKernels.h"
#include "imagefile/TBlackWhiteImage.h"
#include "imagefile/TFlipImage.h"
#include "imagefile/TGrayImage.h"
#include "imagefile/THorizontalFlipImage.h"
#include "imagefile/TImageOperation.h"
#include "imagefile/TInvertImage.h"
#include "imagefile/TRotateImage.h"
#include "tests/support/DialogKeys.h"
#include "tests/support/TBlockCountingTest.h"

namespace {

// The kernel paths this processor has, lowest first.
std::vector<TKernelPath> ProcessorPaths()
{
  std::vector<TKernelPath> paths;
  for (TKernelPath p : {TKernelPath::Plain, TKernelPath::Ssse3, TKernelPath::Avx2, TKernelPath::Avx512})
    if (ProcessorHasPath(p))
      paths.push_back(p);
  return paths;
}

class ImageOperationTest : public TBlockCountingTest {};

// A page block whose bytes count up from seed, fill bytes included.
owl::TGlobalHandle CountingPage(int width, int height, int bits, int seed = 1)
{
  owl::TGlobalHandle block = AllocPackedDib(width, height, bits, 300);
  TDibLock lock(block.Get());
  const int stride = DibRowBytes(width, bits);
  for (int i = 0; i < stride * height; ++i)
    lock.Get().Bits[i] = static_cast<BYTE>(seed + i * 7);
  return block;
}

std::vector<BYTE> Rows(HGLOBAL block)
{
  TDibLock lock(block);
  const BITMAPINFOHEADER& h = *lock.Get().Info;
  const std::size_t n = static_cast<std::size_t>(DibRowBytes(h.biWidth, h.biBitCount)) * h.biHeight;
  return std::vector<BYTE>(lock.Get().Bits, lock.Get().Bits + n);
}

TEST(GrayLevel, IntegerWeights)
{
  struct { BYTE b, g, r, level; } cases[] = {
    {0, 0, 255, 76}, {255, 0, 0, 29}, {0, 255, 0, 149}, {255, 255, 255, 255}, {0, 0, 0, 0},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.level, GrayLevel(c.b, c.g, c.r)) << int(c.b) << "," << int(c.g) << "," << int(c.r);
  // A page that is gray already keeps every level.
  for (int v = 0; v < 256; ++v)
    EXPECT_EQ(v, GrayLevel(BYTE(v), BYTE(v), BYTE(v)));
}

TEST(BlackWhite, ThresholdsAndCheckerboard)
{
  EXPECT_EQ(170, BlackWhiteLight);
  EXPECT_EQ(85, BlackWhiteDark);
  // levels at x = 0, 1 on rows 0 and 1 of an 8-bit gray row pair.
  struct { int level, x, row; bool white; } cases[] = {
    {128, 0, 0, true}, {128, 1, 0, false}, {128, 1, 1, true}, {128, 0, 1, false},
    {170, 0, 0, true}, {170, 1, 0, false}, {171, 1, 0, true}, {85, 0, 0, false}, {86, 0, 0, true}, {86, 1, 0, false},
  };
  BYTE levels[256];
  for (int i = 0; i < 256; ++i)
    levels[i] = BYTE(i);
  TBlackWhiteIndices ramp;
  PrepareBlackWhite(levels, ramp);
  for (auto& c : cases) {
    BYTE src[4] = {BYTE(c.level), BYTE(c.level), 0, 0};
    BYTE dst[4] = {};
    BlackWhiteRow(src, dst, 2, c.row, &ramp, 4);
    EXPECT_EQ(c.white, (dst[0] >> (7 - c.x)) & 1) << c.level << " at " << c.x << "," << c.row;
    EXPECT_EQ(0x3F, dst[0] & 0x3F); // past the width: white
  }
}

TEST(BlackWhite, PaletteEntriesGiveTheLevel)
{
  // A table that starts with white: index 0 is white, index 1 black.
  const RGBQUAD table[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
  BYTE levels[256];
  PaletteLevels(table, 2, levels);
  TBlackWhiteIndices indices;
  PrepareBlackWhite(levels, indices);
  BYTE src[4] = {0, 1, 0, 1};
  BYTE dst[4] = {};
  BlackWhiteRow(src, dst, 4, 0, &indices, 4);
  EXPECT_EQ(0xAF, dst[0]); // 1 0 1 0, then white fill
}

TEST(Mirror, OneBitRowOfTenPixels)
{
  BYTE row[4] = {0xC1, 0x40, 0x3F, 0xAA}; // pixels 0,1,7 and 9 set; bits past 10 arbitrary
  MirrorRow(row, 10, 1);
  // pixel i <- pixel 9 - i: 0, 2, 8, 9 set.
  EXPECT_EQ(0xA0, row[0]);
  EXPECT_EQ(0xC0 | (0x40 & 0x3F), row[1]);
  EXPECT_EQ(0x3F, row[2]);
  EXPECT_EQ(0xAA, row[3]);
}

TEST(QuarterTurns, ThreeByTwoColourTurnsIntoTwoByThree)
{
  // 3 x 2, 24 bits, pixel value = 10 * row + x + 1 in all three bytes.
  const int w = 3, h = 2, s = DibRowBytes(w, 24), s2 = DibRowBytes(h, 24);
  std::vector<BYTE> src(s * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memset(&src[y * s + 3 * x], 10 * y + x + 1, 3);
  std::vector<BYTE> dst(s2 * w, 0);
  TQuarterTurn t;
  t.Src = src.data(); t.SrcStride = s; t.Width = w; t.Height = h; t.Bits = 24; t.Degrees = 90;
  t.Dst = dst.data(); t.DstStride = s2;
  TurnRows(t, 0, w);
  std::vector<int> seen;
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < h; ++x)
      seen.push_back(dst[y * s2 + 3 * x]);
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ((std::vector<int>{1, 2, 3, 11, 12, 13}), seen); // each pixel once, no background left
  // Clockwise on bottom-up rows: the result's bottom-left is the source's bottom-right.
  EXPECT_EQ(3, dst[0]);
}

class TurnDepth : public ::testing::TestWithParam<int> {};

TEST_P(TurnDepth, FourQuarterTurnsAndNinetyThenTwoSeventyRestoreTheBytes)
{
  const int bits = GetParam(), w = 13, h = 5;
  std::vector<BYTE> image(DibRowBytes(w, bits) * h);
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] = BYTE(i * 31 + 5);
  // Fill bits past the width are not pixels: clear them for the comparison.
  auto turn = [&](const std::vector<BYTE>& src, int sw, int sh, int degrees) {
    const int rw = degrees == 180 ? sw : sh, rh = degrees == 180 ? sh : sw;
    std::vector<BYTE> dst(DibRowBytes(rw, bits) * rh, 0);
    TQuarterTurn t;
    t.Src = src.data(); t.SrcStride = DibRowBytes(sw, bits); t.Width = sw; t.Height = sh; t.Bits = bits;
    t.Degrees = degrees; t.Dst = dst.data(); t.DstStride = DibRowBytes(rw, bits);
    TurnRows(t, 0, rh);
    return dst;
  };
  const std::vector<BYTE> start = turn(turn(image, w, h, 180), w, h, 180); // pixels only, fill zero
  std::vector<BYTE> v = start;
  int cw = w, ch = h;
  for (int i = 0; i < 4; ++i) {
    v = turn(v, cw, ch, 90);
    std::swap(cw, ch);
  }
  EXPECT_EQ(start, v);
  EXPECT_EQ(start, turn(turn(start, w, h, 90), h, w, 270));
}

INSTANTIATE_TEST_SUITE_P(Depths, TurnDepth, ::testing::Values(1, 4, 8, 16, 24, 32));

// The rules one pixel at a time, as plainly as they read: the row functions
// work in runs and words, and must give these bytes exactly.
namespace reference {

unsigned Pixel(const BYTE* row, int x, int bits)
{
  switch (bits) {
  case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
  case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
  default: {
    unsigned v = 0;
    for (int b = 0; b < bits / 8; ++b)
      v |= unsigned(row[x * (bits / 8) + b]) << (8 * b);
    return v;
  }
  }
}

void SetPixel(BYTE* row, int x, int bits, unsigned v)
{
  switch (bits) {
  case 1: row[x >> 3] = BYTE((row[x >> 3] & ~(0x80 >> (x & 7))) | (v << (7 - (x & 7)))); break;
  case 4: row[x >> 1] = BYTE((x & 1) ? (row[x >> 1] & 0xF0) | v : (row[x >> 1] & 0x0F) | (v << 4)); break;
  default:
    for (int b = 0; b < bits / 8; ++b)
      row[x * (bits / 8) + b] = BYTE(v >> (8 * b));
  }
}

// Result rows of a quarter turn, every pixel from its source pixel.
std::vector<BYTE> Turn(const std::vector<BYTE>& src, int w, int h, int bits, int degrees)
{
  const int rw = degrees == 180 ? w : h, rh = degrees == 180 ? h : w;
  const int s = DibRowBytes(w, bits), rs = DibRowBytes(rw, bits);
  std::vector<BYTE> dst(std::size_t(rs) * rh, 0);
  for (int y = 0; y < rh; ++y)
    for (int x = 0; x < rw; ++x) {
      const int sx = degrees == 90 ? w - 1 - y : degrees == 180 ? w - 1 - x : y;
      const int sy = degrees == 90 ? x : degrees == 180 ? h - 1 - y : h - 1 - x;
      SetPixel(&dst[std::size_t(y) * rs], x, bits, Pixel(&src[std::size_t(sy) * s], sx, bits));
    }
  return dst;
}

void Mirror(BYTE* row, int width, int bits)
{
  for (int i = 0, j = width - 1; i < j; ++i, --j) {
    const unsigned a = Pixel(row, i, bits), b = Pixel(row, j, bits);
    SetPixel(row, i, bits, b);
    SetPixel(row, j, bits, a);
  }
}

BYTE Level(BYTE blue, BYTE green, BYTE red)
{
  return BYTE((299u * red + 587u * green + 114u * blue) / 1000u);
}

// The 1-bit row of levels, pixel by pixel by the program's one rule (whose
// thresholds BlackWhite.ThresholdsAndCheckerboard holds).
void BlackWhite(const BYTE* levels, BYTE* dst, int width, int row, int dstStride)
{
  std::fill(dst, dst + dstStride, 0);
  for (int x = 0; x < (width + 7) / 8 * 8; ++x) {
    const int level = x < width ? levels[x] : 255;
    SetPixel(dst, x, 1, BlackWhiteAt(level, x, row) ? 1 : 0);
  }
}

} // namespace reference

std::vector<BYTE> RandomBytes(std::size_t n, unsigned seed)
{
  std::vector<BYTE> v(n);
  for (BYTE& b : v) {
    seed = seed * 1103515245u + 12345u;
    b = BYTE(seed >> 16);
  }
  return v;
}

// Sizes around the runs of 4, 8 and 16 pixels the row functions take, a
// few rows more than one step, and a row wider than the 1-bit mirror's two
// sixteen-byte runs. Then pages around the turns' blocks of 8, 16 and 32
// source rows by 16 or 20 columns, rows of 1 and 4-bit pixels around whole
// 64-byte registers, and heights around the 16 source rows a 1-bit quarter
// turn takes at a time, and 1-bit rows whose mirror, from both ends 64 bytes
// at a time, leaves 1, 64, 65 or 128 bytes in the middle, and a very wide one.
const int Sizes[][2] = {{1, 1}, {2, 3}, {3, 2}, {7, 5}, {15, 17}, {16, 16}, {17, 9}, {33, 21}, {50, 43}, {91, 7}, {301, 5},
                        {20, 32}, {37, 70}, {64, 97}, {130, 33},
                        {505, 3}, {512, 3}, {513, 65}, {1031, 2}, {255, 129}, {257, 64}, {20, 164}, {63, 128}, {16401, 2},
                        {1024, 2}, {1536, 3}, {1537, 2}, {2048, 1}, {2049, 2}};

// The rows of src (w x h at bits) turned by degrees through TurnRows, in
// calls of at most rowsPerCall result rows; the bytes just before and after
// the result, two rows' worth, must stay as they were.
std::vector<BYTE> Turned(const std::vector<BYTE>& src, int w, int h, int bits, int degrees, int rowsPerCall)
{
  const int rw = degrees == 180 ? w : h, rh = degrees == 180 ? h : w;
  const std::size_t bytes = std::size_t(DibRowBytes(rw, bits)) * rh;
  const std::size_t guard = std::max<std::size_t>(128, 2 * std::size_t(DibRowBytes(rw, bits)));
  std::vector<BYTE> dst(bytes + 2 * guard, 0xA5);
  std::fill(dst.begin() + guard, dst.end() - guard, BYTE(0));
  TQuarterTurn t;
  t.Src = src.data(); t.SrcStride = DibRowBytes(w, bits); t.Width = w; t.Height = h; t.Bits = bits;
  t.Degrees = degrees; t.Dst = dst.data() + guard; t.DstStride = DibRowBytes(rw, bits);
  for (int y = 0; y < rh; y += rowsPerCall)
    TurnRows(t, y, std::min(rh, y + rowsPerCall));
  const std::vector<BYTE> untouched(guard, 0xA5);
  EXPECT_TRUE(std::equal(untouched.begin(), untouched.end(), dst.begin()) &&
              std::equal(untouched.begin(), untouched.end(), dst.end() - guard))
    << "written outside the result: " << bits << " bits, " << w << " x " << h << ", " << degrees;
  return std::vector<BYTE>(dst.begin() + guard, dst.end() - guard);
}

class RandomDepth : public ::testing::TestWithParam<int> {};

TEST_P(RandomDepth, QuarterTurnsInStepsGiveThePixelRuleExactly)
{
  const int bits = GetParam();
  // Every kernel path this processor can take, the plain one first.
  for (const TKernelPath path : ProcessorPaths()) {
    CapKernelPath(path);
    unsigned seed = 7;
    for (const auto& size : Sizes) {
      const int w = size[0], h = size[1];
      const std::vector<BYTE> src = RandomBytes(std::size_t(DibRowBytes(w, bits)) * h, seed++);
      for (int degrees : {90, 180, 270}) {
        const std::vector<BYTE> expected = reference::Turn(src, w, h, bits, degrees);
        EXPECT_EQ(expected, Turned(src, w, h, bits, degrees, TImageOperation::RowsPerStep)) << bits << " bits, " << w << " x " << h << ", " << degrees << ", " << KernelPathName(path);
      }
    }
  }
  CapKernelPath(TKernelPath::Avx512);
}

TEST_P(RandomDepth, QuarterTurnsInOneCallGiveThePixelRuleExactly)
{
  // More result rows in one call than a step has.
  const int bits = GetParam();
  unsigned seed = 17;
  for (const auto& size : {std::make_pair(301, 70), std::make_pair(70, 301)}) {
    const int w = size.first, h = size.second;
    const std::vector<BYTE> src = RandomBytes(std::size_t(DibRowBytes(w, bits)) * h, seed++);
    for (int degrees : {90, 180, 270}) {
      const std::vector<BYTE> expected = reference::Turn(src, w, h, bits, degrees);
      EXPECT_EQ(expected, Turned(src, w, h, bits, degrees, w + h)) << bits << " bits, " << w << " x " << h << ", " << degrees;
    }
  }
}

// Tall pages of 1 and 4-bit pixels, whose results are wider than many 1-bit
// tiles of 256 columns, and at 4 bits many 128-column blocks, with the rest
// of a tile or a block at the end, in a first band shorter than the others
// at 90 degrees.
TEST(SmallPixelTurns, TallPagesInStepsGiveThePixelRuleExactly)
{
  unsigned seed = 41;
  for (const TKernelPath path : ProcessorPaths()) {
    CapKernelPath(path);
    for (const int bits : {1, 4})
      for (const auto& size : {std::make_pair(250, 3300), std::make_pair(97, 1300)}) {
        const int w = size.first, h = size.second;
        const std::vector<BYTE> src = RandomBytes(std::size_t(DibRowBytes(w, bits)) * h, seed++);
        for (int degrees : {90, 270})
          EXPECT_EQ(reference::Turn(src, w, h, bits, degrees), Turned(src, w, h, bits, degrees, TImageOperation::RowsPerStep))
            << bits << " bits, " << w << " x " << h << ", " << degrees << ", " << KernelPathName(path);
      }
  }
  CapKernelPath(TKernelPath::Avx512);
}

// The 1-bit turn lines its tiles up with where the rows' bytes sit in
// memory, so the tiles' edges move with the two blocks' addresses: source
// rows at each 4-byte place of a 64-byte piece, result rows at each of a
// 32-byte one, rows whose strides keep them in step or not, both with more
// and fewer rows and columns than a tile, and just over half a tile of result rows.
TEST(SmallPixelTurns, OneBitTurnsGiveThePixelRuleWhereverTheRowsStart)
{
  unsigned seed = 53;
  for (const TKernelPath path : ProcessorPaths()) {
  CapKernelPath(path);
  for (const auto& size : {std::make_pair(700, 600), std::make_pair(2048, 300), std::make_pair(512, 768), std::make_pair(250, 520),
                          std::make_pair(130, 300)}) {
    const int w = size.first, h = size.second;
    const int stride = DibRowBytes(w, 1), resultStride = DibRowBytes(h, 1);
    const std::vector<BYTE> pixels = RandomBytes(std::size_t(stride) * h, seed++);
    std::vector<BYTE> src(pixels.size() + 128), dst(std::size_t(resultStride) * w + 64);
    BYTE* const srcBase = src.data() + (64 - reinterpret_cast<std::uintptr_t>(src.data()) % 64) % 64;
    BYTE* const dstBase = dst.data() + (32 - reinterpret_cast<std::uintptr_t>(dst.data()) % 32) % 32;
    for (int degrees : {90, 270}) {
      const std::vector<BYTE> expected = reference::Turn(pixels, w, h, 1, degrees);
      for (int k = 0; k < 16; ++k) {
        const int srcAt = 4 * k, dstAt = 4 * (3 * k % 8);
        BYTE* const in = srcBase + srcAt;
        BYTE* const out = dstBase + dstAt;
        std::memcpy(in, pixels.data(), pixels.size());
        std::memset(out, 0, expected.size());
        TQuarterTurn t;
        t.Src = in; t.SrcStride = stride; t.Width = w; t.Height = h; t.Bits = 1;
        t.Degrees = degrees; t.Dst = out; t.DstStride = resultStride;
        for (int y = 0; y < w; y += TImageOperation::RowsPerStep)
          TurnRows(t, y, std::min(w, y + TImageOperation::RowsPerStep));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out))
          << w << " x " << h << ", " << degrees << ", source at " << srcAt << ", result at " << dstAt << ", "
          << KernelPathName(path);
      }
    }
  }
  }
  CapKernelPath(TKernelPath::Avx512);
}

// A step keeps the window responsive: at 1 and 4 bits a quarter turn's step
// turns tiles of the result, not 20 whole rows, but about as many pixels as
// 20 rows have. A step turns the tiles (256 x 256 pixels at 1 bit, 128 x 128
// at 4) that start in its share: the steps up to any row have turned at
// least those rows' worth of pixels and less than one tile more. White
// pixels turned onto black ones count the pixels a step sets, black ones
// onto white the pixels it writes at all.
TEST(SmallPixelTurns, AStepTurnsAboutTwentyRowsOfPixels)
{
  const int w = 600, h = 2000, step = TImageOperation::RowsPerStep;
  for (const TKernelPath path : ProcessorPaths()) {
    CapKernelPath(path);
    for (const int bits : {1, 4})
      for (int degrees : {90, 270})
        for (const BYTE pixels : {BYTE(0xFF), BYTE(0)}) {
          const std::vector<BYTE> src(std::size_t(DibRowBytes(w, bits)) * h, pixels);
          std::vector<BYTE> dst(std::size_t(DibRowBytes(h, bits)) * w, BYTE(~pixels));
          TQuarterTurn t;
          t.Src = src.data(); t.SrcStride = DibRowBytes(w, bits); t.Width = w; t.Height = h; t.Bits = bits;
          t.Degrees = degrees; t.Dst = dst.data(); t.DstStride = DibRowBytes(h, bits);
          const long tile = bits == 1 ? 256 * 256 : 128 * 128;
          for (int y = 0; y < w; y += step) {
            const int end = std::min(w, y + step);
            TurnRows(t, y, end);
            long changed = 0;
            for (BYTE b : dst) {
              const BYTE c = BYTE(b ^ BYTE(~pixels));
              changed += bits == 1 ? __builtin_popcount(c) : ((c >> 4) == 0xF) + ((c & 0xF) == 0xF);
            }
            const long ahead = changed - long(end) * h;
            EXPECT_TRUE(ahead >= 0 && ahead < tile) << bits << " bits, " << degrees << (pixels ? ", white" : ", black")
                                                    << ", " << KernelPathName(path) << ", rows to " << end << ": " << ahead
                                                    << " pixels ahead";
          }
        }
  }
  CapKernelPath(TKernelPath::Avx512);
}

TEST_P(RandomDepth, MirrorGivesThePixelRuleExactly)
{
  const int bits = GetParam();
  if (bits != 1 && bits != 8 && bits != 24)
    GTEST_SKIP() << "mirror leaves this depth alone";
  for (const TKernelPath path : ProcessorPaths()) {
    CapKernelPath(path);
    unsigned seed = 11;
    for (const auto& size : Sizes) {
      const int w = size[0], h = size[1], s = DibRowBytes(w, bits);
      const std::vector<BYTE> src = RandomBytes(std::size_t(s) * h, seed++);
      std::vector<BYTE> expected = src, mirrored = src;
      for (int r = 0; r < h; ++r) {
        reference::Mirror(&expected[std::size_t(r) * s], w, bits);
        MirrorRow(&mirrored[std::size_t(r) * s], w, bits);
      }
      EXPECT_EQ(expected, mirrored) << bits << " bits, " << w << " x " << h << ", " << KernelPathName(path);
    }
  }
  CapKernelPath(TKernelPath::Avx512);
}

TEST_P(RandomDepth, GrayAndBlackAndWhiteInPlaceGiveThePixelRuleExactly)
{
  const int bits = GetParam();
  if (bits != 8 && bits != 24)
    GTEST_SKIP() << "not a depth these operations take";
  unsigned seed = 13;
  // 8 bit: the gray ramp, its complement and a palette of colours.
  for (int table = 0; table < (bits == 8 ? 3 : 1); ++table) {
    const std::vector<BYTE> colours = RandomBytes(3 * 256, 99);
    RGBQUAD palette[256];
    for (int i = 0; i < 256; ++i) {
      const BYTE v = BYTE(table == 0 ? i : 255 - i);
      palette[i] = table == 2 ? RGBQUAD{colours[3 * i], colours[3 * i + 1], colours[3 * i + 2], 0} : RGBQUAD{v, v, v, 0};
    }
    BYTE levels[256];
    PaletteLevels(palette, 256, levels);
    TBlackWhiteIndices indices;
    PrepareBlackWhite(levels, indices);
    for (const auto& size : Sizes) {
      const int w = size[0], h = size[1], s = DibRowBytes(w, bits);
      const std::vector<BYTE> src = RandomBytes(std::size_t(s) * h, seed++);
      const int bws = DibRowBytes(w, 1), gs = DibRowBytes(w, 8);
      std::vector<BYTE> expected(std::size_t(bws) * h), expectedGray(std::size_t(gs) * h, 0), rowLevels(w);
      for (int r = 0; r < h; ++r) {
        const BYTE* in = &src[std::size_t(r) * s];
        for (int x = 0; x < w; ++x)
          rowLevels[x] = bits == 24 ? reference::Level(in[3 * x], in[3 * x + 1], in[3 * x + 2]) : levels[in[x]];
        reference::BlackWhite(rowLevels.data(), &expected[std::size_t(r) * bws], w, r, bws);
        std::copy(rowLevels.begin(), rowLevels.end(), expectedGray.begin() + std::size_t(r) * gs);
      }
      std::vector<BYTE> image = src;
      for (int r = 0; r < h; ++r)
        BlackWhiteRow(&image[std::size_t(r) * s], &image[std::size_t(r) * bws], w, r, bits == 24 ? nullptr : &indices, bws);
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin()))
        << bits << " bits, table " << table << ", " << w << " x " << h;
      if (bits == 24) {
        image = src;
        for (int r = 0; r < h; ++r)
          GrayRow(&image[std::size_t(r) * s], &image[std::size_t(r) * gs], w, gs);
        EXPECT_TRUE(std::equal(expectedGray.begin(), expectedGray.end(), image.begin())) << w << " x " << h;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, RandomDepth, ::testing::Values(1, 4, 8, 16, 24, 32));

TEST(GrayLevel, EveryColourOfARowMatchesTheIntegerWeights)
{
  // All 2^24 colours, 4096 to a row.
  std::vector<BYTE> row(3 * 4096), levels(4096);
  for (int red = 0; red < 256; ++red)
    for (int green = 0; green < 256; green += 16) {
      for (int i = 0; i < 4096; ++i) {
        row[3 * i] = BYTE(i);
        row[3 * i + 1] = BYTE(green + (i >> 8));
        row[3 * i + 2] = BYTE(red);
      }
      GrayRow(row.data(), levels.data(), 4096, 4096);
      for (int i = 0; i < 4096; ++i)
        if (levels[i] != reference::Level(row[3 * i], row[3 * i + 1], row[3 * i + 2]))
          FAIL() << "blue " << int(row[3 * i]) << " green " << int(row[3 * i + 1]) << " red " << red << ": "
                 << int(levels[i]);
    }
}

TEST_F(ImageOperationTest, FlipOfFiveRowsSwapsZeroFourAndOneThree)
{
  owl::TGlobalHandle page = CountingPage(3, 5, 8);
  const std::vector<BYTE> before = Rows(page.Get());
  {
    TDibLock lock(page.Get());
    TFlipImage dialog(nullptr, "Flipping", lock.Get().Bits, 3, 5, 8, nullptr);
    EXPECT_EQ(IDOK, dialog.Execute());
    EXPECT_EQ(2, dialog.GetRowsDone());
    EXPECT_EQ(100, dialog.GetShownPercent());
  }
  const std::vector<BYTE> after = Rows(page.Get());
  const int s = DibRowBytes(3, 8);
  for (int r = 0; r < 5; ++r)
    EXPECT_TRUE(std::equal(after.begin() + r * s, after.begin() + (r + 1) * s, before.begin() + (4 - r) * s)) << r;
}

TEST_F(ImageOperationTest, OneRowFlipAndOnePixelMirrorChangeNothing)
{
  owl::TGlobalHandle row = CountingPage(7, 1, 24);
  owl::TGlobalHandle column = CountingPage(1, 7, 24);
  const std::vector<BYTE> rowBefore = Rows(row.Get()), columnBefore = Rows(column.Get());
  {
    TDibLock a(row.Get()), b(column.Get());
    EXPECT_EQ(IDOK, TFlipImage(nullptr, "Flipping", a.Get().Bits, 7, 1, 24, nullptr).Execute());
    EXPECT_EQ(IDOK, THorizontalFlipImage(nullptr, "Mirroring", b.Get().Bits, 1, 7, 24, nullptr).Execute());
  }
  EXPECT_EQ(rowBefore, Rows(row.Get()));
  EXPECT_EQ(columnBefore, Rows(column.Get()));
}

TEST_F(ImageOperationTest, InvertingTwiceRestoresEveryByteAndMirroringTwiceToo)
{
  for (int bits : {1, 8, 24}) {
    owl::TGlobalHandle page = CountingPage(45, 50, bits); // more rows than one step
    const std::vector<BYTE> before = Rows(page.Get());
    TDibLock lock(page.Get());
    EXPECT_EQ(IDOK, TInvertImage(nullptr, "Inverting", lock.Get().Bits, 45, 50, bits, nullptr).Execute());
    EXPECT_NE(before[0], lock.Get().Bits[0]);
    EXPECT_EQ(BYTE(~before[3]), lock.Get().Bits[3]); // a fill byte too
    EXPECT_EQ(IDOK, TInvertImage(nullptr, "Inverting", lock.Get().Bits, 45, 50, bits, nullptr).Execute());
    EXPECT_EQ(IDOK, THorizontalFlipImage(nullptr, "Mirroring", lock.Get().Bits, 45, 50, bits, nullptr).Execute());
    EXPECT_EQ(IDOK, THorizontalFlipImage(nullptr, "Mirroring", lock.Get().Bits, 45, 50, bits, nullptr).Execute());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), lock.Get().Bits)) << bits;
  }
}

TEST_F(ImageOperationTest, GrayTurnsAColourPageIntoAGrayRampPageInPlace)
{
  for (int width : {3, 700}) { // a tiny page grows, a large one shrinks
    owl::TGlobalHandle page = AllocPackedDib(width, 2, 24, 300);
    {
      TDibLock lock(page.Get());
      BYTE* row0 = lock.Get().Bits;
      const BYTE px[3][3] = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}};
      for (int x = 0; x < 3; ++x)
        std::memcpy(row0 + 3 * x, px[x], 3);
    }
    TEnhDib dib(page.Release());
    TGrayImage dialog(nullptr, "Gray", &dib, nullptr);
    EXPECT_EQ(IDOK, dialog.Execute());
    owl::TGlobalHandle owner(dib.GetHandle()); // the block may have moved
    ASSERT_EQ(8, dib.BitsPixel());
    EXPECT_EQ(256, dib.NumColors());
    EXPECT_EQ(128, dib.GetColors()[128].rgbRed);
    EXPECT_EQ(DWORD(DibRowBytes(width, 8) * 2), dib.GetInfoHeader()->biSizeImage);
    EXPECT_GE(::GlobalSize(dib.GetHandle()), PackedDibBytes(width, 2, 8));
    EXPECT_EQ(76, dib.GetBits()[0]);
    EXPECT_EQ(29, dib.GetBits()[1]);
    EXPECT_EQ(149, dib.GetBits()[2]);
  }
}

TEST_F(ImageOperationTest, BlackAndWhiteOfAPalettePageUsesTheTableEntries)
{
  owl::TGlobalHandle page = AllocPackedDib(4, 1, 8, 300);
  {
    TDibLock lock(page.Get());
    lock.Get().Colors[0] = RGBQUAD{255, 255, 255, 0}; // white first
    lock.Get().Colors[1] = RGBQUAD{0, 0, 0, 0};
    const BYTE px[4] = {0, 1, 1, 0};
    std::memcpy(lock.Get().Bits, px, 4);
  }
  TEnhDib dib(page.Release());
  EXPECT_EQ(IDOK, TBlackWhiteImage(nullptr, "BW", &dib, nullptr).Execute());
  owl::TGlobalHandle owner(dib.GetHandle());
  ASSERT_EQ(1, dib.BitsPixel());
  EXPECT_EQ(2, dib.NumColors());
  EXPECT_EQ(255, dib.GetColors()[1].rgbGreen);
  EXPECT_EQ(0x9F, dib.GetBits()[0]); // 1 0 0 1, then white fill
}

TEST_F(ImageOperationTest, RotationDeliversAMovableBlockAndLeavesThePage)
{
  owl::TGlobalHandle page = CountingPage(3, 2, 24);
  const std::vector<BYTE> before = Rows(page.Get());
  TEnhDib dib(page.Get());
  TRotateImage dialog(nullptr, "Rotating", &dib, 90.0f, nullptr);
  ASSERT_EQ(IDOK, dialog.Execute());
  owl::TGlobalHandle result(dialog.TakeResult());
  ASSERT_TRUE(result);
  EXPECT_EQ(before, Rows(page.Get()));
  owl::TGlobalLock<BITMAPINFOHEADER> header(result.Get());
  EXPECT_NE(static_cast<void*>(header.Get()), static_cast<void*>(result.Get())); // movable: a handle, not the address
  EXPECT_EQ(2, header->biWidth);
  EXPECT_EQ(3, header->biHeight);
  EXPECT_EQ(DWORD(DibRowBytes(2, 24) * 3), header->biSizeImage);
}

TEST_F(ImageOperationTest, RotationLabelClimbsToOneHundred)
{
  owl::TGlobalHandle page = CountingPage(1000, 3, 8);
  TEnhDib dib(page.Get());
  TRotateImage dialog(nullptr, "Rotating", &dib, 270.0f, nullptr);
  ASSERT_EQ(IDOK, dialog.Execute());
  owl::TGlobalHandle result(dialog.TakeResult());
  EXPECT_EQ(1000, dialog.GetRowsDone());
  EXPECT_EQ(100, dialog.GetShownPercent());
}

TEST_F(ImageOperationTest, ABlockNobodyTookGoesWithTheDialog)
{
  owl::TGlobalHandle page = CountingPage(4, 4, 1);
  TEnhDib dib(page.Get());
  TRotateImage dialog(nullptr, "Rotating", &dib, 180.0f, nullptr);
  EXPECT_EQ(IDOK, dialog.Execute());
}

// Every key reaches an operation while it runs: it still runs to its end,
// and the whole page is inverted.
class KeyOnARunningOperation : public ::testing::TestWithParam<testing_support::TDialogKey> {};

TEST_P(KeyOnARunningOperation, NeitherEndsItsDialogNorLeavesItHalfDone)
{
  const int width = 64, height = 400; // twenty steps
  owl::TGlobalHandle page = CountingPage(width, height, 8);
  const std::vector<BYTE> before = Rows(page.Get());
  TDibLock lock(page.Get());
  testing_support::TKeyedDialog<TInvertImage> dialog(GetParam(), nullptr, "Inverting", lock.Get().Bits, width, height,
                                                     8, nullptr);
  int rowsWhenArrived = -1;
  dialog.OnArrival = [&] { rowsWhenArrived = dialog.GetRowsDone(); };
  EXPECT_EQ(IDOK, dialog.Execute());
  EXPECT_TRUE(dialog.Arrived) << "the key never reached the dialog";
  EXPECT_LT(rowsWhenArrived, height) << "the operation had ended before the key came";
  EXPECT_EQ(height, dialog.GetRowsDone());
  std::vector<BYTE> inverted(before.size());
  std::transform(before.begin(), before.end(), inverted.begin(), [](BYTE b) { return static_cast<BYTE>(~b); });
  EXPECT_TRUE(std::equal(inverted.begin(), inverted.end(), lock.Get().Bits)) << "the page was left half inverted";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyOnARunningOperation, ::testing::ValuesIn(testing_support::DialogEndingKeys()),
                         [](const ::testing::TestParamInfo<testing_support::TDialogKey>& info) {
                           return std::string(info.param.Name);
                         });


// The reversals of 1 and 4-bit rows (the mirror, the half turn) take 32
// bytes at a time, the mirror from both ends, leaving 32 to 96 bytes for the
// middle: rows of each byte count around those pieces, with every count of
// fill bits in the last byte, on every kernel path.
TEST(SmallPixelRows, ReversalsAroundTheirPiecesGiveThePixelRuleExactly)
{
  const int byteCounts[] = {1, 2, 31, 32, 33, 63, 64, 65, 95, 96, 97, 98, 128, 129, 160, 161, 162, 1023, 1024, 1025, 1056, 1057};
  unsigned seed = 71;
  for (const TKernelPath path : ProcessorPaths()) {
    CapKernelPath(path);
    for (const int bits : {1, 4})
      for (const int bytes : byteCounts)
        for (int fill = 0; fill < 8 / bits; ++fill) {
          const int w = (8 * bytes - bits * fill) / bits, h = 3, s = DibRowBytes(w, bits);
          const std::vector<BYTE> src = RandomBytes(std::size_t(s) * h, seed++);
          EXPECT_EQ(reference::Turn(src, w, h, bits, 180), Turned(src, w, h, bits, 180, TImageOperation::RowsPerStep))
            << bits << " bits, " << w << " pixels, " << KernelPathName(path);
          if (bits != 1)
            continue;
          std::vector<BYTE> expected = src, mirrored = src;
          for (int r = 0; r < h; ++r) {
            reference::Mirror(&expected[std::size_t(r) * s], w, bits);
            MirrorRow(&mirrored[std::size_t(r) * s], w, bits);
          }
          EXPECT_EQ(expected, mirrored) << "mirror, " << w << " pixels, " << KernelPathName(path);
        }
  }
  CapKernelPath(TKernelPath::Avx512);
}

} // namespace

namespace {

// An operation whose steps each take about a millisecond of work.
class TMillisecondSteps : public TImageOperation {
public:
  explicit TMillisecondSteps(int steps) : TImageOperation(nullptr, "Working", nullptr), Steps(steps) {}

protected:
  int Prepare() override { return 0; }
  int RowCount() const override { return Steps * RowsPerStep; }
  void WorkRows(int, int) override
  {
    const DWORD start = ::GetTickCount();
    LARGE_INTEGER f, t0, t;
    ::QueryPerformanceFrequency(&f);
    ::QueryPerformanceCounter(&t0);
    do
      ::QueryPerformanceCounter(&t);
    while ((t.QuadPart - t0.QuadPart) * 1000 < f.QuadPart && ::GetTickCount() - start < 100);
  }

private:
  int Steps;
};

// The label texts an operation's dialog shows.
struct TLabelTexts {
  std::vector<std::string> Texts;
};
TLabelTexts* Watched = nullptr;

LRESULT CALLBACK WatchLabel(int code, WPARAM wParam, LPARAM lParam)
{
  const CWPSTRUCT& m = *reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && Watched && m.message == WM_SETTEXT && ::GetDlgCtrlID(m.hwnd) == IDC_PROGRESS_LABEL &&
      m.lParam) {
    Watched->Texts.emplace_back(reinterpret_cast<const char*>(m.lParam));
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

TEST_F(ImageOperationTest, TheLabelAdvancesAtMostTwentyFiveTimesASecond)
{
  TLabelTexts label;
  Watched = &label;
  HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, WatchLabel, nullptr, ::GetCurrentThreadId());
  ASSERT_TRUE(hook);
  const DWORD start = ::GetTickCount();
  TMillisecondSteps dialog(400);
  EXPECT_EQ(IDOK, dialog.Execute());
  const DWORD elapsed = ::GetTickCount() - start;
  ::UnhookWindowsHookEx(hook);
  Watched = nullptr;
  ASSERT_GE(label.Texts.size(), 3u); // 0, on the way, 100
  EXPECT_EQ("0", label.Texts.front());
  EXPECT_EQ("100", label.Texts.back());
  EXPECT_LE(label.Texts.size(), elapsed / TImageOperation::LabelMs + 2) << elapsed << " ms";
  for (std::size_t i = 1; i < label.Texts.size(); ++i)
    EXPECT_LT(std::stoi(label.Texts[i - 1]), std::stoi(label.Texts[i]));
}

// Pages around the edges of the 256-bit turn blocks: 32 source rows by 20
// columns at 8 bits, 16 rows by 20 columns (two squares of 8 and 4 more) at
// 24 and 32 bits, a block's row count and one more or less, and widths
// around one and two steps of 20 result rows.
TEST(PixelTurns, PagesAroundTheBlocksGiveThePixelRuleOnEveryPath)
{
  for (const TKernelPath path : ProcessorPaths()) {
    CapKernelPath(path);
    unsigned seed = 23;
    for (int bits : {8, 16, 24, 32})
      for (int w : {15, 16, 19, 20, 21, 39, 40, 41})
        for (int h : {7, 8, 15, 16, 17, 31, 32, 33, 64, 65}) {
          const std::vector<BYTE> src = RandomBytes(std::size_t(DibRowBytes(w, bits)) * h, seed++);
          for (int degrees : {90, 270})
            EXPECT_EQ(reference::Turn(src, w, h, bits, degrees), Turned(src, w, h, bits, degrees, TImageOperation::RowsPerStep))
              << bits << " bits, " << w << " x " << h << ", " << degrees << ", " << KernelPathName(path);
        }
  }
  CapKernelPath(TKernelPath::Avx512);
}

// Black and white of 8-bit pages whose table is neither the gray ramp nor
// its complement, and gray and black and white of colour pages, on every
// path, around the runs of 16, 32 and 64 pixels the row functions take.
TEST(BlackWhite, EveryTableGivesThePixelRuleOnEveryPath)
{
  const std::vector<BYTE> colours = RandomBytes(3 * 256, 5);
  RGBQUAD palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = RGBQUAD{colours[3 * i], colours[3 * i + 1], colours[3 * i + 2], 0};
  BYTE levels[256];
  PaletteLevels(palette, 256, levels);
  // Every level on both sides of both thresholds, at every index.
  BYTE sweep[256];
  for (int i = 0; i < 256; ++i)
    sweep[i] = BYTE((i * 167) & 0xFF);
  for (const TKernelPath path : ProcessorPaths()) {
    CapKernelPath(path);
    unsigned seed = 31;
    for (const BYTE* table : {static_cast<const BYTE*>(levels), static_cast<const BYTE*>(sweep)}) {
      TBlackWhiteIndices indices;
      PrepareBlackWhite(table, indices);
      for (int bits : {8, 24})
        for (int w : {1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 97, 129, 2550})
          for (int h : {1, 2, 3}) {
            const int s = DibRowBytes(w, bits), bws = DibRowBytes(w, 1), gs = DibRowBytes(w, 8);
            const std::vector<BYTE> src = RandomBytes(std::size_t(s) * h, seed++);
            std::vector<BYTE> expected(std::size_t(bws) * h), expectedGray(std::size_t(gs) * h, 0), rowLevels(w);
            for (int r = 0; r < h; ++r) {
              const BYTE* in = &src[std::size_t(r) * s];
              for (int x = 0; x < w; ++x)
                rowLevels[x] = bits == 24 ? reference::Level(in[3 * x], in[3 * x + 1], in[3 * x + 2]) : table[in[x]];
              reference::BlackWhite(rowLevels.data(), &expected[std::size_t(r) * bws], w, r, bws);
              std::copy(rowLevels.begin(), rowLevels.end(), expectedGray.begin() + std::size_t(r) * gs);
            }
            std::vector<BYTE> image = src;
            for (int r = 0; r < h; ++r)
              BlackWhiteRow(&image[std::size_t(r) * s], &image[std::size_t(r) * bws], w, r,
                            bits == 24 ? nullptr : &indices, bws);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.begin()))
              << bits << " bits, " << w << " x " << h << ", " << KernelPathName(path);
            if (bits == 24) {
              image = src;
              for (int r = 0; r < h; ++r)
                GrayRow(&image[std::size_t(r) * s], &image[std::size_t(r) * gs], w, gs);
              EXPECT_TRUE(std::equal(expectedGray.begin(), expectedGray.end(), image.begin()))
                << w << " x " << h << ", " << KernelPathName(path);
            }
          }
    }
  }
  CapKernelPath(TKernelPath::Avx512);
}

namespace {

// Millisecond steps that look, at step 150, whether the dialog is shown
// and has nothing left to paint.
class TPaintWatch : public TMillisecondSteps {
public:
  TPaintWatch() : TMillisecondSteps(200) {}
  bool Visible = false, DialogPainted = false, TextPainted = false;

protected:
  void WorkRows(int from, int to) override
  {
    TMillisecondSteps::WorkRows(from, to);
    if (from != 150 * RowsPerStep)
      return;
    Visible = ::IsWindowVisible(GetHandle()) != 0;
    DialogPainted = !::GetUpdateRect(GetHandle(), nullptr, FALSE);
    TextPainted = !::GetUpdateRect(::GetDlgItem(GetHandle(), IDC_PROGRESS_TEXT), nullptr, FALSE);
  }
};

} // namespace

TEST_F(ImageOperationTest, TheDialogIsPaintedWhileItsStepsRun)
{
  TPaintWatch dialog;
  EXPECT_EQ(IDOK, dialog.Execute());
  EXPECT_TRUE(dialog.Visible);
  EXPECT_TRUE(dialog.DialogPainted);
  EXPECT_TRUE(dialog.TextPainted);
}
