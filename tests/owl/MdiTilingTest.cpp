// Where Window > Tile puts the document windows, as plain numbers: the
// system's arrangement of rows and columns.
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

} // namespace
