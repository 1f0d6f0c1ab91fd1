// Owner-drawn pictures from bitmap resources: rows land the right way up, in
// the palette's colours, at the place asked; a missing bitmap draws nothing.
#include <windows.h>
#include <gtest/gtest.h>
#include "owl/DibResource.h"
#include "owl/Handles.h"
#include <memory>

namespace {

// A 24-bit top-down memory surface filled with white.
struct TSurface {
  TSurface(int w, int h) : Width(w)
  {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    Bitmap.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&Bits), nullptr, 0));
    Dc.Reset(CreateCompatibleDC(nullptr));
    Select = std::make_unique<owl::TSelectObject>(Dc.Get(), Bitmap.Get());
    for (int i = 0; i < w * h; ++i)
      Bits[i] = 0xFFFFFF;
  }
  COLORREF At(int x, int y) const
  {
    GdiFlush();
    const DWORD p = Bits[y * Width + x] & 0xFFFFFF;
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  int Width;
  DWORD* Bits = nullptr;
  owl::TGdiObject Bitmap;
  owl::TDcHandle Dc;
  std::unique_ptr<owl::TSelectObject> Select;
};

TEST(DibResource, DrawsThePictureUprightInItsOwnColours)
{
  HINSTANCE self = GetModuleHandleA(nullptr);
  SIZE size{};
  ASSERT_TRUE(owl::DibResourceSize(self, 300, size));
  EXPECT_EQ(3, size.cx);
  EXPECT_EQ(2, size.cy);
  TSurface s(6, 4);
  ASSERT_TRUE(owl::DrawDibResource(s.Dc.Get(), self, 300, 2, 1));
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
  EXPECT_FALSE(owl::DrawDibResource(s.Dc.Get(), GetModuleHandleA(nullptr), 301, 0, 0));
  EXPECT_EQ(RGB(255, 255, 255), s.At(0, 0));
}

} // namespace
