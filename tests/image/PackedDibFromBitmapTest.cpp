// A GDI bitmap's pixels as a block: the forms a bitmap handle comes in that
// the scanning tests' source does not make (deeper sections, device bitmaps).
#include "image/PackedDibFromBitmap.h"
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "image/TDibLock.h"

namespace {

// The colour of pixel (x, y), y counted from the top, as the pictures below hold it.
COLORREF Expected(int x, int y) { return RGB(x * 7, y * 11, 200 - x - y); }

// A pixel of a 24-bit block, y counted from the top.
COLORREF BlockPixel(const TDibParts& parts, int x, int y)
{
  const int stride = DibRowBytes(parts.Info->biWidth, 24);
  const BYTE* p = parts.Bits + static_cast<std::size_t>(parts.Info->biHeight - 1 - y) * stride + x * 3;
  return RGB(p[2], p[1], p[0]);
}

TEST(PackedDibFromBitmapTest, ColourBitmapsOfEveryKindBecomeTwentyFourBitBlocks)
{
  const int width = 9, height = 5;
  struct { const char* kind; int bits; bool section; } cases[] = {
    {"32-bit section", 32, true}, {"16-bit section", 16, true}, {"screen bitmap", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    owl::TDcHandle dc(CreateCompatibleDC(nullptr));
    owl::TGdiObject bitmap;
    if (c.section) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = width;
      info.bmiHeader.biHeight = height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = static_cast<WORD>(c.bits);
      info.bmiHeader.biXPelsPerMeter = 5906; // 150 dpi
      void* bits = nullptr;
      bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    } else {
      owl::TWindowDc screen(nullptr);
      bitmap.Reset(CreateCompatibleBitmap(screen, width, height));
    }
    ASSERT_TRUE(bitmap);
    {
      owl::TSelectObject selected(dc.Get(), bitmap.Get());
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(dc.Get(), x, y, Expected(x, y));
      GdiFlush();
    }
    // 16 bits hold five bits a colour: the block holds what the bitmap holds.
    std::vector<COLORREF> held;
    {
      owl::TSelectObject selected(dc.Get(), bitmap.Get());
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) held.push_back(GetPixel(dc.Get(), x, y));
    }
    owl::TGlobalHandle block = PackedDibFromBitmap(static_cast<HBITMAP>(bitmap.Get()));
    ASSERT_TRUE(block);
    EXPECT_EQ(OBJ_BITMAP, static_cast<int>(GetObjectType(bitmap.Get()))) << "the bitmap is its owner's";
    TDibLock lock(block.Get());
    const TDibParts& parts = lock.Get();
    ASSERT_NE(nullptr, parts.Info);
    EXPECT_EQ(sizeof(BITMAPINFOHEADER), parts.Info->biSize);
    EXPECT_EQ(24, parts.Info->biBitCount);
    EXPECT_EQ(width, parts.Info->biWidth);
    EXPECT_EQ(height, parts.Info->biHeight);
    EXPECT_EQ(0u, parts.Info->biClrUsed);
    EXPECT_EQ(static_cast<DWORD>(DibRowBytes(width, 24) * height), parts.Info->biSizeImage);
    EXPECT_EQ(c.section ? 5906 : 0, parts.Info->biXPelsPerMeter);
    EXPECT_TRUE(DibFitsBlock(parts));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(held[static_cast<std::size_t>(y * width + x)], BlockPixel(parts, x, y)) << x << "," << y;
  }
}

TEST(PackedDibFromBitmapTest, AMonochromeDeviceBitmapStaysBlackAndWhite)
{
  // Rows of a device bitmap are top down and padded to 16 bits.
  const BYTE rows[3][2] = {{0xF0, 0x80}, {0x0F, 0x00}, {0xAA, 0x80}};
  owl::TGdiObject bitmap(CreateBitmap(9, 3, 1, 1, rows));
  ASSERT_TRUE(bitmap);
  owl::TGlobalHandle block = PackedDibFromBitmap(static_cast<HBITMAP>(bitmap.Get()));
  ASSERT_TRUE(block);
  TDibLock lock(block.Get());
  const TDibParts& parts = lock.Get();
  ASSERT_NE(nullptr, parts.Info);
  EXPECT_EQ(1, parts.Info->biBitCount);
  EXPECT_EQ(2u, parts.Info->biClrUsed);
  ASSERT_EQ(2, parts.NumColors);
  EXPECT_EQ(0, parts.Colors[0].rgbRed + parts.Colors[0].rgbGreen + parts.Colors[0].rgbBlue);
  EXPECT_EQ(3 * 255, parts.Colors[1].rgbRed + parts.Colors[1].rgbGreen + parts.Colors[1].rgbBlue);
  for (int y = 0; y < 3; ++y) {
    const BYTE* row = parts.Bits + static_cast<std::size_t>(2 - y) * 4;
    EXPECT_EQ(rows[y][0], row[0]) << y;
    EXPECT_EQ(rows[y][1], row[1] & 0x80) << y;
  }
}

TEST(PackedDibFromBitmapTest, WhatIsNoBitmapGivesNoBlock)
{
  owl::TGdiObject brush(CreateSolidBrush(RGB(1, 2, 3)));
  EXPECT_FALSE(PackedDibFromBitmap(static_cast<HBITMAP>(static_cast<HGDIOBJ>(brush.Get()))));
  EXPECT_FALSE(PackedDibFromBitmap(nullptr));
}

} // namespace
