/*
 * Centres the property sheet over its parent after the base sheet has set itself up.
 */
#include "base/TMyPropertySheet.h"
#include "base/Centring.h"

void TMyPropertySheet::SetupWindow()
{
  owl::TPropertySheet::SetupWindow();
  CenterOverParent(GetHandle(), GetParentH());
}
