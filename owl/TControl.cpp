/*
 * Binds a control object to its dialog's child window by id, and copies control text to and from
 * fixed-size record fields.
 */
#include "owl/TControl.h"
#include <cstring>

namespace owl {

TControl::TControl(TWindow* parent, int resId, TModule* module)
  : TWindow(parent, nullptr, module), ResId(resId)
{
  Attr.Id = static_cast<UINT_PTR>(resId);
}

bool TControl::Create()
{
  if (HWindow)
    return true;
  HWND dialog = GetParentH();
  HWND h = dialog ? ::GetDlgItem(dialog, ResId) : nullptr;
  if (!h)
    return false;
  Attach(h);
  SubclassWindow();
  SetupWindow();
  return true;
}

UINT TControl::Transfer(void*, TTransferDirection)
{
  return 0;
}

UINT TransferText(HWND control, char* field, UINT textLimit, TTransferDirection direction)
{
  // Still answers textLimit, so the record advances past the field.
  if (!field || textLimit == 0)
    return textLimit;
  // SetData reads at most textLimit-1 bytes, so an 8-byte field sets at most 7 characters; GetData
  // empties the field first and forces its last byte to zero.
  if (direction == TTransferDirection::SetData) {
    // The record's text need not end inside its field.
    std::string text(field, strnlen(field, textLimit - 1));
    ::SetWindowTextA(control, text.c_str());
  } else {
    field[0] = '\0';
    ::GetWindowTextA(control, field, static_cast<int>(textLimit));
    field[textLimit - 1] = '\0';
  }
  return textLimit;
}

} // namespace owl
