// One converted menu entry: the owner-drawn item's data points to it.
#pragma once
#include <windows.h>

struct TBmpMenuItem {
  enum { PopupKind = -2, SeparatorKind = -3, MenuBarPopupKind = -4 };
  HMENU Menu;
  int Image;    // image-list index of the icon, -1 none; the kind for the negative ids
  int Id;       // command id, or a kind
  int Position; // from 0 in its menu
  char Text[128];
};
