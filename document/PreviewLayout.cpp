/*
 * Computes how far the print preview reduces a page image before rendering it and where the
 * reduced paper sits in the client area.
 */
#include "document/PreviewLayout.h"
#include <algorithm>

int PreviewReduction(int width, int height, int pageWidth, int pageHeight, float divisor)
{
  const float pw = std::max(0.0f, static_cast<float>(pageWidth) / divisor);
  const float ph = std::max(0.0f, static_cast<float>(pageHeight) / divisor);
  // Ends at the latest where both sides are 0.
  int c = 1;
  // Integer division shrinks the sides: a 2400-pixel width against 600 pixels of paper stops at c
  // 4; zero-sized paper stops once both quotients reach 0.
  while (static_cast<float>(width / c) > pw || static_cast<float>(height / c) > ph)
    ++c;
  return c;
}

TPreviewPaper PreviewPaperPlace(int clientWidth, int clientHeight, int pageWidth, int pageHeight, float divisor)
{
  TPreviewPaper p;
  p.Width = static_cast<int>(static_cast<float>(pageWidth) / divisor);
  p.Height = static_cast<int>(static_cast<float>(pageHeight) / divisor);
  // Paper with less than 20 pixels to spare is pinned 10 pixels from the edge.
  p.Top = p.Height + 20 < clientHeight ? (clientHeight - p.Height + 20) / 2 : 10;
  p.Left = p.Width + 20 < clientWidth ? (clientWidth - p.Width + 20) / 2 : 10;
  return p;
}

