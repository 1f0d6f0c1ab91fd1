// The page view's zoom arithmetic and reduced copies as plain functions: no
// window. Every copy is checked pixel by pixel against where its source
// pixel must come from, for every divisor.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include "image/PackedDib.h"
#include "document/PageZoom.h"
#include "image/TEnhDib.h"
#include "tests/support/TBlockCountingTest.h"

namespace {

// A block whose pixels say where they are: 24 bits B = x, G = y (top-down),
// R = 0x5A; 8 bits x + 7y; 1 bit set where (x + 2y) % 3 == 0.
owl::TGlobalHandle PatternDib(int width, int height, int bits, int dpi = 300)
{
  owl::TGlobalHandle block = AllocPackedDib(width, height, bits, dpi);
  TDibParts p = LockDibParts(block.Get());
  const int stride = DibRowBytes(width, bits);
  for (int y = 0; y < height; ++y) {
    BYTE* row = p.Bits + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      if (bits == 24) {
        row[3 * x] = static_cast<BYTE>(x);
        row[3 * x + 1] = static_cast<BYTE>(y);
        row[3 * x + 2] = 0x5A;
      } else if (bits == 8) {
        row[x] = static_cast<BYTE>(x + 7 * y);
      } else if ((x + 2 * y) % 3 == 0) {
        row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
      }
    }
  }
  ::GlobalUnlock(block.Get());
  return block;
}

int Pixel(const owl::TDib& dib, int x, int yTopDown)
{
  const int bits = dib.BitsPixel();
  const BYTE* row = dib.GetBits() + static_cast<std::size_t>(dib.Height() - 1 - yTopDown) * DibRowBytes(dib.Width(), bits);
  if (bits == 24)
    return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
  if (bits == 8)
    return row[x];
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

class ReducedCopyTest : public TBlockCountingTest {};

TEST_F(ReducedCopyTest, EveryPixelComesFromItsSampledSourcePixelAtEveryDivisor)
{
  for (int bits : {8, 24}) {
    owl::TGlobalHandle source = PatternDib(37, 23, bits);
    TEnhDib dib(source.Get());
    for (int n = 2; n <= 16; ++n) {
      SCOPED_TRACE("bits " + std::to_string(bits) + " divisor " + std::to_string(n));
      owl::TGlobalHandle copy = MakeReducedDib(dib, n);
      ASSERT_TRUE(copy);
      TEnhDib reduced(copy.Get());
      const int w = std::max(1, 37 / n), h = std::max(1, 23 / n);
      ASSERT_EQ(w, reduced.Width());
      ASSERT_EQ(h, reduced.Height());
      for (int t = 0; t < h; ++t) {
        // Rows are taken counted from the bottom: destination row r (from
        // the bottom) shows source row 23 * r / h (from the bottom).
        const int r = h - 1 - t;
        const int sourceTop = 23 - 1 - 23 * r / h;
        for (int i = 0; i < w; ++i) {
          const int sx = (37 / w) * i;
          ASSERT_EQ(Pixel(dib, sx, sourceTop), Pixel(reduced, i, t)) << "at " << i << "," << t;
        }
      }
    }
  }
}

// A black-and-white copy shows each block's mean: pixel i of row r (from
// the bottom) is the share of set pixels in the n x n block from column
// i * n and source row 23 * r / h (from the bottom) on, as a level of 255,
// on a ramp from colour 0 to colour 1.
TEST_F(ReducedCopyTest, BlackAndWhiteShowsTheMeanOfEachBlockAtEveryDivisor)
{
  for (const int width : {37, 70, 9}) {
    owl::TGlobalHandle source = PatternDib(width, 23, 1);
    TEnhDib dib(source.Get());
    dib.GetColors()[0] = RGBQUAD{0, 0, 0, 0};
    dib.GetColors()[1] = RGBQUAD{200, 100, 250, 0};
    for (int n = 2; n <= 20; ++n) {
      SCOPED_TRACE("width " + std::to_string(width) + " divisor " + std::to_string(n));
      owl::TGlobalHandle copy = MakeReducedDib(dib, n);
      ASSERT_TRUE(copy);
      TEnhDib reduced(copy.Get());
      const int w = std::max(1, width / n), h = std::max(1, 23 / n);
      ASSERT_EQ(w, reduced.Width());
      ASSERT_EQ(h, reduced.Height());
      ASSERT_EQ(8, reduced.BitsPixel());
      ASSERT_EQ(256, reduced.NumColors());
      EXPECT_EQ(0, std::memcmp(&dib.GetColors()[0], &reduced.GetColors()[0], sizeof(RGBQUAD)));
      EXPECT_EQ(0, std::memcmp(&dib.GetColors()[1], &reduced.GetColors()[255], sizeof(RGBQUAD)));
      EXPECT_EQ(100, reduced.GetColors()[128].rgbBlue);
      for (int r = 0; r < h; ++r) {
        const int first = 23 * r / h, rows = std::min(n, 23 - first);
        for (int i = 0; i < w; ++i) {
          const int cols = std::min(n, width - i * n);
          int set = 0;
          for (int y = first; y < first + rows; ++y)
            for (int x = i * n; x < i * n + cols; ++x)
              set += Pixel(dib, x, 23 - 1 - y);
          const int area = rows * cols;
          ASSERT_EQ((set * 255 + area / 2) / area, Pixel(reduced, i, h - 1 - r)) << "at " << i << "," << r;
        }
      }
    }
  }
}

// The checkerboard that converting a gray page to black and white makes
// is gray at every reduction, in the view and the preview: taking every
// n-th pixel showed it all black or all white at an even divisor.
TEST_F(ReducedCopyTest, ACheckerboardIsGrayNotBlackOrWhite)
{
  owl::TGlobalHandle source = AllocPackedDib(64, 48, 1, 300);
  {
    TDibParts p = LockDibParts(source.Get());
    const int stride = DibRowBytes(64, 1);
    for (int y = 0; y < 48; ++y)
      for (int b = 0; b < 8; ++b)
        p.Bits[y * stride + b] = y % 2 ? 0x55 : 0xAA;
    ::GlobalUnlock(source.Get());
  }
  TEnhDib dib(source.Get());
  for (int n = 2; n <= 16; ++n) {
    owl::TGlobalHandle copy = MakeReducedDib(dib, n);
    ASSERT_TRUE(copy);
    TEnhDib reduced(copy.Get());
    for (int t = 0; t < reduced.Height(); ++t)
      for (int i = 0; i < reduced.Width(); ++i) {
        const RGBQUAD c = reduced.GetColors()[Pixel(reduced, i, t)];
        ASSERT_NEAR(128, c.rgbGreen, n % 2 ? 128 / n + 2 : 1) << "divisor " << n << " at " << i << "," << t;
      }
  }
}

TEST_F(ReducedCopyTest, HeaderKeepsDepthAndTableAndDropsTheResolution)
{
  owl::TGlobalHandle source = PatternDib(1001, 9, 8, 300);
  TEnhDib dib(source.Get());
  dib.GetColors()[5] = RGBQUAD{1, 2, 3, 0};
  owl::TGlobalHandle copy = MakeReducedDib(dib, 2);
  ASSERT_TRUE(copy);
  TEnhDib reduced(copy.Get());
  const BITMAPINFOHEADER* h = reduced.GetInfoHeader();
  EXPECT_EQ(40u, h->biSize);
  EXPECT_EQ(500, h->biWidth);
  EXPECT_EQ(4, h->biHeight);
  EXPECT_EQ(8, h->biBitCount);
  EXPECT_EQ(static_cast<DWORD>(BI_RGB), h->biCompression);
  EXPECT_EQ(static_cast<DWORD>(DibRowBytes(500, 8) * 4), h->biSizeImage);
  EXPECT_EQ(0, h->biXPelsPerMeter);
  EXPECT_EQ(0, h->biYPelsPerMeter);
  EXPECT_EQ(static_cast<DWORD>(dib.NumColors()), h->biClrUsed);
  ASSERT_EQ(256, reduced.NumColors());
  EXPECT_EQ(0, std::memcmp(dib.GetColors(), reduced.GetColors(), 256 * sizeof(RGBQUAD)));
  // Every second pixel; the top row of four comes from source row 9 - 1 - 9 * 3 / 4 = 2.
  EXPECT_EQ(Pixel(dib, 998, 2), Pixel(reduced, 499, 0));
}

TEST_F(ReducedCopyTest, TinyImageBecomesOnePixelAndRefusedInputGivesNothing)
{
  owl::TGlobalHandle source = PatternDib(10, 10, 24);
  TEnhDib dib(source.Get());
  owl::TGlobalHandle copy = MakeReducedDib(dib, 16);
  ASSERT_TRUE(copy);
  TEnhDib reduced(copy.Get());
  EXPECT_EQ(1, reduced.Width());
  EXPECT_EQ(1, reduced.Height());
  // Divisor 1 is the image itself: no copy.
  EXPECT_FALSE(MakeReducedDib(dib, 1));
}

TEST(ZoomArithmetic, FitToWindowTakesTheCeilingOfTheLargerRatio)
{
  struct { int w, h, cw, ch, divisor; } cases[] = {
    {2480, 3508, 800, 600, 6}, // ratios 3.1 and 5.85
    {300, 200, 800, 600, 1},   // smaller than the window
    {1600, 600, 800, 600, 2},  // exactly twice as wide
    {1601, 600, 800, 600, 3},
    {50000, 10, 800, 600, 63}, // clamped later by DoZoom
    {100, 100, 0, 600, 1},     // no client area yet
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.divisor, FitWindowDivisor(c.w, c.h, c.cw, c.ch)) << c.w << "x" << c.h;
  EXPECT_EQ(16, ClampZoomDivisor(63));
  EXPECT_EQ(1, ClampZoomDivisor(-1));
}

TEST(ZoomArithmetic, ViewAndImagePointsConvertBothWays)
{
  // Origin 20: view 20 is image 0 at every divisor.
  for (float d : {1.0f, 2.0f, 3.0f, 16.0f}) {
    EXPECT_EQ(0, ViewToImage(20, 20, d));
    EXPECT_EQ(static_cast<int>(17 * d), ViewToImage(37, 20, d));
    EXPECT_EQ(37, ImageToView(static_cast<int>(17 * d), 20, d));
  }
  EXPECT_EQ(20 + 33, ImageToView(100, 20, 3.0f)); // 33.3 truncated
  EXPECT_EQ(-6, ViewToImage(18, 20, 3.0f));        // left of the image
  EXPECT_EQ(100, ReducedSide(300, 3));              // 300 dpi at 1/3: 100
  EXPECT_EQ(1, ReducedSide(10, 16));
}

TEST(ZoomArithmetic, ScrollBarsAreDecidedWithTheRoomTheOtherBarTakes)
{
  struct { int dw, dh, cx, cy; bool h, v; int cxOut, cyOut; } cases[] = {
    {100, 100, 200, 200, false, false, 200, 200},
    {300, 100, 200, 200, true, false, 200, 184},
    {100, 300, 200, 200, false, true, 184, 200},
    {195, 300, 200, 200, true, true, 184, 184},  // the vertical bar makes a horizontal one needed
    {201, 201, 200, 200, true, true, 184, 184},
    {200, 200, 200, 200, false, false, 200, 200}, // exactly fits
  };
  for (const auto& c : cases) {
    int cx = c.cx, cy = c.cy;
    TScrollBarsNeeded bars = DecideScrollBars(c.dw, c.dh, cx, cy, 16, 16);
    EXPECT_EQ(c.h, bars.Horizontal) << c.dw << "x" << c.dh;
    EXPECT_EQ(c.v, bars.Vertical) << c.dw << "x" << c.dh;
    EXPECT_EQ(c.cxOut, cx);
    EXPECT_EQ(c.cyOut, cy);
  }
}

TEST(ZoomArithmetic, AnchoredPositionKeepsTheClickedPointUnderThePointer)
{
  // Image point 900 clicked at window x 100, now shown at 1/2: point 450 of
  // the view must sit at window x 100, so the view scrolls to 350.
  EXPECT_EQ(350, AnchoredScrollPosition(900, 2.0f, 100, 1000));
  EXPECT_EQ(0, AnchoredScrollPosition(100, 2.0f, 100, 1000));   // would be negative
  EXPECT_EQ(120, AnchoredScrollPosition(900, 1.0f, 100, 120));   // limited by the range
}

TEST(ZoomArithmetic, PaintingLeavesTheSelectionOutlineAlone)
{
  const RECT u{0, 0, 100, 100};
  RECT out[5];
  // Apart: the whole update rectangle.
  ASSERT_EQ(1, SplitAroundOutline(u, RECT{200, 200, 300, 300}, out));
  EXPECT_TRUE(EqualRect(&out[0], &u));
  // Inside: five pieces, none touching the outline's pixels.
  const RECT a{10, 20, 50, 60};
  const int n = SplitAroundOutline(u, a, out);
  ASSERT_EQ(5, n);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool outline = x >= a.left && x < a.right && y >= a.top && y < a.bottom &&
                           (x == a.left || x == a.right - 1 || y == a.top || y == a.bottom - 1);
      bool painted = false;
      for (int i = 0; i < n; ++i) {
        POINT p{x, y};
        painted = painted || PtInRect(&out[i], p);
      }
      ASSERT_EQ(!outline, painted) << x << "," << y;
    }
}

} // namespace
