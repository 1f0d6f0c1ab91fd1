// What a document window's caption buttons show on the screen: Wine draws
// them with the Marlett font, and without it they read "0 1 r".
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "owl/TApplication.h"
#include "owl/TMDIChild.h"
#include "owl/TMDIClient.h"
#include "owl/TMDIFrame.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"

namespace {

using TPixels = std::set<std::pair<int, int>>;

// The screen's pixels of a rectangle, as 0x00RRGGBB values row by row.
std::vector<DWORD> Shoot(const RECT& r)
{
  return testing_support::ScreenRectangle(r);
}

// The glyph of a caption button: its pixels in the button text colour,
// inside the button's edges.
TPixels Glyph(const std::vector<DWORD>& pixels, int width, const RECT& button)
{
  const COLORREF c = ::GetSysColor(COLOR_BTNTEXT);
  const DWORD ink = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  TPixels glyph;
  for (int y = button.top + 2; y < button.bottom - 2; ++y)
    for (int x = button.left + 2; x < button.right - 2; ++x)
      if (pixels[static_cast<std::size_t>(y * width + x)] == ink)
        glyph.insert({x, y});
  return glyph;
}

RECT Bounds(const TPixels& glyph)
{
  RECT b = {1 << 20, 1 << 20, -1, -1};
  for (const auto& p : glyph) {
    b.left = std::min<LONG>(b.left, p.first);
    b.right = std::max<LONG>(b.right, p.first + 1);
    b.top = std::min<LONG>(b.top, p.second);
    b.bottom = std::max<LONG>(b.bottom, p.second + 1);
  }
  return b;
}

// The share of the glyph's pixels whose mirror image across its middle,
// left to right, is a pixel of the glyph too.
double MirrorShare(const TPixels& glyph)
{
  if (glyph.empty())
    return 0;
  const RECT b = Bounds(glyph);
  std::size_t hits = 0;
  for (const auto& p : glyph)
    hits += glyph.count({b.left + b.right - 1 - p.first, p.second});
  return static_cast<double>(hits) / static_cast<double>(glyph.size());
}

TEST(CaptionButtonsTest, ADocumentWindowsCaptionShowsTheButtonSymbols)
{
  owl::TApplication app("caption buttons");
  auto* client = new owl::TMDIClient;
  auto* frame = new owl::TMDIFrame("caption buttons", 0, *client);
  frame->Attr.X = 30;
  frame->Attr.Y = 30;
  frame->Attr.W = 500;
  frame->Attr.H = 360;
  app.SetMainWindow(frame);
  ASSERT_TRUE(frame->Create());
  frame->ShowWindow(SW_SHOW);
  auto* child = new owl::TMDIChild(*client, "document");
  child->Attr.W = 300;
  child->Attr.H = 200;
  ASSERT_TRUE(child->Create());
  child->ShowWindow(SW_SHOWNORMAL);
  ::SetWindowPos(frame->GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::RedrawWindow(frame->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

  RECT window;
  ::GetWindowRect(child->GetHandle(), &window);
  const int width = window.right - window.left;
  const std::vector<DWORD> pixels = Shoot(window);
  ::SetWindowPos(frame->GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  {
    // A copy for whoever wants to look.
    const std::string path = testing_support::TestBinDir() + "caption_buttons.ppm";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fprintf(f, "P6 %d %d 255\n", width, static_cast<int>(window.bottom - window.top));
      for (DWORD p : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
      }
      std::fclose(f);
    }
  }

  // The buttons stand in a row at the caption's right end, each SM_CXSIZE
  // wide, inside the sizing frame: close, then maximize, then minimize.
  const int frameX = ::GetSystemMetrics(SM_CXFRAME), frameY = ::GetSystemMetrics(SM_CYFRAME);
  const int cx = ::GetSystemMetrics(SM_CXSIZE), cy = ::GetSystemMetrics(SM_CYSIZE);
  const int right = width - frameX;
  const RECT close = {right - cx, frameY + 2, right - 2, frameY + cy - 2};
  const RECT minimize = {right - 3 * cx, frameY + 2, right - 2 * cx - 2, frameY + cy - 2};

  // Close is a cross, the same both ways round; the letter r is not.
  const TPixels cross = Glyph(pixels, width, close);
  ASSERT_GE(cross.size(), 8u) << "no close button glyph";
  EXPECT_GE(MirrorShare(cross), 0.85) << "the close button shows no cross";
  const RECT crossBox = Bounds(cross);
  EXPECT_GE(crossBox.bottom - crossBox.top, 5);
  // Minimize is a low bar at the bottom, wider than tall; the digit 0 is tall.
  const TPixels bar = Glyph(pixels, width, minimize);
  ASSERT_GE(bar.size(), 4u) << "no minimize button glyph";
  const RECT barBox = Bounds(bar);
  EXPECT_LE(barBox.bottom - barBox.top, 3) << "the minimize button shows no bar";
  EXPECT_GE(barBox.right - barBox.left, 2 * (barBox.bottom - barBox.top));
}

} // namespace
