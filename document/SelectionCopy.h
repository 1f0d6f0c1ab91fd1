// The selection's arithmetic: taking a run of columns out of a pixel row,
// the edge tolerance and where the pointer lies relative to a selection.
// No window, no state.
#pragma once
#include <windows.h>

// Writes the pixels of columns left .. left + width - 1 of the row src
// (srcRowBytes long) to the start of dst (dstRowBytes long), bpp 1, 8 or
// 24; the rest of dst is cleared. Bytes beyond the source row count as 0.
// dst may lie at or before src in the same memory.
void TakeColumns(const BYTE* src, int srcRowBytes, BYTE* dst, int dstRowBytes, int left, int width, int bpp);

// Image pixels within which the pointer counts as near an edge: 3 screen
// pixels at 1/divisor, at least 1.
int SelectionTolerance(float divisor);

// Where (x, y) lies relative to the selection r (all in image pixels) with
// tolerance t: 0 away, 1 top or bottom edge, 2 left or right edge, 3 inside,
// 4 top-left or bottom-right corner, 5 top-right or bottom-left corner.
int SelectionHoverState(const RECT& r, int x, int y, int t);

// The header of a clipboard copy of a width x height selection of a page.
BITMAPINFOHEADER SelectionHeader(int width, int height, int bpp, int dpi, int colors);
