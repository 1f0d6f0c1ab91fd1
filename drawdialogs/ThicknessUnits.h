// The line thickness dialog's units: a width in pixels of the page image
// shown and typed in pixels, centimetres or inches at the page's resolution.
#pragma once
#include <string>

enum TThicknessUnit { UnitPixels = 0, UnitCm = 1, UnitInch = 2 };

// Pen widths beyond this are no pen widths; a typed one is cut to it.
const int MaxTypedThickness = 10000;

// The text shown for thickness (held between 1 and 100 for showing only):
// at most four decimals, no trailing zeros, decimal the separator.
std::string ThicknessText(int thickness, int unit, int dpi, char decimal);
// The pixels the text stands for; empty text is 1 in the unit. False when
// the text is not a finite number. A result is at most MaxTypedThickness.
bool ParseThicknessText(const std::string& text, int unit, int dpi, char decimal, float* pixels);
