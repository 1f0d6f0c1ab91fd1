// Colour arithmetic of the owner-drawn menus. HSL values pack hue (degrees
// x 255 / 360) in the low byte, lightness in the second, saturation in the
// third byte.
#pragma once
#include <windows.h>

DWORD RgbToHsl(COLORREF rgb);
float HueToRgb(float m1, float m2, float hue);
COLORREF HslToRgb(DWORD hsl);
// Lightness and saturation moved by percents (positive towards 255).
COLORREF AdjustColor(COLORREF rgb, int lightnessPercent, int saturationPercent);
COLORREF BlendColors(COLORREF a, COLORREF b);
// A rectangle painted opaquely; a negative extent goes left or up.
void FillSolidRect(HDC dc, int x, int y, int width, int height, COLORREF color);
void Draw3dRect(HDC dc, int x, int y, int width, int height, COLORREF topLeft, COLORREF bottomRight);
void Draw3dRect(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight);
