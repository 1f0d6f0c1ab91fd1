// Owner-drawn pictures from bitmap resources: rows land the right way up, in
// the palette's colours, at the place asked; a missing bitmap draws nothing.
#include <windows.h>
#include <gtest/gtest.h>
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

} // namespace
