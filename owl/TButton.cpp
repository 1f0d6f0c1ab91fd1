/*
 * Wraps a push button that is either made from its own Attr or bound in Create to an existing
 * control of the parent dialog; DispatchDrawItem routes owner-draw requests to the matching button
 * object.
 */
#include "owl/TButton.h"

namespace owl {

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                 bool isDefault, TModule* module)
  : TWindow(parent, text, module)
{
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Id = static_cast<UINT_PTR>(id);
}

TButton::TButton(TWindow* parent, int resourceId, TModule* module)
  : TWindow(parent, nullptr, module), FromResource(true)
{
  Attr.Id = static_cast<UINT_PTR>(resourceId);
}

bool TButton::Create()
{
  if (HWindow)
    return true;
  if (!FromResource)
    return TWindow::Create();
  // False when the parent has no window yet or holds no control of this id; the object then stays
  // unbound.
  HWND control = Parent && Parent->GetHandle() ? ::GetDlgItem(Parent->GetHandle(), GetId()) : nullptr;
  if (!control)
    return false;
  Attach(control);
  SubclassWindow();
  SetupWindow();
  return true;
}

bool TButton::DispatchDrawItem(DRAWITEMSTRUCT& drawInfo)
{
  if (drawInfo.CtlType != ODT_BUTTON)
    return false;
  auto* button = dynamic_cast<TButton*>(GetWindowPtr(drawInfo.hwndItem));
  if (!button)
    return false;
  button->ODADrawEntire(drawInfo);
  return true;
}

} // namespace owl
