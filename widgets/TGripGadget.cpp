/*
 * A gripper gadget five frame-border heights less two pixels wide, painted as four raised 4×4
 * squares 5 pixels apart along the bar.
 */
#include "widgets/TGripGadget.h"
#include "owl/TUIFace.h"

TGripGadget::TGripGadget(int id) : owl::TSeparatorGadget(5 * ::GetSystemMetrics(SM_CYFRAME) - 2)
{
  Id = id;
}

void TGripGadget::Paint(HDC dc)
{
  owl::TSeparatorGadget::Paint(dc);
  const int h = Bounds.Height();
  // This centres an 8-pixel band across the bar: h = 20 gives offset 6, and heights under 8 give
  // 0.
  const int offset = h >= 8 ? (h - 8) / 2 : 0;
  const bool vertical = Window && Window->GetDirection() == owl::TGadgetWindow::Vertical;
  for (int i = 0; i < 4; ++i) {
    const int x = Bounds.left + (vertical ? 5 * i : offset);
    const int y = Bounds.top + (vertical ? offset : 5 * i);
    owl::TUIBorder::Paint(dc, owl::TRect(x, y, x + 4, y + 4), owl::TUIBorder::Raised);
  }
}
