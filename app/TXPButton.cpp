#include "app/TXPButton.h"
#include "owl/Handles.h"
#include "owl/TCelArray.h"
#include "owl/TFont.h"
#include "owl/TUIFace.h"

TXPButton::TXPButton(owl::TWindow* parent, int commandId, const char* caption)
  : owl::TButton(parent, commandId), Font(new owl::TFont("MS Sans Serif", 8, 6)),
    Caption(caption ? caption : ""), CommandId(commandId), Target(parent)
{
}

TXPButton::~TXPButton()
{
  delete Cels;
  delete Font;
}

void TXPButton::SetupWindow()
{
  owl::TButton::SetupWindow();
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(Font->GetHandle()), TRUE);
}

void TXPButton::SetBitmap(int pictureId)
{
  if (pictureId == 0)
    return;
  HBITMAP picture = owl::TCelArray::LoadButtonBitmap(::GetModuleHandleA(nullptr), pictureId);
  if (!picture)
    return;
  delete Cels;
  Cels = new owl::TCelArray(picture, 1);
}

HFONT TXPButton::GetCaptionFont() const
{
  return Font->GetHandle();
}

owl::TRect TXPButton::CaptionRect(const owl::TRect& r)
{
  return owl::TRect(r.left + 40, r.top + 3, r.right, r.bottom);
}

void TXPButton::SetCaptionText(const char* caption)
{
  Caption = caption ? caption : "";
  if (HWindow)
    Invalidate(false);
}

bool TXPButton::IsButtonEnabled() const
{
  return HWindow && ::IsWindowEnabled(HWindow);
}

void TXPButton::EnableButton(bool enable)
{
  if (!HWindow || enable == IsButtonEnabled())
    return;
  EnableWindow(enable);
  Invalidate(false);
}

void TXPButton::EvMouseMove(UINT, const owl::TPoint& point)
{
  if (Hot)
    return;
  POINT p = point;
  ::ClientToScreen(HWindow, &p);
  if (::WindowFromPoint(p) == HWindow) {
    Hot = true;
    Invalidate(false);
  }
}

bool TXPButton::IdleAction(long idleCount)
{
  if (idleCount == 0 && Hot && HWindow) {
    POINT p;
    ::GetCursorPos(&p);
    if (::WindowFromPoint(p) != HWindow) {
      Hot = false;
      Invalidate(false);
    }
  }
  return owl::TButton::IdleAction(idleCount);
}

void TXPButton::EvLButtonDown(UINT, const owl::TPoint&)
{
  Pressed = true;
  Invalidate(false);
  ::SetCapture(HWindow);
}

// A click is a press and its release here: a release without a press (the
// rest of a double click the system handled) sends nothing.
void TXPButton::EvLButtonUp(UINT, const owl::TPoint& point)
{
  const bool clicked = Pressed;
  Pressed = false;
  Invalidate(false);
  if (::GetCapture() == HWindow)
    ::ReleaseCapture();
  // Released outside: not hot any more, and nothing is sent.
  if (!GetClientRect().Contains(point))
    Hot = false;
  if (clicked && Hot && Target && Target->GetHandle())
    ::PostMessageA(Target->GetHandle(), WM_COMMAND, MAKEWPARAM(CommandId, 0), 0);
}

void TXPButton::ODADrawEntire(DRAWITEMSTRUCT& info)
{
  HDC dc = info.hDC;
  owl::TRect r = info.rcItem;
  ::SetBkColor(dc, ::GetSysColor(COLOR_3DFACE));
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  const bool down = Hot && Pressed;
  const bool disabled = (info.itemState & ODS_DISABLED) != 0;
  owl::TRect text = CaptionRect(r);
  if (down)
    text = text.OffsetBy(1, 1);
  if (Cels) {
    owl::TUIFace face(r, *Cels, 0);
    if (disabled)
      face.Paint(dc, owl::TPoint(r.left + 2, r.top + 2), owl::TUIFace::Disabled, false);
    else
      face.Paint(dc, owl::TPoint(r.left + (down ? 3 : 2), r.top + (down ? 3 : 2)), owl::TUIFace::Normal, false);
  }
  owl::TSelectObject font(dc, Font->GetHandle());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_3DDKSHADOW : COLOR_BTNTEXT));
  ::DrawTextA(dc, Caption.c_str(), -1, &text, DT_LEFT | DT_TOP);
  if (Hot)
    ::DrawEdge(dc, &r, Pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
  // Tab reaches the buttons too: the one with the focus shows it.
  if (info.itemState & ODS_FOCUS) {
    owl::TRect focus(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    ::DrawFocusRect(dc, &focus);
  }
}

DEFINE_RESPONSE_TABLE1(TXPButton, owl::TButton)
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONDOWN,
  // The second press of a double click is a press: a double click is two
  // clicks, and the system button never sees it (it would report it as
  // BN_DOUBLECLICKED instead).
  OWL_MOUSE_ENTRY(WM_LBUTTONDBLCLK, EvLButtonDown),
  EV_WM_LBUTTONUP,
END_RESPONSE_TABLE;
