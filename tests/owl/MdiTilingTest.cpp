// Where Window > Tile and Window > Cascade put the document windows, as
// plain numbers: the system's arrangements of rows and columns, and of steps.
#include <gtest/gtest.h>
#include <vector>
#include "owl/MdiTiling.h"

namespace {

struct TTileCase {
  int Count, Width, Height;
  bool Horizontal;
  std::vector<owl::TRect> Places;
};

TEST(MdiTilingTest, WindowsFillTheAreaInColumnsTheLastTakingWhatIsLeftOver)
{
  using owl::TRect;
  const TTileCase cases[] = {
    {0, 900, 600, false, {}},
    {1, 900, 600, false, {TRect(0, 0, 900, 600)}},
    {2, 900, 600, false, {TRect(0, 0, 450, 600), TRect(450, 0, 900, 600)}},
    {2, 900, 600, true, {TRect(0, 0, 900, 300), TRect(0, 300, 900, 600)}},
    {3, 900, 600, false, {TRect(0, 0, 300, 600), TRect(300, 0, 600, 600), TRect(600, 0, 900, 600)}},
    {4, 900, 600, false,
     {TRect(0, 0, 450, 300), TRect(0, 300, 450, 600), TRect(450, 0, 900, 300), TRect(450, 300, 900, 600)}},
    // Five: two columns, the second with three windows.
    {5, 900, 600, false,
     {TRect(0, 0, 450, 300), TRect(0, 300, 450, 600), TRect(450, 0, 900, 200), TRect(450, 200, 900, 400),
      TRect(450, 400, 900, 600)}},
    // Three across: one column of three rows.
    {3, 900, 600, true, {TRect(0, 0, 900, 200), TRect(0, 200, 900, 400), TRect(0, 400, 900, 600)}},
    // Sizes that do not divide: the remainder stays uncovered.
    {3, 901, 601, false, {TRect(0, 0, 300, 601), TRect(300, 0, 600, 601), TRect(600, 0, 900, 601)}},
    {2, 0, 600, false, {}},
  };
  for (const TTileCase& c : cases) {
    const std::vector<TRect> places = owl::MdiTileRects(c.Count, c.Width, c.Height, c.Horizontal);
    ASSERT_EQ(c.Places.size(), places.size()) << c.Count << (c.Horizontal ? " across" : "");
    for (std::size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(c.Places[i].left, places[i].left) << c.Count << " window " << i;
      EXPECT_EQ(c.Places[i].top, places[i].top) << c.Count << " window " << i;
      EXPECT_EQ(c.Places[i].right, places[i].right) << c.Count << " window " << i;
      EXPECT_EQ(c.Places[i].bottom, places[i].bottom) << c.Count << " window " << i;
    }
  }
}

// Eleven windows on a 1200 x 900 area: three columns of three, three and
// five; together they cover the area without overlapping.
TEST(MdiTilingTest, ElevenWindowsCoverTheAreaOnce)
{
  const std::vector<owl::TRect> places = owl::MdiTileRects(11, 1200, 900, false);
  ASSERT_EQ(11u, places.size());
  long area = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    area += static_cast<long>(places[i].Width()) * places[i].Height();
    for (std::size_t j = 0; j < i; ++j) {
      RECT both;
      EXPECT_FALSE(::IntersectRect(&both, &places[i], &places[j])) << i << " and " << j;
    }
  }
  EXPECT_EQ(1200L * 900, area);
  EXPECT_EQ(180, places[10].Height()) << "the last column holds five";
}

struct TCascadeCase {
  int Count, Width, Height, Spacing, IconRows;
  std::vector<owl::TRect> Places;
};

// Top of the Z order first: the top window lies furthest right and down, so
// that every caption shows.
TEST(MdiTilingTest, CascadedWindowsStepByOneCaptionFromTheBottomOneAtTheTopLeft)
{
  using owl::TRect;
  const TCascadeCase cases[] = {
    {0, 900, 600, 20, 0, {}},
    // 600 / (3 * 20) = 10 steps: windows 200 short of the area each way.
    {1, 900, 600, 20, 0, {TRect(0, 0, 700, 400)}},
    {3, 900, 600, 20, 0, {TRect(40, 40, 740, 440), TRect(20, 20, 720, 420), TRect(0, 0, 700, 400)}},
    // Twelve windows on ten steps: the eleventh from the bottom starts again
    // at the top left.
    {12, 900, 600, 20, 0, {TRect(0, 0, 700, 400), TRect(200, 200, 900, 600), TRect(180, 180, 880, 580)}},
    // Icons along the bottom: 500 high, 8 steps.
    {2, 900, 600, 20, 100, {TRect(20, 20, 760, 360), TRect(0, 0, 740, 340)}},
    // Too low for the icons' row and a step: the area stays whole, no step.
    {2, 900, 50, 20, 100, {TRect(0, 0, 900, 50), TRect(0, 0, 900, 50)}},
    {2, 900, 0, 20, 0, {}},
  };
  for (const TCascadeCase& c : cases) {
    const std::vector<TRect> places = owl::MdiCascadeRects(c.Count, c.Width, c.Height, c.Spacing, c.IconRows);
    ASSERT_EQ(c.Count == 0 || c.Height == 0 ? 0u : static_cast<std::size_t>(c.Count), places.size()) << c.Count;
    for (std::size_t i = 0; i < c.Places.size(); ++i) {
      EXPECT_EQ(c.Places[i].left, places[i].left) << c.Count << " window " << i;
      EXPECT_EQ(c.Places[i].top, places[i].top) << c.Count << " window " << i;
      EXPECT_EQ(c.Places[i].right, places[i].right) << c.Count << " window " << i;
      EXPECT_EQ(c.Places[i].bottom, places[i].bottom) << c.Count << " window " << i;
    }
  }
}

} // namespace
