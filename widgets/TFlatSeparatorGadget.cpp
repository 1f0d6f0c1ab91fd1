/*
 * A tool-bar separator as wide as five frame-border heights from the system metrics, ignoring its
 * size argument, painted as the base and then an etched line across its middle.
 */
#include "widgets/TFlatSeparatorGadget.h"

TFlatSeparatorGadget::TFlatSeparatorGadget(int, int id)
  : owl::TSeparatorGadget(5 * ::GetSystemMetrics(SM_CYFRAME))
{
  Id = id;
}

void TFlatSeparatorGadget::Paint(HDC dc)
{
  owl::TSeparatorGadget::Paint(dc);
  const int w = Bounds.Width(), h = Bounds.Height();
  RECT r;
  if (Window && Window->GetDirection() == owl::TGadgetWindow::Vertical) {
    // For h = 10 the rectangle is 6 pixels tall, so the etched bottom edge lands at the middle.
    r = {Bounds.left, Bounds.top, Bounds.left + w, Bounds.top + h / 2 + 1};
    ::DrawEdge(dc, &r, EDGE_ETCHED, BF_BOTTOM);
  } else {
    r = {Bounds.left, Bounds.top, Bounds.left + w / 2 + 1, Bounds.top + h};
    ::DrawEdge(dc, &r, EDGE_ETCHED, BF_RIGHT);
  }
}
