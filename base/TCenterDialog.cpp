/*
 * Centres the dialog over its parent once the base dialog has set up its window.
 */
#include "base/TCenterDialog.h"
#include "base/Centring.h"

void TCenterDialog::SetupWindow()
{
  owl::TDialog::SetupWindow();
  CenterOverParent(GetHandle(), GetParentH());
}
