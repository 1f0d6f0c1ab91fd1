/*
 * Reads and sets the check state and style of a dialog check box through button messages sent to
 * its control.
 */
#include "owl/TCheckBox.h"

namespace owl {

TCheckBox::TCheckBox(TWindow* parent, int resId, TModule* module) : TControl(parent, resId, module)
{
}

UINT TCheckBox::GetCheck() const
{
  return static_cast<UINT>(SendMessage(BM_GETCHECK));
}

void TCheckBox::SetCheck(UINT state)
{
  SendMessage(BM_SETCHECK, state);
}

void TCheckBox::SetButtonStyle(UINT style)
{
  SendMessage(BM_SETSTYLE, style, TRUE);
}

} // namespace owl
