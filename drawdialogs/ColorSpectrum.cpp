/*
 * Builds the colour dialog's two pictures in memory. Each spectrum pixel takes its colour from
 * SpectrumColor, which maps the column to hue and the row to saturation or value and converts
 * through HsvToRgb. Each ramp pixel repeats its column number as a gray level.
 */
#include "drawdialogs/ColorSpectrum.h"

void HsvToRgb(float h, float s, float v, float* red, float* green, float* blue)
{
  // Zero saturation is a gray of level v, whatever the hue.
  if (s == 0) {
    *red = *green = *blue = v;
    return;
  }
  const float hh = h / 60;
  // The hue's 60-degree sector; for example, h = 90 gives i = 1 and f = 0.5, so green is v and red
  // is q.
  const int i = static_cast<int>(hh);
  const float f = hh - static_cast<float>(i);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (i) {
  case 0: *red = v; *green = t; *blue = p; break;
  case 1: *red = q; *green = v; *blue = p; break;
  case 2: *red = p; *green = v; *blue = t; break;
  case 3: *red = p; *green = q; *blue = v; break;
  case 4: *red = t; *green = p; *blue = v; break;
  default: *red = v; *green = p; *blue = q; break;
  }
}

COLORREF SpectrumColor(int x, int y)
{
  // Rows 0 to 63 raise saturation from white to the full hue; rows 64 to 127 lower value, so y =
  // 96 gives v = 0.5.
  const float s = y < 64 ? static_cast<float>(y) / 64 : 1.0f;
  const float v = y < 64 ? 1.0f : static_cast<float>(128 - y) / 64;
  float r = 0, g = 0, b = 0;
  HsvToRgb(static_cast<float>(x), s, v, &r, &g, &b);
  // Truncation maps 1.0 to 255.
  return RGB(static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255));
}

std::vector<BYTE> SpectrumPixels()
{
  // The stride rounds up to 4 bytes; 360 × 3 = 1080 already is a multiple.
  const int stride = (SpectrumWidth * 3 + 3) / 4 * 4;
  std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * SpectrumHeight, 0);
  for (int y = 0; y < SpectrumHeight; ++y)
    for (int x = 0; x < SpectrumWidth; ++x) {
      const COLORREF c = SpectrumColor(x, y);
      BYTE* p = &pixels[static_cast<std::size_t>(y) * stride + x * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  return pixels;
}

std::vector<BYTE> RampPixels()
{
  // 256 × 3 = 768 needs no padding, and the gray level x never exceeds 255.
  const int stride = RampWidth * 3;
  std::vector<BYTE> pixels(static_cast<std::size_t>(stride) * RampHeight, 0);
  for (int y = 0; y < RampHeight; ++y)
    for (int x = 0; x < RampWidth; ++x)
      for (int k = 0; k < 3; ++k)
        pixels[static_cast<std::size_t>(y) * stride + x * 3 + k] = static_cast<BYTE>(x);
  return pixels;
}
