// The previous and next page buttons of a document window's status bar: the
// program's glyph when it has one, else a plain arrow.
#pragma once
#include "owl/TGadgetWindow.h"

class TPageArrowGadget : public owl::TButtonGadget {
public:
  enum TDirection { PointsLeft, PointsRight };
  TPageArrowGadget(int glyphResId, int commandId, TDirection direction);
  void Paint(HDC dc) override;

private:
  TDirection Direction;
};
