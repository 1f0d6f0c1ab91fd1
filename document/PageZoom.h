// The page view's zoom arithmetic and the reduced copy shown below full
// size. Pure functions: no window, no state.
#pragma once
#include <windows.h>
#include "owl/Handles.h"

namespace owl { class TDib; }

constexpr int MinZoomDivisor = 1;

// The fixed-divisor zoom commands and their divisors.
struct TZoomCommand {
  UINT Command;
  int Divisor;
};
extern const TZoomCommand ZoomCommands[11];
// The divisor of a zoom command; 0 for any other command.
int ZoomCommandDivisor(UINT command);
constexpr int MaxZoomDivisor = 16;

// A zoom divisor in 1 .. 16.
int ClampZoomDivisor(int divisor);

// One side of the shown image at 1/divisor: side / divisor, at least 1.
int ReducedSide(int side, int divisor);

// A view coordinate (origin: the shown image's corner) to the image pixel
// under it, and an image pixel to the view coordinate it is shown at; both
// truncate toward zero.
int ViewToImage(int view, int origin, float divisor);
int ImageToView(int image, int origin, float divisor);

// The divisor at which an image fits the client area: the ceiling of the
// larger of the two ratios, at least 1; 1 for an empty client area.
int FitWindowDivisor(int imageWidth, int imageHeight, int clientWidth, int clientHeight);

// Which source pixel a reduced copy takes (for a 1-bit image, the first of
// its block): for destination column i of a copy shownWidth wide, and for
// destination row r counted from the bottom (as the rows are stored) of a
// copy shownHeight high.
int ReducedSourceColumn(int i, int sourceWidth, int shownWidth, int divisor, int bitsPerPixel);
int ReducedSourceRow(int r, int sourceHeight, int shownHeight);

// A new block holding the image reduced to 1/divisor (divisor 2 and up; 1,
// 8 or 24 bits): 40-byte header, no resolution. Gray and colour images are
// sampled and keep their depth and colour table; a black-and-white image
// becomes 8 bits, each pixel the mean of its divisor x divisor block on a
// ramp between the image's two colours. Empty when memory is short or the
// source is not such an image. The caller owns the block.
owl::TGlobalHandle MakeReducedDib(const owl::TDib& source, int divisor);

// The pieces of the update rectangle u to paint so that the one-pixel
// outline of rectangle a is left alone: u itself when they do not overlap,
// else up to five pieces (above, left, inside shrunk by one, below, right).
// Answers the number of pieces written to out.
int SplitAroundOutline(const RECT& u, const RECT& a, RECT out[5]);

// The scroll bars a document of docWidth x docHeight needs in a client area
// that is cx x cy without bars; cx and cy come back reduced by the bars
// decided on.
struct TScrollBarsNeeded {
  bool Horizontal;
  bool Vertical;
};
TScrollBarsNeeded DecideScrollBars(int docWidth, int docHeight, int& cx, int& cy, int barWidth,
                                   int barHeight);

// The scroll position that keeps the image point anchor (full-size pixels)
// under the client point window at 1/divisor, within 0 .. range.
long AnchoredScrollPosition(long anchor, float divisor, long window, long range);
