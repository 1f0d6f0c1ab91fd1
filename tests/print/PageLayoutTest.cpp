// Where the page image goes: source and destination rectangles for each
// placement, clip, stretch, fill, zoom, selection and reduction setting, and
// the sheet's printable area one-up and four-up. Expected values are worked
// out by hand in inches; a destination may differ by one unit (0.001 inch)
// from single-precision rounding.
#include <gtest/gtest.h>
#include <cstdlib>
#include "print/PageLayout.h"
#include "print/TMyPrinter.h"

namespace {

// Input turns each placement into exactly one alignment flag per axis: LeftTop sets HLeft and
// VTop, CenterCenter both centre flags, RightBottom both right and bottom flags.
enum Place { LeftTop, CenterCenter, RightBottom };

// One row of the table: the layout inputs come first, then the expected source rectangle in image
// pixels, the destination in thousandths of an inch, and the copy grid.
struct LayoutCase {
  const char* name;
  // Width and height are in pixels, zoom is a percentage; reduction is the factor by which the
  // image handed in is smaller than the page it stands for.
  int width, height, dpi, zoom, reduction;
  // The printable area is in inches: its width, height, and its left and top offsets.
  float areaW, areaH, areaL, areaT;
  Place place;
  bool clip, smallStretch, multi;
  RECT selection; // all zero: none
  // The destination is divided by this: at 0.5 the 2 x 3 inch page comes out 4000 x 6000.
  float dpiScale;
  // expected
  int srcL, srcR, srcLower, srcUpper;
  // Thousandths of an inch with y going down as negative numbers, so a 10 inch bottom edge is
  // -10000.
  RECT dest;
  // More than one column or row only when copies fill the area; every other case expects 1 x 1.
  int columns, rows;
};

TPageLayoutInput Input(const LayoutCase& c)
{
  TPageLayoutInput in;
  in.AreaWidth = c.areaW;
  in.AreaHeight = c.areaH;
  in.AreaLeft = c.areaL;
  in.AreaTop = c.areaT;
  in.ImageWidth = c.width;
  in.ImageHeight = c.height;
  in.Dpi = c.dpi;
  in.DpiScale = c.dpiScale;
  in.Reduction = c.reduction;
  in.Zoom = c.zoom;
  // A selection counts only when its right edge lies past its left, so the all-zero None means no
  // selection.
  in.HasSelection = c.selection.right > c.selection.left;
  in.Selection = c.selection;
  in.Align.HLeft = c.place == LeftTop;
  in.Align.VTop = c.place == LeftTop;
  in.Align.HCenter = in.Align.VCenter = c.place == CenterCenter;
  in.Align.HRight = in.Align.VBottom = c.place == RightBottom;
  // The two large-image flags are always opposite: an image larger than the area is either clipped
  // or shrunk, never both.
  in.Clip.LargeClip = c.clip;
  in.Clip.LargeStretch = !c.clip;
  in.Clip.SmallStretch = c.smallStretch;
  in.MultiImages = c.multi;
  return in;
}

const RECT None{0, 0, 0, 0};

// A 2400 x 3300 page at 300 dpi is 8 x 11 inches; 600 x 900 is 2 x 3 inches.
const LayoutCase Cases[] = {
  {"too large, clipped, left top", 2400, 3300, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, false, false, None, 1,
   0, 2250, 300, 3300, {0, 0, 7500, -10000}, 1, 1},
  {"too large, clipped, centred", 2400, 3300, 300, 100, 1, 7.5f, 10, 0, 0, CenterCenter, true, false, false, None, 1,
   75, 2325, 150, 3150, {0, 0, 7500, -10000}, 1, 1},
  {"too large, clipped, right bottom", 2400, 3300, 300, 100, 1, 7.5f, 10, 0, 0, RightBottom, true, false, false, None, 1,
   150, 2400, 0, 3000, {0, 0, 7500, -10000}, 1, 1},
  // shrunk by 11 / 10 to 7.27 x 10 inches, all of the image
  {"too large, shrunk, left top", 2400, 3300, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, false, false, false, None, 1,
   0, 2400, 0, 3300, {0, 0, 7272, -10000}, 1, 1},
  {"too large, shrunk, centred", 2400, 3300, 300, 100, 1, 7.5f, 10, 0, 0, CenterCenter, false, false, false, None, 1,
   0, 2400, 0, 3300, {113, 0, 7386, -10000}, 1, 1},
  // shrinking is never undone by the small-image stretch
  {"too large, shrunk, stretch on", 2400, 3300, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, false, true, false, None, 1,
   0, 2400, 0, 3300, {0, 0, 7272, -10000}, 1, 1},
  {"zoom 50 fits", 2400, 3300, 300, 50, 1, 7.5f, 10, 0, 0, LeftTop, true, false, false, None, 1,
   0, 2400, 0, 3300, {0, 0, 4000, -5500}, 1, 1},
  {"small, left top", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, false, false, None, 1,
   0, 600, 0, 900, {0, 0, 2000, -3000}, 1, 1},
  {"small, centred", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, CenterCenter, true, false, false, None, 1,
   0, 600, 0, 900, {2750, -3500, 4750, -6500}, 1, 1},
  {"small, right bottom", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, RightBottom, true, false, false, None, 1,
   0, 600, 0, 900, {5500, -7000, 7500, -10000}, 1, 1},
  {"small, area offset", 600, 900, 300, 100, 1, 7.5f, 10, 1, 0.5f, LeftTop, true, false, false, None, 1,
   0, 600, 0, 900, {1000, -500, 3000, -3500}, 1, 1},
  // enlarged by 10 / 3 until it touches the bottom
  {"small, stretched", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, true, false, None, 1,
   0, 600, 0, 900, {0, 0, 6666, -10000}, 1, 1},
  {"small, stretched, centred", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, CenterCenter, true, true, false, None, 1,
   0, 600, 0, 900, {416, 0, 7083, -10000}, 1, 1},
  // 3 x 3 copies, 0.08 inch apart: 6.16 x 9.16 inches
  {"filled with copies", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, false, true, None, 1,
   0, 600, 0, 900, {0, 0, 6160, -9160}, 3, 3},
  {"filled with copies, stretch on", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, true, true, None, 1,
   0, 600, 0, 900, {0, 0, 6160, -9160}, 3, 3},
  {"filled, centred", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, CenterCenter, true, false, true, None, 1,
   0, 600, 0, 900, {670, -420, 6830, -9580}, 3, 3},
  // a copy that fills alone: one copy, then enlarged
  {"filled, one copy fits, stretched", 1500, 2100, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, true, true, None, 1,
   0, 1500, 0, 2100, {0, 0, 7142, -10000}, 1, 1},
  // the selection (1, 2) to (3, 5) inches, placed like a whole image
  {"selection", 2400, 3300, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, false, false, {300, 600, 900, 1500}, 1,
   300, 900, 1800, 2700, {0, 0, 2000, -3000}, 1, 1},
  {"selection, right bottom", 2400, 3300, 300, 100, 1, 7.5f, 10, 0, 0, RightBottom, true, false, false,
   {300, 600, 900, 1500}, 1, 300, 900, 1800, 2700, {5500, -7000, 7500, -10000}, 1, 1},
  // the preview's copy reduced by 2 measures as the page
  {"reduced copy", 1200, 1650, 300, 50, 2, 7.5f, 10, 0, 0, LeftTop, true, false, false, None, 1,
   0, 1200, 0, 1650, {0, 0, 4000, -5500}, 1, 1},
  {"reduced copy, selection", 1200, 1650, 300, 100, 2, 7.5f, 10, 0, 0, LeftTop, true, false, false,
   {300, 600, 900, 1500}, 1, 150, 450, 900, 1350, {0, 0, 2000, -3000}, 1, 1},
  {"preview scale", 600, 900, 300, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, false, false, None, 0.5f,
   0, 600, 0, 900, {0, 0, 4000, -6000}, 1, 1},
  // resolution 0 counts as 1: 2 x 3 pixels are 2 x 3 inches
  {"no resolution", 2, 3, 0, 100, 1, 7.5f, 10, 0, 0, LeftTop, true, false, false, None, 1,
   0, 2, 0, 3, {0, 0, 2000, -3000}, 1, 1},
};

// Runs the Rectangles test once for every row of Cases.
class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

// Each edge may differ by one unit, as the header allows for rounding; the ASSERT stops the row
// early, since nothing else is meaningful when the layout does not draw.
TEST_P(LayoutTable, Rectangles)
{
  const LayoutCase& c = GetParam();
  TPageLayout l = ComputePageLayout(Input(c));
  ASSERT_TRUE(l.Draw);
  EXPECT_NEAR(l.SrcLeft, c.srcL, 1);
  EXPECT_NEAR(l.SrcRight, c.srcR, 1);
  EXPECT_NEAR(l.SrcLower, c.srcLower, 1);
  EXPECT_NEAR(l.SrcUpper, c.srcUpper, 1);
  EXPECT_NEAR(l.Dest.left, c.dest.left, 1);
  EXPECT_NEAR(l.Dest.top, c.dest.top, 1);
  EXPECT_NEAR(l.Dest.right, c.dest.right, 1);
  EXPECT_NEAR(l.Dest.bottom, c.dest.bottom, 1);
  // The copy grid is a count, so it must match exactly.
  EXPECT_EQ(l.Columns, c.columns);
  EXPECT_EQ(l.Rows, c.rows);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "zoom 50 fits" runs as "zoom_50_fits".
INSTANTIATE_TEST_SUITE_P(Settings, LayoutTable, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           std::string n = info.param.name;
                           // The cast to unsigned char keeps isalnum defined for bytes above 127.
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return n;
                         });

// Copies are 2000 x 3000 with an 80 gap, so the step is 2080 across and 3080 down: tile (1, 0)
// starts at 2080, tile (2, 2) at 4160 and -6160, and its far corner 6160, -9160 is the whole
// destination's corner.
TEST(PageLayout, CopiesAreTiledWithTheirGap)
{
  // Cases is indexed by position, and the name check fails loudly if reordering the table moves
  // that row.
  LayoutCase c = Cases[13];
  ASSERT_STREQ(c.name, "filled with copies");
  TPageLayout l = ComputePageLayout(Input(c));
  RECT t = l.Tile(1, 0);
  EXPECT_NEAR(t.left, 2080, 1);
  EXPECT_NEAR(t.right, 4080, 1);
  EXPECT_NEAR(t.top, 0, 1);
  EXPECT_NEAR(t.bottom, -3000, 1);
  t = l.Tile(2, 2);
  EXPECT_NEAR(t.left, 4160, 1);
  EXPECT_NEAR(t.right, 6160, 1);
  EXPECT_NEAR(t.top, -6160, 1);
  EXPECT_NEAR(t.bottom, -9160, 1);
}

// Each degenerate input is tried alone on a fresh copy of row 0, so only that one field decides
// the outcome.
TEST(PageLayout, NothingToDrawDividesByNothing)
{
  LayoutCase c = Cases[0];
  TPageLayoutInput in = Input(c);
  in.AreaWidth = 0;
  EXPECT_FALSE(ComputePageLayout(in).Draw);
  in = Input(c);
  in.AreaHeight = -1;
  EXPECT_FALSE(ComputePageLayout(in).Draw);
  in = Input(c);
  in.Zoom = 0;
  EXPECT_FALSE(ComputePageLayout(in).Draw);
  in = Input(c);
  in.ImageWidth = 0;
  EXPECT_FALSE(ComputePageLayout(in).Draw);
  in = Input(c);
  // Unlike a zero zoom or width, a zero reduction still yields a layout.
  in.Reduction = 0; // taken as 1
  EXPECT_TRUE(ComputePageLayout(in).Draw);
}

// 216 mm is 8.504 inches; a left margin 1.004 inches above the minimum
// leaves 7.5 inches.
TEST(SheetArea, MarginsAboveTheMinimumAndFourUpQuarters)
{
  RECT minimum{251, 251, 251, 251};
  // Left is 1004 above the 251 minimum, right equals it, and bottom lies 500 above it. Width is
  // 8.504 - 1.004 = 7.5 and height loses 1.0 + 0.5.
  RECT margins{1255, 1251, 251, 751};
  // Arguments are paper millimetres, both margin sets, four-up off, zoom 100 and quarter 0; one-up
  // leaves ZoomOverride at 0.
  TSheetArea one = ComputeSheetArea(216, 279, minimum, margins, false, 100, 0);
  EXPECT_NEAR(one.Width, 7.5f, 0.001f);
  EXPECT_NEAR(one.Height, 279 * 0.0393700787f - 1.5f, 0.001f);
  EXPECT_NEAR(one.Left, 1.004f, 0.0001f);
  EXPECT_NEAR(one.Top, 1.0f, 0.0001f);
  EXPECT_EQ(one.ZoomOverride, 0);

  // Quarters split the area with a 0.5 inch gap: (7.5 - 0.5) / 2 = 3.5 wide, so the right-hand
  // quarters start 3.5 + 0.5 = 4 inches further along.
  const float qw = 3.5f, qh = (one.Height - 0.5f) / 2;
  const float left[4] = {1.004f, 1.004f + qw + 0.5f, 1.004f, 1.004f + qw + 0.5f};
  const float top[4] = {1.0f, 1.0f, 1.0f + qh + 0.5f, 1.0f + qh + 0.5f};
  // Quarter order is top left, top right, bottom left, bottom right.
  for (int q = 0; q < 4; ++q) {
    TSheetArea a = ComputeSheetArea(216, 279, minimum, margins, true, 100, q);
    EXPECT_NEAR(a.Width, qw, 0.001f) << q;
    EXPECT_NEAR(a.Height, qh, 0.001f) << q;
    EXPECT_NEAR(a.Left, left[q], 0.001f) << q;
    EXPECT_NEAR(a.Top, top[q], 0.001f) << q;
    // 100 * 3.5 / 7.5 = 46.67, which is cut to 46.
    EXPECT_EQ(a.ZoomOverride, 46) << q; // trunc(100 / (7.5 / 3.5))
  }
}

TEST(SheetArea, NoRoomForQuartersPrintsNothing)
{
  RECT zero{0, 0, 0, 0};
  // 10 mm is about 0.39 inch, which is less than the 0.5 inch gap, so a quarter gets no width
  // rather than a negative one.
  TSheetArea a = ComputeSheetArea(10, 10, zero, zero, true, 100, 0);
  EXPECT_EQ(a.Width, 0);
  TPageLayoutInput in = Input(Cases[0]);
  in.AreaWidth = a.Width;
  in.AreaHeight = a.Height;
  EXPECT_FALSE(ComputePageLayout(in).Draw);
  // a tiny zoom stays at least 1 percent
  EXPECT_EQ(ComputeSheetArea(216, 279, zero, zero, true, 1, 0).ZoomOverride, 1);
}

// 0.25 inch at 600 dpi is 150 pixels on every side, and each side comes out as 251 thousandths.
TEST(PageSetupArithmetic, MinimumAndMetricMargins)
{
  // 0.25 inch borders at 600 dpi on a 8.5 x 11 inch sheet
  owl::TRect m = MinimumMargins(150, 150, 5100, 6600, 4800, 6300, 600, 600);
  EXPECT_EQ(m.left, 251);
  EXPECT_EQ(m.top, 251);
  EXPECT_EQ(m.right, 251);
  EXPECT_EQ(m.bottom, 251);
  // 251 thousandths is 637.54 hundredths of a millimetre, which comes back as 638.
  EXPECT_EQ(ThousandthsToMetricMinimum(251), 638);
  // One inch in hundredths of a millimetre comes back as 999, not 1000.
  EXPECT_EQ(MetricToThousandths(2540), 999);
  // no resolution reported: no division by zero
  EXPECT_NO_THROW(MinimumMargins(0, 0, 10, 10, 10, 10, 0, 0));
}

// Every device name gets its own section under "PrintPage\", the same one on each call.
TEST(PageSetupKey, DeviceNamesMapToOneKeyEach)
{
  EXPECT_EQ(PrintPageSection("Velmora_PDF"), "PrintPage\\Velmora_PDF");
  std::string net = PrintPageSection("\\\\server\\queue");
  // "PrintPage\" fills indexes 0 to 9, so no further backslash means the network name's separators
  // were replaced rather than kept as nested keys.
  EXPECT_EQ(net.find('\\', 10), std::string::npos) << net; // no empty key segments
  EXPECT_EQ(net, PrintPageSection("\\\\server\\queue"));
  // Backslash and slash spellings must not collapse onto one key.
  EXPECT_NE(net, PrintPageSection("//server/queue"));
  // Two 300-character names differ only in their last character: the section must stay short
  // enough and still tell them apart.
  std::string a(300, 'a'), b(300, 'a');
  b[299] = 'b';
  std::string ka = PrintPageSection(a.c_str()), kb = PrintPageSection(b.c_str());
  // the settings root and the section fit into a key path of 260 characters
  EXPECT_LT(ka.size() + 27, 260u);
  EXPECT_NE(ka, kb);
  EXPECT_EQ(ka, PrintPageSection(a.c_str()));
}

} // namespace
