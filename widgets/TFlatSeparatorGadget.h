// The etched separator of the tool bars: a line across the middle of its room.
#pragma once
#include "owl/TGadgetWindow.h"

class TFlatSeparatorGadget : public owl::TSeparatorGadget {
public:
  // The size is the system's: the argument is kept for the callers' sake.
  explicit TFlatSeparatorGadget(int size = 10, int id = 0);
  ~TFlatSeparatorGadget() override = default;
  void Paint(HDC dc) override;
};
