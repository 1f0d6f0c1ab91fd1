/*
 * Centres the dialog over its parent once the base dialog has set up its window.
 */
#include "app/base/TCenterDialog.h"
#include "app/base/Centring.h"

void TCenterDialog::SetupWindow()
{
  owl::TDialog::SetupWindow();
  CenterOverParent(GetHandle(), GetParentH());
}
