/*
 * Gives document windows the menu engine of their frame, found through the parent client. Before a
 * popup opens, the engine prepares it. Menu-type owner-draw messages go to the frame's shared
 * router, and anything it declines, together with every other message, goes to the base window
 * procedure.
 */
#include "widgets/TBmpMenuMDIChild.h"
#include "widgets/TBmpMenu.h"
#include "widgets/TBmpMenuDecoratedMDIFrame.h"
#include "widgets/TBmpMenuMDIClient.h"

TBmpMenuMDIChild::~TBmpMenuMDIChild() = default;

void TBmpMenuMDIChild::SetupWindow()
{
  owl::TMDIChild::SetupWindow();
}

TBmpMenu* TBmpMenuMDIChild::GetBmpMenu() const
{
  // A parent that is not a TBmpMenuMDIClient gives no engine, and the router then handles only
  // owner-drawn buttons.
  auto* client = dynamic_cast<TBmpMenuMDIClient*>(GetParent());
  return client ? client->GetBmpMenu() : nullptr;
}

LRESULT TBmpMenuMDIChild::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_INITMENUPOPUP) {
    if (TBmpMenu* engine = GetBmpMenu())
      engine->PrepareMenu(reinterpret_cast<HMENU>(wParam), false);
  } else if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM || msg == WM_MENUCHAR) {
    LRESULT result = 0;
    // Only ODT_MENU items are routed, so the child's own control draw messages reach the base
    // unchanged.
    const bool menu = msg == WM_MENUCHAR
                      || (msg == WM_DRAWITEM && reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU)
                      || (msg == WM_MEASUREITEM && reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlType == ODT_MENU);
    if (menu && TBmpMenuDecoratedMDIFrame::RouteOwnerDrawMessage(GetBmpMenu(), msg, wParam, lParam, result))
      return result;
  }
  return owl::TMDIChild::WindowProc(msg, wParam, lParam);
}
