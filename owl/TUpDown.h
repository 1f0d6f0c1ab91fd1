// An up-down (spin) control with its range, position and buddy window; it
// takes no part in the transfer.
#pragma once
#include "owl/TControl.h"

namespace owl {

class TUpDown : public TControl {
public:
  // buddy: the window whose number the control shows, or none to keep the
  // template's own (UDS_AUTOBUDDY).
  TUpDown(TWindow* parent, int resId, TWindow* buddy = nullptr, TModule* module = nullptr);

  void SetupWindow() override;
  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  void SetPosition(int position);
  int GetPosition() const;

private:
  TWindow* Buddy;
  int Lower = 0;
  int Upper = 100;
  int Position = 0;
  bool PositionSet = false;
};

} // namespace owl
