// The image operations: the pixel rules as tables on tiny images, and each
// operation dialog run for real, stepping itself through its rows.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include "document/image/PackedDib.h"
#include "document/image/TDibLock.h"
#include "document/image/TEnhDib.h"
#include "imagefile/ImageOperations.h"
#include "imagefile/TBlackWhiteImage.h"
#include "imagefile/TFlipImage.h"
#include "imagefile/TGrayImage.h"
#include "imagefile/THorizontalFlipImage.h"
#include "imagefile/TInvertImage.h"
#include "imagefile/TRotateImage.h"
#include "tests/support/TBlockCountingTest.h"

namespace {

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
  // levels at x = 0, 1 on rows 0 and 1 of an 8-bit gray row pair.
  struct { int level, x, row; bool white; } cases[] = {
    {128, 0, 0, true}, {128, 1, 0, false}, {128, 1, 1, true}, {128, 0, 1, false},
    {170, 0, 0, true}, {170, 1, 0, false}, {171, 1, 0, true}, {85, 0, 0, false}, {86, 0, 0, true}, {86, 1, 0, false},
  };
  BYTE ramp[256];
  for (int i = 0; i < 256; ++i)
    ramp[i] = BYTE(i);
  for (auto& c : cases) {
    BYTE src[4] = {BYTE(c.level), BYTE(c.level), 0, 0};
    BYTE dst[4] = {};
    BlackWhiteRow(src, dst, 2, c.row, ramp, 4);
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
  BYTE src[4] = {0, 1, 0, 1};
  BYTE dst[4] = {};
  BlackWhiteRow(src, dst, 4, 0, levels, 4);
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

} // namespace
