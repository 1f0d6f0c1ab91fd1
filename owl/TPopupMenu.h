// A popup menu that the program owns: made empty, or as a deep copy of
// another menu (its submenus copied too), tracked at a screen point.
#pragma once
#include <windows.h>

namespace owl {

class TPopupMenu {
public:
  TPopupMenu() : Handle(::CreatePopupMenu()) {}
  // A copy of menu (see CopyItemsWithoutData); for a menu resource with one
  // popup, pass that popup.
  explicit TPopupMenu(HMENU menu);
  ~TPopupMenu() { if (Handle) ::DestroyMenu(Handle); }
  TPopupMenu(const TPopupMenu&) = delete;
  TPopupMenu& operator=(const TPopupMenu&) = delete;

  HMENU GetHandle() const { return Handle; }
  operator HMENU() const { return Handle; }
  int GetMenuItemCount() const { return ::GetMenuItemCount(Handle); }
  // Shows the menu; its commands go to owner as WM_COMMAND.
  bool TrackPopupMenu(UINT flags, int x, int y, HWND owner) const
  { return ::TrackPopupMenu(Handle, flags, x, y, 0, owner, nullptr) != FALSE; }

  // Appends copies of the items of from to into: their type, state, id and
  // text, and copies of their submenus; not their item data. An owner-drawn
  // menu keeps its texts in its item data (the menu engine's records, which
  // belong to that menu alone): copy a menu before it is converted.
  static void CopyItemsWithoutData(HMENU from, HMENU into);

private:
  HMENU Handle;
};

} // namespace owl
