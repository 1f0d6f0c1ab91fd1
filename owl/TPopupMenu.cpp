/*
 * Builds an owned popup and fills it by recursively copying another menu's items, each submenu
 * copied into a new popup.
 */
#include "owl/TPopupMenu.h"

namespace owl {

TPopupMenu::TPopupMenu(HMENU menu) : Handle(::CreatePopupMenu())
{
  if (Handle && menu && ::IsMenu(menu))
    CopyItemsWithoutData(menu, Handle);
}

void TPopupMenu::CopyItemsWithoutData(HMENU from, HMENU into)
{
  const int count = ::GetMenuItemCount(from);
  for (int pos = 0; pos < count; ++pos) {
    char text[256] = "";
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    mii.dwTypeData = text;
    mii.cch = sizeof text;
    // An item that cannot be read is skipped.
    if (!::GetMenuItemInfoA(from, static_cast<UINT>(pos), TRUE, &mii))
      continue;
    // The copy's submenu is a new popup, so destroying the copy never touches the source's
    // submenus.
    if (mii.hSubMenu) {
      HMENU sub = ::CreatePopupMenu();
      CopyItemsWithoutData(mii.hSubMenu, sub);
      mii.hSubMenu = sub;
    }
    mii.dwTypeData = text;
    ::InsertMenuItemA(into, static_cast<UINT>(pos), TRUE, &mii);
  }
}

} // namespace owl
