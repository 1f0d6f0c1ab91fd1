// The four-dot gripper at the start of a tool bar, where the bar is dragged.
#pragma once
#include "owl/TGadgetWindow.h"

class TGripGadget : public owl::TSeparatorGadget {
public:
  explicit TGripGadget(int id = 0);
  ~TGripGadget() override = default;
  void Paint(HDC dc) override;
};
