// A radio button of a dialog template; the template's groups and auto style
// keep one button of a group checked.
#pragma once
#include "owl/TCheckBox.h"

namespace owl {

class TRadioButton : public TCheckBox {
public:
  TRadioButton(TWindow* parent, int resId, TModule* module = nullptr) : TCheckBox(parent, resId, module) {}
};

} // namespace owl
