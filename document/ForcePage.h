// The part of a page image that prints on one sheet at the print zoom.
#pragma once
#include <windows.h>

// width, height, dpi: the image; usable inches: the sheet's printable size
// less the extra margins; zoom in percent. The selection starts at (0, 0).
RECT ForcePageSelection(int width, int height, int dpi, float usableWidthInches, float usableHeightInches,
                        int zoom);
