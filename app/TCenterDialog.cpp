#include "app/TCenterDialog.h"
#include "app/Centring.h"

void TCenterDialog::SetupWindow()
{
  owl::TDialog::SetupWindow();
  CenterOverParent(GetHandle(), GetParentH());
}
