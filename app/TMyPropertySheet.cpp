/*
 * Centres the property sheet over its parent once its window exists.
 */
#include "app/TMyPropertySheet.h"
#include "app/Centring.h"

void TMyPropertySheet::SetupWindow()
{
  owl::TPropertySheet::SetupWindow();
  CenterOverParent(GetHandle(), GetParentH());
}
