// The size grip at the right end of a status bar.
#pragma once
#include "owl/TGadgetWindow.h"

namespace owl {

class TSizeGripGadget : public TGadget {
public:
  explicit TSizeGripGadget(int id = 0) : TGadget(id) {}
  void GetDesiredSize(TSize& size) override
  { size = TSize(::GetSystemMetrics(SM_CXVSCROLL), ::GetSystemMetrics(SM_CYHSCROLL)); }
  int GetDesiredWidth() const override { return ::GetSystemMetrics(SM_CXVSCROLL); }
  void Paint(HDC dc) override
  {
    RECT r = Bounds;
    r.top = r.bottom - ::GetSystemMetrics(SM_CYHSCROLL);
    ::DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
};

} // namespace owl
