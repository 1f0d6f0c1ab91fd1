/*
 * Converts a line width between the pixels it is stored in and the text the thickness dialog shows
 * and reads, going through centimetres or inches at the page's dots per inch. Both functions use
 * the caller's decimal character where snprintf and strtod use a point.
 */
#include "drawdialogs/ThicknessUnits.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string ThicknessText(int thickness, int unit, int dpi, char decimal)
{
  // A dpi below 1 is taken as 1, so the division by it stays defined.
  if (dpi < 1)
    dpi = 1;
  float v = static_cast<float>(thickness);
  if (v < 1)
    v = 1;
  if (v > 100)
    v = 100;
  if (unit == UnitCm)
    v = static_cast<float>(v / static_cast<float>(dpi) * 2.54f);
  else if (unit == UnitInch)
    v = v / static_cast<float>(dpi);
  char text[64];
  // Example: 10 pixels in centimetres at 254 dpi is 0.1, printed "0.1000", trimmed to "0.1" and
  // shown as "0,1" when decimal is a comma; 5 pixels gives "5.0000", then "5.", then "5".
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
  std::string s = text;
  const std::string::size_type point = s.find('.');
  if (point != std::string::npos) {
    while (!s.empty() && s.back() == '0')
      s.pop_back();
    if (!s.empty() && s.back() == '.')
      s.pop_back();
    const std::string::size_type at = s.find('.');
    if (at != std::string::npos)
      s[at] = decimal;
  }
  return s;
}

bool ParseThicknessText(const std::string& text, int unit, int dpi, char decimal, float* pixels)
{
  if (dpi < 1)
    dpi = 1;
  double value = 1;
  if (!text.empty()) {
    std::string c = text;
    for (char& ch : c)
      if (ch == decimal)
        ch = '.';
    // Blanks around the number are allowed, nothing else.
    const char* start = c.c_str();
    char* end = nullptr;
    value = std::strtod(start, &end);
    // strtod skips leading blanks itself; this loop skips trailing ones, so anything else left
    // after the number refuses the text.
    while (end && (*end == ' ' || *end == '\t'))
      ++end;
    if (end == start || !end || *end != '\0' || !std::isfinite(value))
      return false;
  }
  // Example: "1,5" with a comma as decimal, in inches at 200 dpi, gives 300 pixels.
  if (unit == UnitCm)
    value = value * 0.39370078740157477 * dpi;
  else if (unit == UnitInch)
    value = value * dpi;
  // Cut to a sane width: converting a huge value to int is undefined.
  if (value > MaxTypedThickness)
    value = MaxTypedThickness;
  *pixels = static_cast<float>(value);
  return true;
}
