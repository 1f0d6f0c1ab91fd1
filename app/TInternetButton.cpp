/*
 * Builds the About box's link button. The constructor makes an underlined font, SetupWindow finds
 * the button by id once the dialog exists and gives it that font, and DrawItem paints the site's
 * address centred in blue on the dialog face colour. The address comes from a build define, with a
 * default when the build sets none.
 */
#include "app/TInternetButton.h"

#ifndef VELMORA_WEB_SITE
#define VELMORA_WEB_SITE "https://www.orvenwick.example/velmora"
#endif

const char* MakerWebSite()
{
  return VELMORA_WEB_SITE;
}

TInternetButton::TInternetButton(HWND, int id)
  : Id(id), Font(::CreateFontA(8, 6, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                               "MS Sans Serif"))
{
}

TInternetButton::~TInternetButton() = default;

void TInternetButton::SetupWindow(HWND parent)
{
  Handle = ::GetDlgItem(parent, Id);
  Cursor = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(901));
  // A missing control gets no font; the cursor is loaded from the program's own module either way.
  if (Handle)
    ::SendMessageA(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Get()), TRUE);
}

void TInternetButton::DrawItem(const DRAWITEMSTRUCT& item)
{
  RECT r = item.rcItem;
  ::FillRect(item.hDC, &r, ::GetSysColorBrush(COLOR_3DFACE));
  ::SetTextColor(item.hDC, RGB(0, 0, 255));
  owl::TSelectObject font(item.hDC, Font.Get());
  ::DrawTextA(item.hDC, MakerWebSite(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
