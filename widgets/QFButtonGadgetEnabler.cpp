/*
 * Passes a command enabler's Enable and SetCheck answers on to the tool button, along with the
 * base behaviour.
 */
#include "widgets/QFButtonGadgetEnabler.h"

void QFButtonGadgetEnabler::Enable(bool enable)
{
  owl::TCommandEnabler::Enable(enable);
  Gadget.SetEnabled(enable);
}

void QFButtonGadgetEnabler::SetCheck(int state)
{
  owl::TCommandEnabler::SetCheck(state);
  Gadget.SetButtonState(static_cast<QFButtonGadget::TState>(state));
}
