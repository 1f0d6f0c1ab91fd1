// Paints a button's face: a cel of a cel array in one of the button states,
// on the 3D face colour, and the edges of raised and sunken borders.
#pragma once
#include <windows.h>
#include "owl/Geometry.h"

namespace owl {

class TCelArray;

class TUIFace {
public:
  enum TState { Normal, Down, Indeterm, Disabled };
  TUIFace(const TRect& face, const TCelArray& cels, int celIndex, COLORREF faceColor = ::GetSysColor(COLOR_3DFACE))
    : Face(face), Cels(cels), Index(celIndex), FaceColor(faceColor) {}
  // Draws the cel at origin (face coordinates of the DC); pressed moves it by one.
  void Paint(HDC dc, const TPoint& origin, TState state, bool pressed) const;

private:
  TRect Face;
  const TCelArray& Cels;
  int Index;
  COLORREF FaceColor;
};

// The class library's border painter: raised and recessed frames.
struct TUIBorder {
  enum TStyle { Plain = 1, Raised = 2, Recessed = 3, Embossed = 4 };
  static void Paint(HDC dc, const TRect& frame, TStyle style);
};

} // namespace owl
