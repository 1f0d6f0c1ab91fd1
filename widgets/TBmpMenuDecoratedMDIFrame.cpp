/*
 * Gives an MDI frame a bitmap-menu engine, created in the constructor and deleted in the
 * destructor, and passes it each menu in turn: the menu installed by SetMenu, the system menu once
 * the window exists, and every menu announced by WM_INITMENU. Owner-draw drawing, measuring and
 * menu-character messages go through the static RouteOwnerDrawMessage, which the MDI child also
 * calls. When the router declines, default processing runs. Hint text is asked of the engine first
 * and of the base frame only when the engine gives none.
 */
#include "widgets/TBmpMenuDecoratedMDIFrame.h"
#include "widgets/TBmpMenu.h"
#include "owl/TButton.h"
#include "owl/TMDIClient.h"

TBmpMenuDecoratedMDIFrame::TBmpMenuDecoratedMDIFrame(const char* title, UINT menuResId, owl::TMDIClient& client,
                                                     bool trackMenuSelection, owl::TModule* module)
  : owl::TDecoratedMDIFrame(title, menuResId, client, trackMenuSelection, module), BmpMenu(new TBmpMenu(nullptr))
{
  // The first document window's entry never takes a bitmap of that id.
  BmpMenu->AddExcludedId(owl::TMDIClient::FirstChildId);
}

TBmpMenuDecoratedMDIFrame::~TBmpMenuDecoratedMDIFrame()
{
  delete BmpMenu;
  // Every other member checks BmpMenu for null, so after this they skip the engine.
  BmpMenu = nullptr;
}

void TBmpMenuDecoratedMDIFrame::SetEdgeLine(bool on)
{
  if (BmpMenu)
    BmpMenu->SetEdgeLine(on);
}

void TBmpMenuDecoratedMDIFrame::SetRaisedStyle(bool on)
{
  if (BmpMenu)
    BmpMenu->RaisedStyle = on;
}

bool TBmpMenuDecoratedMDIFrame::SetMenu(HMENU menu)
{
  // The base installs the menu first so the engine prepares the menu actually in place; the base's
  // result is returned whatever the engine does.
  const bool result = owl::TDecoratedMDIFrame::SetMenu(menu);
  if (BmpMenu)
    BmpMenu->PrepareMenu(menu, false);
  return result;
}

void TBmpMenuDecoratedMDIFrame::SetupWindow()
{
  owl::TDecoratedMDIFrame::SetupWindow();
  // HWindow exists only after the base SetupWindow, so this must follow it; FALSE asks for the
  // current system menu rather than a reset copy.
  HMENU system = ::GetSystemMenu(HWindow, FALSE);
  if (BmpMenu && system)
    BmpMenu->PrepareMenu(system, true);
}

int TBmpMenuDecoratedMDIFrame::GetHintText(UINT id, char* buffer, int size, int hintKind) const
{
  if (BmpMenu) {
    const int n = BmpMenu->GetHintText(GetMenu(), static_cast<int>(id), buffer, size, hintKind);
    // A zero count means the engine had no text for this id in the current menu, so the base frame
    // answers instead.
    if (n)
      return n;
  }
  return owl::TDecoratedMDIFrame::GetHintText(id, buffer, size, hintKind);
}

bool TBmpMenuDecoratedMDIFrame::RouteOwnerDrawMessage(TBmpMenu* engine, UINT msg, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result)
{
  switch (msg) {
  case WM_DRAWITEM: {
    auto& info = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // The engine gets the item first; when it declines or is absent, owner-drawn buttons are
    // tried, and TRUE marks the message handled as Win32 expects.
    if ((engine && engine->DrawItem(info)) || owl::TButton::DispatchDrawItem(info)) {
      result = TRUE;
      return true;
    }
    return false;
  }
  case WM_MEASUREITEM:
    if (engine && engine->MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) {
      result = TRUE;
      return true;
    }
    return false;
  case WM_MENUCHAR:
    // The character is in the low word of wParam, the menu-type flags in the high word, and the
    // menu handle in lParam; the engine writes result itself.
    return engine && engine->MenuChar(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam), result);
  default:
    return false;
  }
}

LRESULT TBmpMenuDecoratedMDIFrame::EvInitMenu(WPARAM menu, LPARAM)
{
  if (BmpMenu)
    BmpMenu->PrepareMenu(reinterpret_cast<HMENU>(menu), false);
  // Preparing the menu does not consume the message, so default processing always follows.
  return DefaultProcessing();
}

LRESULT TBmpMenuDecoratedMDIFrame::EvDrawItem(WPARAM wParam, LPARAM lParam)
{
  LRESULT result = 0;
  // result is returned only when the router took the message.
  if (RouteOwnerDrawMessage(BmpMenu, WM_DRAWITEM, wParam, lParam, result))
    return result;
  return DefaultProcessing();
}

LRESULT TBmpMenuDecoratedMDIFrame::EvMeasureItem(WPARAM wParam, LPARAM lParam)
{
  LRESULT result = 0;
  if (RouteOwnerDrawMessage(BmpMenu, WM_MEASUREITEM, wParam, lParam, result))
    return result;
  return DefaultProcessing();
}

LRESULT TBmpMenuDecoratedMDIFrame::EvMenuChar(WPARAM wParam, LPARAM lParam)
{
  LRESULT result = 0;
  if (RouteOwnerDrawMessage(BmpMenu, WM_MENUCHAR, wParam, lParam, result))
    return result;
  return DefaultProcessing();
}

DEFINE_RESPONSE_TABLE1(TBmpMenuDecoratedMDIFrame, owl::TDecoratedMDIFrame)
  EV_MESSAGE(WM_INITMENU, EvInitMenu),
  EV_MESSAGE(WM_DRAWITEM, EvDrawItem),
  EV_MESSAGE(WM_MEASUREITEM, EvMeasureItem),
  EV_MESSAGE(WM_MENUCHAR, EvMenuChar),
END_RESPONSE_TABLE;
