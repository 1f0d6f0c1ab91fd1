/*
 * Frames a document window as an MDI child that deletes itself on close, sizes the document to its
 * client area at setup, and, while the document is in use, holds off its destruction until the
 * outermost message loop is back.
 */
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraDocument.h"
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

void TVelmoraMDIChild::Destroy(int retVal)
{
  auto* document = dynamic_cast<TVelmoraDocument*>(GetClientWindow());
  owl::TApplication* app = GetApplication();
  if (!document || !document->InUse() || !app || !Parent) {
    TBmpMenuMDIChild::Destroy(retVal);
    return;
  }
  // Handles, not this, are captured: the frame may be gone when the call runs, hence the IsWindow
  // checks.
  const HWND frame = HWindow, client = Parent->GetHandle();
  app->RunWhenOutermost([frame, client] {
    if (::IsWindow(frame) && ::IsWindow(client))
      ::SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(frame), 0);
  });
}
