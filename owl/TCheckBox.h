// A check box of a dialog template: two states, or three when its style says so.
#pragma once
#include "owl/TControl.h"

namespace owl {

class TCheckBox : public TControl {
public:
  TCheckBox(TWindow* parent, int resId, TModule* module = nullptr);

  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
  UINT GetCheck() const;
  void SetCheck(UINT state);
  void Check() { SetCheck(BST_CHECKED); }
  void Uncheck() { SetCheck(BST_UNCHECKED); }
  bool IsChecked() const { return GetCheck() == BST_CHECKED; }
  void SetChecked(bool on) { SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }
  // Replaces the button's style (BS_AUTOCHECKBOX, BS_AUTO3STATE ...).
  void SetButtonStyle(UINT style);
  bool IsEnabled() const { return ::IsWindowEnabled(HWindow) != FALSE; }
};

} // namespace owl
