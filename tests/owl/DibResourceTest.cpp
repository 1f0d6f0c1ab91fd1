// Owner-drawn pictures from bitmap resources: rows land the right way up, in
// the palette's colours, at the place asked; a missing bitmap draws nothing.
#include <windows.h>
#include <gtest/gtest.h>
#include <vector>
#include "owl/ColourTablePalette.h"
#include "owl/DibResource.h"
#include "tests/support/ScreenPictures.h"

namespace {

// A memory picture filled with white.
struct TSurface : testing_support::TMemoryPicture {
  TSurface(int w, int h) : TMemoryPicture(w, h), Width(w)
  {
    RECT all = {0, 0, w, h};
    ::FillRect(Get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  }
  COLORREF At(int x, int y) const
  {
    const DWORD p = Pixels()[static_cast<std::size_t>(y) * Width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int Width;
};

TEST(DibResource, DrawsThePictureUprightInItsOwnColours)
{
  HINSTANCE self = GetModuleHandleA(nullptr);
  SIZE size{};
  ASSERT_TRUE(owl::DibResourceSize(self, 300, size));
  EXPECT_EQ(3, size.cx);
  EXPECT_EQ(2, size.cy);
  TSurface s(6, 4);
  ASSERT_TRUE(owl::DrawDibResource(s.Get(), self, 300, 2, 1));
  EXPECT_EQ(RGB(0, 0, 255), s.At(2, 1));
  EXPECT_EQ(RGB(255, 0, 0), s.At(4, 1));
  EXPECT_EQ(RGB(255, 0, 0), s.At(2, 2));
  EXPECT_EQ(RGB(255, 255, 255), s.At(1, 1)); // outside stays as it was
  EXPECT_EQ(RGB(255, 255, 255), s.At(2, 3));
}

TEST(DibResource, AMissingBitmapDrawsNothing)
{
  TSurface s(4, 4);
  SIZE size{};
  EXPECT_FALSE(owl::DibResourceSize(GetModuleHandleA(nullptr), 301, size));
  EXPECT_FALSE(owl::DrawDibResource(s.Get(), GetModuleHandleA(nullptr), 301, 0, 0));
  EXPECT_EQ(RGB(255, 255, 255), s.At(0, 0));
}

// A colour table becomes a palette of its entries, in order; a table that
// cannot be one gives none.
TEST(ColourTablePalette, HoldsTheTablesEntriesInOrder)
{
  const RGBQUAD table[3] = {{10, 20, 30, 0}, {255, 0, 128, 0}, {1, 2, 3, 0}};
  owl::TGdiObject palette = owl::ColourTablePalette(table, 3);
  ASSERT_TRUE(palette);
  PALETTEENTRY entries[4] = {};
  ASSERT_EQ(3u, ::GetPaletteEntries(static_cast<HPALETTE>(palette.Get()), 0, 4, entries));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(table[i].rgbRed, entries[i].peRed) << i;
    EXPECT_EQ(table[i].rgbGreen, entries[i].peGreen) << i;
    EXPECT_EQ(table[i].rgbBlue, entries[i].peBlue) << i;
  }
  std::vector<RGBQUAD> big(257);
  EXPECT_FALSE(owl::ColourTablePalette(big.data(), 257));
  EXPECT_TRUE(owl::ColourTablePalette(big.data(), 256));
  EXPECT_FALSE(owl::ColourTablePalette(table, 0));
  EXPECT_FALSE(owl::ColourTablePalette(nullptr, 2));
}

TEST(ColourTablePalette, CountsTheColoursAHeaderSpeaksOf)
{
  struct { WORD bits; DWORD used; int colours; } const cases[] = {
    {1, 0, 2}, {4, 0, 16}, {8, 0, 256}, {8, 12, 12}, {24, 0, 0}, {32, 0, 0}, {24, 5, 5},
  };
  for (const auto& c : cases) {
    BITMAPINFOHEADER h{sizeof h, 1, 1, 1, c.bits, BI_RGB, 0, 0, 0, c.used, 0};
    EXPECT_EQ(c.colours, owl::DibColourCount(h)) << c.bits << " bits, " << c.used << " used";
  }
}

} // namespace
