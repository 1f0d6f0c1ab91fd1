/*
 * Lets the user pick a drawing colour with the mouse from painted boxes, or by typing or scrolling
 * red, green and blue values. Color holds the current value. After construction SetColor changes
 * it, rewriting the edits, the bars and the selected swatch, while Updating keeps its own edit
 * rewrites from re-entering EditChanged. Presses and drags go through Pick, edit changes through
 * EditChanged and scrolling through Scrolled, and each ends in SetColor. OK stores the three
 * edits' numbers in the draw settings.
 */
#include "drawdialogs/TTMyColorDialog.h"
#include <cstdlib>
#include <cstring>
#include <string>
#include <windowsx.h>
#include "drawdialogs/ColorSpectrum.h"
#include "drawdialogs/DrawSettings.h"

namespace {

// Box rectangles in the dialog's client area.
const RECT SpectrumBox{8, 8, 8 + 362, 8 + 130};
// Each box's rectangle includes the one-pixel bevel PaintBox draws; picking and pixels lie inside
// it.
const RECT BlackBox{8, 144, 8 + 34, 144 + 34};
const RECT GrayBox{60, 144, 60 + 258, 144 + 34};
const RECT WhiteBox{336, 144, 336 + 34, 144 + 34};
const int GroupX = 8, GroupY = 192;
// The selected colour's swatch sits inside the red, green and blue group, right of its rows.
const RECT SelectedBox{GroupX + 239, GroupY + 23, GroupX + 239 + 66, GroupY + 23 + 66};

// Edits and scroll bars of red, green and blue.
const int EditIds[3] = {201, 202, 203};
// The bars run upside down, position = 255 - value, so the top is 255; a red of 200 puts its bar
// at 55.
const int ScrollIds[3] = {211, 212, 213};
const int Rows[3] = {0, 24, 48}; // red, green, blue, from the group's top
enum { IdGroup = 220, IdRedLabel = 221, IdGreenLabel = 222, IdBlueLabel = 223 };

} // namespace

TTMyColorDialog::TTMyColorDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds)
  : TFormDialog(owner, strings, 378, 340), Spectrum(SpectrumPixels()), Ramp(RampPixels()), Ids{}
{
  if (stringIds)
    std::memcpy(Ids, stringIds, sizeof Ids);
  Color[0] = ReadDrawInt("ColorRed", 0);
  Color[1] = ReadDrawInt("ColorGreen", 0);
  Color[2] = ReadDrawInt("ColorBlue", 0);
}

void TTMyColorDialog::SetupWindow()
{
  ::SetWindowTextA(GetHandle(), StringText(Ids[2]).c_str());
  AddControl("BUTTON", IdGroup, StringText(Ids[3]).c_str(), GroupX, GroupY, 361, 105, BS_GROUPBOX);
  // The caller's ids hold red, blue and green in slots 4, 5 and 6, so green's label takes slot 6
  // and blue's takes slot 5.
  const int labelSlots[3] = {4, 6, 5}; // red, green, blue
  const int labelIds[3] = {IdRedLabel, IdGreenLabel, IdBlueLabel};
  for (int i = 0; i < 3; ++i) {
    AddControl("STATIC", labelIds[i], StringText(Ids[labelSlots[i]]).c_str(), GroupX + 32, GroupY + 24 + Rows[i],
               41, 13, 0);
    AddControl("EDIT", EditIds[i], "0", GroupX + 80, GroupY + 20 + Rows[i], 41, 21, WS_TABSTOP | ES_AUTOHSCROLL,
               WS_EX_CLIENTEDGE);
    HWND bar = AddControl("SCROLLBAR", ScrollIds[i], "", GroupX + 122, GroupY + 21 + Rows[i], 17, 21, SBS_VERT);
    // Only the range is set here; SetColor at the end of SetupWindow sets all three positions.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 255, 0, 0, 0};
    ::SetScrollInfo(bar, SB_CTL, &si, FALSE);
  }
  AddControl("BUTTON", IDOK, StringText(Ids[0]).c_str(), 109, 304, 75, 25, WS_TABSTOP | BS_DEFPUSHBUTTON);
  AddControl("BUTTON", IDCANCEL, StringText(Ids[1]).c_str(), 197, 304, 75, 25, WS_TABSTOP | BS_PUSHBUTTON);
  // Fills the edits and bars from the colour the constructor read.
  SetColor(Color[0], Color[1], Color[2]);
}

int TTMyColorDialog::EditValue(int index) const
{
  char text[32] = "";
  ::GetDlgItemTextA(GetHandle(), EditIds[index], text, sizeof text);
  // atoi gives 0 for a text that is not a number.
  return std::atoi(text);
}

// An edit's text is rewritten only when it does not already read as its
// value: a rewrite puts the caret at the start, so rewriting the box being
// typed in would turn "125" into "521".
void TTMyColorDialog::SetColor(int red, int green, int blue)
{
  Color[0] = red;
  Color[1] = green;
  Color[2] = blue;
  // While this is set, EditChanged ignores the EN_CHANGE notifications that these rewrites cause.
  Updating = true;
  for (int i = 0; i < 3; ++i) {
    HWND edit = ::GetDlgItem(GetHandle(), EditIds[i]);
    char text[32] = "";
    ::GetWindowTextA(edit, text, sizeof text);
    const std::string shown = std::to_string(Color[i]);
    if (shown != text) {
      ::SetWindowTextA(edit, shown.c_str());
      ::SendMessageA(edit, EM_SETSEL, shown.size(), shown.size()); // typing goes on at the end
    }
    ::SetScrollPos(::GetDlgItem(GetHandle(), ScrollIds[i]), SB_CTL, 255 - Color[i], TRUE);
  }
  Updating = false;
  ::InvalidateRect(GetHandle(), &SelectedBox, FALSE);
}

void TTMyColorDialog::PaintBox(HDC dc, const RECT& box, const std::vector<BYTE>* pixels, int width, int height,
                               COLORREF fill)
{
  RECT edge = box;
  ::DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_RECT);
  // The area inside the one-pixel edge is filled with either a bitmap or a solid colour.
  RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  if (pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so the buffer's first row is drawn at the top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // The buffer is read as height rows of 24-bit pixels, each stored blue, green, red.
    info.bmiHeader.biBitCount = 24;
    ::SetDIBitsToDevice(dc, inside.left, inside.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                        static_cast<UINT>(height), pixels->data(), &info, DIB_RGB_COLORS);
  } else {
    // A null pixels pointer selects this path; the brush lives only for this fill.
    owl::TGdiObject brush(::CreateSolidBrush(fill));
    ::FillRect(dc, &inside, static_cast<HBRUSH>(brush.Get()));
  }
}

void TTMyColorDialog::Paint(HDC dc)
{
  PaintBox(dc, SpectrumBox, &Spectrum, SpectrumWidth, SpectrumHeight, 0);
  PaintBox(dc, GrayBox, &Ramp, RampWidth, RampHeight, 0);
  PaintBox(dc, BlackBox, nullptr, 0, 0, RGB(0, 0, 0));
  PaintBox(dc, WhiteBox, nullptr, 0, 0, RGB(255, 255, 255));
  PaintBox(dc, SelectedBox, nullptr, 0, 0, RGB(Color[0], Color[1], Color[2]));
}

void TTMyColorDialog::Pick(int x, int y, bool press)
{
  // These are offsets from each box's corner, where offset 0 is the bevel; pixel offsets start at
  // 1 and map to index offset - 1.
  const int sx = x - SpectrumBox.left, sy = y - SpectrumBox.top;
  const int gx = x - GrayBox.left, gy = y - GrayBox.top;
  const POINT at{x, y};
  // A press inside the spectrum starts a spectrum drag. Later moves pick again only while that
  // drag lasts and the point stays inside, so leaving the box keeps the last colour.
  if ((press || SpectrumDrag) && sx > 0 && sx <= SpectrumWidth && sy > 0 && sy <= SpectrumHeight) {
    const COLORREF c = SpectrumColor(sx - 1, sy - 1);
    SetColor(GetRValue(c), GetGValue(c), GetBValue(c));
    SpectrumDrag = true;
  } else if ((press || GrayDrag) && gx > 0 && gx <= RampWidth && gy > 0 && gy <= RampHeight) {
    // The ramp gives one gray per column: an offset of 1 gives 0, an offset of 2 gives 1.
    SetColor(gx - 1, gx - 1, gx - 1);
    GrayDrag = true;
  } else if (press && ::PtInRect(&BlackBox, at)) {
    SetColor(0, 0, 0);
  } else if (press && ::PtInRect(&WhiteBox, at)) {
    SetColor(255, 255, 255);
  }
  // Capturing the mouse keeps moves and the button release coming after the pointer leaves the
  // dialog.
  if (press && (SpectrumDrag || GrayDrag))
    ::SetCapture(GetHandle());
}

void TTMyColorDialog::EditChanged(int index)
{
  // Rewrites made by SetColor and Scrolled are ignored here.
  if (Updating)
    return;
  char text[32] = "";
  ::GetDlgItemTextA(GetHandle(), EditIds[index], text, sizeof text);
  // A text that is no number reads as 0, and values are clamped, so "300" gives 255 and SetColor
  // then rewrites the edit to "255".
  long v = std::strtol(text, nullptr, 10);
  if (v < 0)
    v = 0;
  if (v > 255)
    v = 255;
  int values[3] = {Color[0], Color[1], Color[2]};
  values[index] = static_cast<int>(v);
  SetColor(values[0], values[1], values[2]);
  // A 0 is selected whole so that the next digit typed replaces it.
  if (v == 0)
    ::SendDlgItemMessageA(GetHandle(), EditIds[index], EM_SETSEL, 0, -1);
}

void TTMyColorDialog::Scrolled(int index, int code, int thumb)
{
  HWND bar = ::GetDlgItem(GetHandle(), ScrollIds[index]);
  // Starts from the bar's own position and clamps the result to 0 to 255 below.
  int p = ::GetScrollPos(bar, SB_CTL);
  switch (code) {
  case SB_LINEUP: p -= 1; break;
  case SB_LINEDOWN: p += 1; break;
  case SB_PAGEUP: p -= 16; break;
  case SB_PAGEDOWN: p += 16; break;
  case SB_TOP: p = 0; break;
  case SB_BOTTOM: p = 255; break;
  case SB_THUMBTRACK:
  // The thumb position comes from the message's high word, which covers the whole 0 to 255 range.
  case SB_THUMBPOSITION: p = thumb; break;
  default: return;
  }
  p = p < 0 ? 0 : p > 255 ? 255 : p;
  // The edit is written with Updating set so that EditChanged does not run, and SetColor then
  // reads all three edits; a bar at 55 writes 200.
  Updating = true;
  ::SetDlgItemInt(GetHandle(), EditIds[index], static_cast<UINT>(255 - p), FALSE);
  Updating = false;
  ::SetFocus(::GetDlgItem(GetHandle(), EditIds[index]));
  SetColor(EditValue(0), EditValue(1), EditValue(2));
}

bool TTMyColorDialog::EvCommand(int id, int code, HWND)
{
  if (id == IDOK) {
    // The stored values are the edits' texts read as numbers, not Color.
    const int red = EditValue(0), blue = EditValue(2), green = EditValue(1);
    WriteDrawInt("ColorRed", red);
    WriteDrawInt("ColorBlue", blue);
    WriteDrawInt("ColorGreen", green);
    CloseWith(IDOK);
    return true;
  }
  if (id == IDCANCEL) {
    CloseWith(IDCANCEL);
    return true;
  }
  // Edit notifications other than EN_CHANGE are claimed as handled too.
  for (int i = 0; i < 3; ++i)
    if (id == EditIds[i]) {
      if (code == EN_CHANGE)
        EditChanged(i);
      return true;
    }
  return false;
}

bool TTMyColorDialog::EvMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result)
{
  switch (message) {
  case WM_PAINT: {
    owl::TPaintDc dc(GetHandle());
    Paint(dc.Get());
    *result = 0;
    return true;
  }
  case WM_LBUTTONDOWN:
    // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so points left of or above the client area,
    // which arrive during capture, stay negative and miss every box.
    Pick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), true);
    return true;
  case WM_MOUSEMOVE:
    if (SpectrumDrag || GrayDrag)
      Pick(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false);
    return true;
  case WM_LBUTTONUP:
    // Releasing capture and clearing both flags ends any drag.
    if (SpectrumDrag || GrayDrag)
      ::ReleaseCapture();
    SpectrumDrag = GrayDrag = false;
    return true;
  case WM_SETCURSOR:
    // Applies only over the dialog's own client area; over child controls or the frame the default
    // cursor is kept.
    if (reinterpret_cast<HWND>(wParam) == GetHandle() && LOWORD(lParam) == HTCLIENT) {
      POINT at;
      ::GetCursorPos(&at);
      ::ScreenToClient(GetHandle(), &at);
      for (const RECT* box : {&SpectrumBox, &GrayBox, &BlackBox, &WhiteBox})
        if (::PtInRect(box, at)) {
          ::SetCursor(::LoadCursorA(nullptr, IDC_CROSS));
          *result = TRUE;
          return true;
        }
    }
    return false;
  case WM_VSCROLL:
    for (int i = 0; i < 3; ++i)
      if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(GetHandle(), ScrollIds[i])) {
        // For the thumb codes, the high word of wParam is the thumb position.
        Scrolled(i, LOWORD(wParam), HIWORD(wParam));
        return true;
      }
    return false;
  default:
    return false;
  }
}
