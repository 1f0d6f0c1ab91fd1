// The About box's link: an owner-drawn push button that shows the maker's
// web address in blue, underlined, with the link cursor over it.
#pragma once
#include <windows.h>
#include <string>
#include "owl/Handles.h"

class TInternetButton {
public:
  TInternetButton(HWND parent, int id);
  ~TInternetButton();
  TInternetButton(const TInternetButton&) = delete;
  TInternetButton& operator=(const TInternetButton&) = delete;

  // Once the dialog exists: the button takes its font.
  void SetupWindow(HWND parent);
  // The owner-draw entry, from the dialog's WM_DRAWITEM.
  void DrawItem(const DRAWITEMSTRUCT& item);
  HWND GetHandle() const { return Handle; }
  HCURSOR GetCursor() const { return Cursor; }
  int GetId() const { return Id; }

private:
  int Id;
  HWND Handle = nullptr;
  HCURSOR Cursor = nullptr; // a resource: not freed
  owl::TGdiObject Font;
};

// The maker's web site, a setting of the build.
const char* MakerWebSite();
