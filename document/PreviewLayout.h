// The print preview's arithmetic: how far the page is reduced before it is
// rendered, and where the paper lies in the page view. No window, no state.
#pragma once

// The smallest reduction c from 1 on at which a width x height image is no
// larger than the paper shown at 1/divisor (pageWidth x pageHeight screen
// pixels undivided).
int PreviewReduction(int width, int height, int pageWidth, int pageHeight, float divisor);

// The paper as shown at 1/divisor, and its top-left corner in a client area
// of clientWidth x clientHeight: centred when it fits with 10 pixels to
// spare on each side, else 10 pixels from the left and top.
struct TPreviewPaper {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};
TPreviewPaper PreviewPaperPlace(int clientWidth, int clientHeight, int pageWidth, int pageHeight, float divisor);
