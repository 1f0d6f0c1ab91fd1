// Shows what the program's enablers say on a tool button: enabled state and
// down state.
#pragma once
#include "widgets/QFButtonGadget.h"
#include "owl/TCommandEnabler.h"

class QFButtonGadgetEnabler : public owl::TCommandEnabler {
public:
  QFButtonGadgetEnabler(HWND receiver, QFButtonGadget& gadget)
    : owl::TCommandEnabler(static_cast<UINT>(gadget.GetId()), receiver), Gadget(gadget) {}
  void Enable(bool enable = true) override;
  void SetText(const char*) override {}
  void SetCheck(int state) override;

private:
  QFButtonGadget& Gadget;
};
