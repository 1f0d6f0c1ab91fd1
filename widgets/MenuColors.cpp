/*
 * Colour arithmetic for owner-drawn menus: HSL is packed into a DWORD (hue scaled to 0..255 in the
 * low byte, then lightness, then saturation) and converted to and from RGB in float. AdjustColor
 * goes through both conversions, so even a zero adjustment can shift a channel by one. Rectangles
 * are filled by opaque ExtTextOut, and edges are drawn as one-pixel fills.
 */
#include "widgets/MenuColors.h"

namespace {
// Clamps to 0..255, then truncates: 127.5 becomes 127.
unsigned char Byte(float v)
{
  if (v < 0)
    v = 0;
  if (v > 255)
    v = 255;
  return static_cast<unsigned char>(v);
}
} // namespace

DWORD RgbToHsl(COLORREF rgb)
{
  const float r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  float mx = r, mn = r;
  if (g > mx) mx = g;
  if (b > mx) mx = b;
  if (g < mn) mn = g;
  if (b < mn) mn = b;
  // Lightness runs 0..1 as (max + min) / 510; black and white give 0 and 1.
  const float l = (mx + mn) / 510.0f;
  float h = 0, s = 0;
  if (mx != mn) {
    const float d = mx - mn;
    // For (64, 128, 192): d = 128, and l = 256/510 is above one half, so s = 128 / (510 - 256) =
    // 128/254.
    s = l <= 0.5f ? d / (mx + mn) : d / (510.0f - mx - mn);
    // The tests run in turn, so on a tie the later one wins; yellow gets 420 from red, then 60
    // from green.
    if (r == mx)
      h = 60.0f * (6.0f + (g - b) / d);
    if (g == mx)
      h = 60.0f * (2.0f + (b - r) / d);
    if (b == mx)
      h = 60.0f * (4.0f + (r - g) / d);
    // Only the red branch can pass 360; pure red stays at 360 and scales to 255.
    if (h > 360.0f)
      h -= 360.0f;
  }
  return static_cast<DWORD>(Byte(h * 255.0f / 360.0f)) | (static_cast<DWORD>(Byte(l * 255.0f)) << 8)
         | (static_cast<DWORD>(Byte(s * 255.0f)) << 16);
}

float HueToRgb(float m1, float m2, float hue)
{
  if (hue > 360.0f)
    hue -= 360.0f;
  else if (hue < 0)
    hue += 360.0f;
  float v;
  if (hue < 60.0f)
    v = m1 + (m2 - m1) * hue / 60.0f;
  else if (hue < 180.0f)
    v = m2;
  else if (hue < 240.0f)
    v = m1 + (m2 - m1) * (240.0f - hue) / 60.0f;
  else
    v = m1;
  // Truncated to a whole channel value: red at lightness 127 gives 0.996 x 255, which becomes 254.
  return static_cast<float>(static_cast<int>(v * 255.0f));
}

COLORREF HslToRgb(DWORD hsl)
{
  const unsigned char hb = hsl & 0xFF, lb = (hsl >> 8) & 0xFF, sb = (hsl >> 16) & 0xFF;
  // No saturation gives gray at the lightness byte, whatever the hue.
  if (sb == 0)
    return RGB(lb, lb, lb);
  const float l = lb / 255.0f, s = sb / 255.0f, hue = hb * 360.0f / 255.0f;
  const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
  const float m1 = 2 * l - m2;
  // Red is sampled a third of the circle ahead of the hue and blue a third behind; HueToRgb wraps
  // each back into 0..360.
  return RGB(Byte(HueToRgb(m1, m2, hue + 120.0f)), Byte(HueToRgb(m1, m2, hue)), Byte(HueToRgb(m1, m2, hue - 120.0f)));
}

COLORREF AdjustColor(COLORREF rgb, int lightnessPercent, int saturationPercent)
{
  const DWORD hsl = RgbToHsl(rgb);
  // A positive percent moves toward 255 by that share of the remaining room, a negative one scales
  // toward 0, with integer division: 0 moved by +50 gives 127.
  auto move = [](int byte, int p) {
    if (p > 0)
      return byte + (255 - byte) * p / 100;
    if (p < 0)
      return byte * (100 + p) / 100;
    return byte;
  };
  const int h = hsl & 0xFF;
  const int l = move((hsl >> 8) & 0xFF, lightnessPercent);
  const int s = move((hsl >> 16) & 0xFF, saturationPercent);
  return HslToRgb(static_cast<DWORD>(h) | (static_cast<DWORD>(l) << 8) | (static_cast<DWORD>(s) << 16));
}

COLORREF BlendColors(COLORREF a, COLORREF b)
{
  // Each channel is halved before the sum, so it never exceeds 255: 255 and 1 give 127 + 0.
  return RGB(GetRValue(a) / 2 + GetRValue(b) / 2, GetGValue(a) / 2 + GetGValue(b) / 2,
             GetBValue(a) / 2 + GetBValue(b) / 2);
}

void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF color)
{
  ::SetBkColor(dc, color);
  RECT r = {x, y, x + width, y + height};
  // Swapping makes negative widths and heights fill to the left of or above the given point.
  if (r.left > r.right) { LONG t = r.left; r.left = r.right; r.right = t; }
  if (r.top > r.bottom) { LONG t = r.top; r.top = r.bottom; r.bottom = t; }
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void Draw3dRect(HDC dc, int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight)
{
  if (!dc)
    return;
  FillSolidRect(dc, x, y, width - 1, 1, topLeft);
  FillSolidRect(dc, x, y, 1, height - 1, topLeft);
  // A width of -1 fills the single column just left of x + width, and the next fill does the same
  // for the row above y + height.
  FillSolidRect(dc, x + width, y, -1, height, bottomRight);
  FillSolidRect(dc, x, y + height, width, -1, bottomRight);
}

void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
  Draw3dRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, topLeft, bottomRight);
}
