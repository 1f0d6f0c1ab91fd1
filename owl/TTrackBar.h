// A track bar (slider) of a dialog template: range, tick marks and position.
#pragma once
#include "owl/TControl.h"

namespace owl {

class TTrackBar : public TControl {
public:
  TTrackBar(TWindow* parent, int resId, TModule* module = nullptr);

  void SetRange(int minimum, int maximum, bool redraw = true);
  void SetTicFreq(int every);
  int GetPosition() const;
  void SetPosition(int position, bool redraw = true);
};

} // namespace owl
