#include "document/TVelmoraMDIChild.h"
#include "owl/TApplication.h"

TVelmoraMDIChild::TVelmoraMDIChild(owl::TMDIClient& client, const char* title, owl::TWindow* document)
  : TBmpMenuMDIChild(client, title, document)
{
  // The frame goes when its window goes: closing a document, or the program.
  SetDeleteOnClose(true);
}

TVelmoraMDIChild::~TVelmoraMDIChild() = default;

void TVelmoraMDIChild::SetupWindow()
{
  TBmpMenuMDIChild::SetupWindow();
  SetIcon(GetApplication(), 2);
  if (ClientWnd && ClientWnd->GetHandle())
    ClientWnd->MoveWindow(GetClientRect(), true);
}
