// The menus' colour arithmetic against values worked out from the HSL
// definitions: hue in degrees x 255 / 360 in the low byte, lightness and
// saturation as parts of 255 in the next two; a component may be one off
// where the float arithmetic truncates a value that is whole on paper.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include "widgets/MenuColors.h"

namespace {

// Whether each of the three low bytes of a and b differ by at most slack.
::testing::AssertionResult BytesNear(DWORD expected, DWORD actual, int slack)
{
  for (int shift = 0; shift < 24; shift += 8) {
    const int e = static_cast<int>((expected >> shift) & 0xFF), a = static_cast<int>((actual >> shift) & 0xFF);
    if (std::abs(e - a) > slack) {
      char text[64];
      std::snprintf(text, sizeof text, "expected 0x%06lX, got 0x%06lX", static_cast<unsigned long>(expected),
                    static_cast<unsigned long>(actual));
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

DWORD Hsl(int hue, int lightness, int saturation)
{
  return static_cast<DWORD>(hue) | (static_cast<DWORD>(lightness) << 8) | (static_cast<DWORD>(saturation) << 16);
}

TEST(MenuColorsTest, RgbToHslFollowsTheDefinition)
{
  struct TCase {
    COLORREF Rgb;
    DWORD Hsl;
    int Slack;
  };
  const TCase cases[] = {
    {RGB(0, 0, 0), Hsl(0, 0, 0), 0},           // no lightness, no hue
    {RGB(255, 255, 255), Hsl(0, 255, 0), 0},   // full lightness, gray
    {RGB(255, 0, 0), Hsl(255, 127, 255), 0},   // red: its hue is 360 degrees, lightness 0.5
    {RGB(0, 255, 0), Hsl(85, 127, 255), 0},    // green: 120 degrees
    {RGB(0, 0, 255), Hsl(170, 127, 255), 0},   // blue: 240 degrees
    {RGB(0, 255, 255), Hsl(127, 127, 255), 0}, // cyan: 180 degrees = 127.5
    {RGB(255, 128, 0), Hsl(21, 127, 255), 0},  // orange: 30.1 degrees
    // (64, 128, 192): lightness 256 / 510, saturation 128 / 254, 210 degrees.
    {RGB(64, 128, 192), Hsl(148, 128, 128), 1},
  };
  for (const TCase& c : cases)
    EXPECT_TRUE(BytesNear(c.Hsl, RgbToHsl(c.Rgb), c.Slack)) << std::hex << "RGB 0x" << c.Rgb;
}

TEST(MenuColorsTest, HslToRgbFollowsTheDefinition)
{
  struct TCase {
    DWORD Hsl;
    COLORREF Rgb;
  };
  const TCase cases[] = {
    {Hsl(0, 128, 0), RGB(128, 128, 128)},     // no saturation: gray of that lightness
    {Hsl(200, 30, 0), RGB(30, 30, 30)},       // ... whatever the hue
    {Hsl(0, 127, 255), RGB(254, 0, 0)},       // red at lightness 127/255: chroma 254/255
    {Hsl(85, 127, 255), RGB(0, 254, 0)},      // 120 degrees
    {Hsl(170, 127, 255), RGB(0, 0, 254)},     // 240 degrees
    {Hsl(0, 255, 255), RGB(255, 255, 255)},   // full lightness: white
    {Hsl(0, 0, 255), RGB(0, 0, 0)},           // no lightness: black
  };
  for (const TCase& c : cases)
    EXPECT_TRUE(BytesNear(c.Rgb, HslToRgb(c.Hsl), 1)) << std::hex << "HSL 0x" << c.Hsl;
}

TEST(MenuColorsTest, AdjustColorMovesLightnessAndSaturationByPercents)
{
  struct TCase {
    COLORREF Rgb;
    int Lightness, Saturation;
    COLORREF Adjusted;
  };
  const TCase cases[] = {
    {RGB(0, 0, 0), 50, 0, RGB(127, 127, 127)},       // half way to 255: 127
    {RGB(255, 255, 255), -50, 0, RGB(127, 127, 127)}, // half of 255
    {RGB(255, 0, 0), 0, 0, RGB(254, 0, 0)},          // unchanged but for the round trip
    {RGB(255, 0, 0), 0, -100, RGB(127, 127, 127)},   // no saturation left: gray of lightness 127
    {RGB(255, 0, 0), 100, 0, RGB(255, 255, 255)},    // all the way up: white
    {RGB(255, 0, 0), -100, 0, RGB(0, 0, 0)},         // all the way down: black
  };
  for (const TCase& c : cases)
    EXPECT_TRUE(BytesNear(c.Adjusted, AdjustColor(c.Rgb, c.Lightness, c.Saturation), 1))
      << std::hex << "RGB 0x" << c.Rgb << std::dec << " by " << c.Lightness << ", " << c.Saturation;
}

TEST(MenuColorsTest, BlendColorsTakesHalfOfEachComponent)
{
  struct TCase {
    COLORREF A, B, Blend;
  };
  const TCase cases[] = {
    {RGB(255, 255, 255), RGB(0, 0, 0), RGB(127, 127, 127)},
    {RGB(10, 20, 30), RGB(30, 40, 50), RGB(20, 30, 40)},
    {RGB(255, 1, 3), RGB(1, 1, 3), RGB(127, 0, 2)}, // each half rounded down before the sum
    {RGB(200, 100, 50), RGB(200, 100, 50), RGB(200, 100, 50)},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Blend, BlendColors(c.A, c.B)) << std::hex << c.A << " " << c.B;
}

} // namespace
