// The pictures of the colour dialog: a hue spectrum from pale over full to
// dark colours, and a gray ramp; rows top-down, pixels blue, green, red.
#pragma once
#include <windows.h>
#include <vector>

const int SpectrumWidth = 360, SpectrumHeight = 128;
const int RampWidth = 256, RampHeight = 32;

// Hue h in degrees, saturation s and value v from 0 to 1; red, green, blue from 0 to 1.
void HsvToRgb(float h, float s, float v, float* red, float* green, float* blue);
// The spectrum's colour at column x, row y (from the top).
COLORREF SpectrumColor(int x, int y);
// 24-bit rows of the spectrum or ramp, top-down, each padded to 4 bytes.
std::vector<BYTE> SpectrumPixels();
std::vector<BYTE> RampPixels();
