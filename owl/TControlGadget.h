// A gadget that holds a window (a control, a modeless dialog) and keeps it
// over the gadget's bounds. The gadget owns neither the object nor its window.
#pragma once
#include "owl/TGadgetWindow.h"

namespace owl {

class TControlGadget : public TGadget {
public:
  explicit TControlGadget(TWindow& control, TBorderStyle style = None);
  ~TControlGadget() override;
  TWindow* GetControl() const { return Control; }
  void GetDesiredSize(TSize& size) override;
  int GetDesiredWidth() const override;
  void SetBounds(const TRect& bounds) override;
  void Paint(HDC dc) override { (void)dc; }
  // Puts the control into the gadget window (its window parent).
  void Inserted();

private:
  TWindow* Control;
};

} // namespace owl
