/*
 * Shows and edits a pen width that is kept in pixels and displayed in the unit chosen in the combo
 * box. SetupWindow builds the controls and loads the unit and width from the draw settings. A unit
 * change, an arrow click or OK first parses the edit under the unit then in effect, stores the
 * pixel value in Thickness and shows it again. ThicknessText and ParseThicknessText convert using
 * Resolution and the locale's decimal character. OK writes both settings and closes.
 */
#include "drawdialogs/TLineThickness.h"
#include <cmath>
#include <cstring>
#include "drawdialogs/DrawSettings.h"
#include "drawdialogs/ThicknessUnits.h"

namespace {

enum { IdEdit = 101, IdUpDown = 102, IdUnit = 103, IdLabel = 104 };
// The arrow bar's position is set once to the middle of 0 to 100 and nothing moves it; only its
// arrow notifications are used.
const int RestPosition = 50;

std::string ControlText(HWND control)
{
  char text[256] = "";
  ::GetWindowTextA(control, text, sizeof text);
  return text;
}

} // namespace

// The client area is 205 by 112 pixels; a dpi below 1 is raised to 1, so Resolution is always
// positive.
TLineThickness::TLineThickness(HWND owner, int dpi, HINSTANCE strings, const unsigned short* stringIds)
  : TFormDialog(owner, strings, 205, 112), Resolution(dpi < 1 ? 1 : dpi), Ids{}
{
  // Copies exactly four ids, so stringIds must point to at least that many; a null pointer leaves
  // every id 0.
  if (stringIds)
    std::memcpy(Ids, stringIds, sizeof Ids);
  char decimal[4] = ".";
  // Only the first character of the locale's decimal separator is kept; if the call fails or gives
  // an empty string the '.' default stays.
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal) > 0 && decimal[0])
    Decimal = decimal[0];
}

void TLineThickness::SetupWindow()
{
  ::SetWindowTextA(GetHandle(), StringText(Ids[2]).c_str());
  AddControl("STATIC", IdLabel, StringText(Ids[3]).c_str(), 28, 16, 120, 13, 0);
  AddControl("EDIT", IdEdit, "", 28, 32, 65, 21, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  HWND spin = AddControl("SCROLLBAR", IdUpDown, "", 94, 33, 17, 21, SBS_VERT);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 0, RestPosition, 0};
  ::SetScrollInfo(spin, SB_CTL, &si, TRUE);
  HWND unit = AddControl("COMBOBOX", IdUnit, "", 120, 32, 57, 100, WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL);
  // The items' order gives the unit numbers 0, 1 and 2 that Unit holds and the settings store.
  for (const char* item : {"pixels", "cm", "inch"})
    ::SendMessageA(unit, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  AddControl("BUTTON", IDOK, StringText(Ids[0]).c_str(), 25, 72, 75, 25, WS_TABSTOP | BS_DEFPUSHBUTTON);
  AddControl("BUTTON", IDCANCEL, StringText(Ids[1]).c_str(), 105, 72, 75, 25, WS_TABSTOP | BS_PUSHBUTTON);

  // Unit is read and checked before the width is shown, since ShowThickness formats in that unit;
  // a stored value outside 0 to 2 becomes 0.
  Unit = ReadDrawInt("LineType", 0);
  if (Unit < 0 || Unit > 2)
    Unit = 0;
  Thickness = ReadDrawInt("LineThickness", 1);
  ::SendMessageA(unit, CB_SETCURSEL, static_cast<WPARAM>(Unit), 0);
  ShowThickness();
  ::SendDlgItemMessageA(GetHandle(), IdEdit, EM_SETSEL, 0, -1);
  ::SetFocus(::GetDlgItem(GetHandle(), IdEdit));
}

void TLineThickness::ShowThickness()
{
  ::SetDlgItemTextA(GetHandle(), IdEdit, ThicknessText(Thickness, Unit, Resolution, Decimal).c_str());
}

float TLineThickness::ParseThickness()
{
  const std::string text = ControlText(::GetDlgItem(GetHandle(), IdEdit));
  float pixels = 0;
  // A text that does not parse is reported and mapped to -1, so it falls back to Thickness below,
  // as does a parsed value of 0 or less.
  if (!ParseThicknessText(text, Unit, Resolution, Decimal, &pixels)) {
    const std::string message = "'" + text + "' is not a valid floating point value";
    ::MessageBoxA(GetHandle(), message.c_str(), "Velmora", MB_OK);
    pixels = -1;
  }
  return pixels > 0 ? pixels : static_cast<float>(Thickness);
}

void TLineThickness::UnitChanged()
{
  // The edit is parsed under the old unit before the new selection is read, so the same pixel
  // width is then shown in the new unit.
  Thickness = static_cast<int>(ParseThickness());
  Unit = static_cast<int>(::SendDlgItemMessageA(GetHandle(), IdUnit, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when nothing is selected, which is treated as unit 0.
  if (Unit < 0)
    Unit = 0;
  ShowThickness();
}

void TLineThickness::Spin(bool up)
{
  // Up adds one pixel in the pixel unit and two pixels in the others; down always subtracts one
  // pixel.
  const int stepUp = Unit == UnitPixels ? 1 : 2;
  Thickness = static_cast<int>(ParseThickness()) + (up ? stepUp : -1);
  ShowThickness();
  ::SetFocus(::GetDlgItem(GetHandle(), IdEdit));
}

bool TLineThickness::EvCommand(int id, int code, HWND)
{
  switch (id) {
  case IDOK:
    // OK parses the edit once more, so a value typed but not yet applied is the one stored.
    Thickness = static_cast<int>(ParseThickness());
    WriteDrawInt("LineType", static_cast<int>(::SendDlgItemMessageA(GetHandle(), IdUnit, CB_GETCURSEL, 0, 0)));
    WriteDrawInt("LineThickness", Thickness);
    CloseWith(IDOK);
    return true;
  case IDCANCEL:
    CloseWith(IDCANCEL);
    return true;
  case IdUnit:
    // Other notifications from the combo box are claimed as handled too.
    if (code == CBN_SELCHANGE)
      UnitChanged();
    return true;
  default:
    return false;
  }
}

bool TLineThickness::EvMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR*)
{
  // Only scroll messages from the arrow bar are taken; their result is left 0.
  if (message != WM_VSCROLL || reinterpret_cast<HWND>(lParam) != ::GetDlgItem(GetHandle(), IdUpDown))
    return false;
  // The upper arrow lowers the position, the lower arrow raises it.
  if (LOWORD(wParam) == SB_LINEUP)
    Spin(true);
  else if (LOWORD(wParam) == SB_LINEDOWN)
    Spin(false);
  return true;
}
