/*
 * Lays out, paints and routes input for a row or column of gadgets the window owns. Each insert,
 * each remove, a change of direction and each resize rerun LayoutGadgets. LayoutGadgets sets every
 * gadget's bounds and, once a handle exists, rebuilds the tooltip tools from them. Mouse input
 * goes to the gadget holding capture, else to the one under the point. Commands the window's own
 * table misses go to the nearest frame ancestor or the main window, which also supplies the
 * tooltip hints.
 */
#include "owl/TGadgetWindow.h"
#include <algorithm>
#include "owl/TApplication.h"
#include "owl/TCelArray.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"

namespace owl {

void TGadget::GetDesiredSize(TSize& size)
{
  // A height of 0 means no thickness of its own, so LayoutGadgets stretches the gadget across the
  // window instead of centring it.
  size = TSize(GetDesiredWidth(), 0);
}

TRect TGadget::GetInnerRect() const
{
  return TRect(Bounds.left + Borders.Left, Bounds.top + Borders.Top,
               Bounds.right - Borders.Right, Bounds.bottom - Borders.Bottom);
}

void TGadget::SetEnabled(bool enabled)
{
  if (Enabled == enabled)
    return;
  Enabled = enabled;
  Invalidate(true);
}

void TGadget::Invalidate(bool erase) const
{
  if (Window && Window->GetHandle())
    Window->InvalidateRect(Bounds, erase);
}

void TGadget::Update() const
{
  if (Window && Window->GetHandle())
    Window->UpdateWindow();
}

void TSeparatorGadget::GetDesiredSize(TSize& size)
{
  size = TSize(Width, Width);
}

TTextGadget::TTextGadget(int id, bool recessed, TAlign align, int numChars, const char* text)
  : TGadget(id, recessed ? TGadget::Recessed : TGadget::None), Align(align), NumChars(numChars),
    Text(text ? text : "")
{
}

void TTextGadget::SetText(const char* text)
{
  Text = text ? text : "";
  Invalidate();
}

int TTextGadget::GetDesiredWidth() const
{
  // The text is measured on a screen DC with the window's font or the default GUI font, so the
  // width is known before the window has a handle.
  HDC dc = ::GetDC(nullptr);
  HFONT font = Window && Window->GetFont() ? Window->GetFont() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc, &tm);
  SIZE ext{};
  ::GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &ext);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  // For example, NumChars 10 at an average width of 7 gives 70; a text measuring 90 widens it to
  // 90, and the returned width is 98.
  int width = NumChars * tm.tmAveCharWidth;
  // The text is shown whole even when it is longer than the gadget's size.
  if (ext.cx > width)
    width = ext.cx;
  return width + 8;
}

void TTextGadget::Paint(HDC dc)
{
  TRect r = Bounds;
  // BF_ADJUST shrinks r to inside the drawn edge, so the text is placed and clipped within the
  // border.
  if (BorderStyle == Recessed || BorderStyle == WellSet)
    ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  else if (BorderStyle == Raised)
    ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  else if (BorderStyle == Embossed)
    ::DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT | BF_ADJUST);
  else if (BorderStyle == Plain)
    ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  HFONT font = Window && Window->GetFont() ? Window->GetFont() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  r.left += 2;
  r.right -= 2;
  UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (Align == Center ? DT_CENTER : Align == Right ? DT_RIGHT : DT_LEFT);
  ::DrawTextA(dc, Text.c_str(), -1, &r, fmt);
  ::SelectObject(dc, old);
}

TButtonGadget::TButtonGadget(int glyphResId, int commandId) : TGadget(commandId)
{
  // The glyph comes from the executable's module; if it is missing, Bitmap stays null and Paint
  // draws only the edge.
  Bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(glyphResId));
}

TButtonGadget::~TButtonGadget()
{
  if (Bitmap)
    ::DeleteObject(Bitmap);
}

void TButtonGadget::Paint(HDC dc)
{
  TRect r = Bounds;
  ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
  if (Bitmap) {
    BITMAP bm{};
    ::GetObjectA(Bitmap, sizeof bm, &bm);
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, Bitmap);
    ::BitBlt(dc, r.left + (r.Width() - bm.bmWidth) / 2, r.top + (r.Height() - bm.bmHeight) / 2,
             bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
  }
}

void TButtonGadget::Activate()
{
  // The command is posted, not sent, to the parent, with notify code 0 and no control handle, so
  // it runs after the current mouse message returns.
  if (Window && Window->GetParent() && Window->GetParent()->GetHandle())
    ::PostMessageA(Window->GetParent()->GetHandle(), WM_COMMAND, MAKEWPARAM(Id, 0), 0);
}

TGadgetWindow::TGadgetWindow(TWindow* parent, TDirection direction, HFONT font, TModule* module)
  : TWindow(parent, nullptr, module), Direction(direction),
    Font(font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)))
{
  if (parent)
    Attr.Style |= WS_CLIPSIBLINGS;
  Attr.H = GetDesiredHeight();
}

TGadgetWindow::~TGadgetWindow()
{
  for (TGadget* g : Gadgets)
    delete g;
  delete SharedCels;
}

void TGadgetWindow::SetSharedCels(TCelArray* cels)
{
  // Passing the pointer already held keeps it. Any other pointer deletes the old array, and the
  // window owns the new one.
  if (cels != SharedCels)
    delete SharedCels;
  SharedCels = cels;
}

void TGadgetWindow::Insert(TGadget* gadget, TGadget* sibling)
{
  gadget->Window = this;
  // The gadget goes right after sibling; a null sibling, or one not in the list, appends it at the
  // end.
  auto at = std::find(Gadgets.begin(), Gadgets.end(), sibling);
  if (sibling && at != Gadgets.end())
    Gadgets.insert(at + 1, gadget);
  else
    Gadgets.push_back(gadget);
  LayoutGadgets();
}

TGadget* TGadgetWindow::Remove(TGadget* gadget)
{
  auto at = std::find(Gadgets.begin(), Gadgets.end(), gadget);
  if (at == Gadgets.end())
    return nullptr;
  // A removed gadget must give up the capture and the hover slot, or later mouse messages would
  // reach a gadget no longer in the window.
  if (Capture == gadget) {
    Capture = nullptr;
    ::ReleaseCapture();
  }
  if (AtMouse == gadget)
    AtMouse = nullptr;
  Gadgets.erase(at);
  gadget->Window = nullptr;
  LayoutGadgets();
  // The gadget is not deleted, so the caller owns it from here; the result is null if it was never
  // inserted.
  return gadget;
}

int TGadgetWindow::IndexOf(const TGadget* gadget) const
{
  for (int i = 0; i < GadgetCount(); ++i)
    if (Gadgets[i] == gadget)
      return i;
  return -1;
}

TGadget* TGadgetWindow::GadgetWithId(int id) const
{
  for (TGadget* g : Gadgets)
    if (g->GetId() == id)
      return g;
  return nullptr;
}

int TGadgetWindow::GetDesiredHeight() const
{
  return ::GetSystemMetrics(SM_CYMENU) + 6;
}

void TGadgetWindow::SetDirection(TDirection direction)
{
  if (Direction == direction)
    return;
  Direction = direction;
  LayoutGadgets();
}

void TGadgetWindow::GetDesiredSize(TSize& size)
{
  // Sums the extent along the direction with one Margin after each gadget plus two for the ends.
  // For example, with Margin 2, widths 30 and 50 give 32+52+4 = 88. The thickness is at least
  // GetDesiredHeight.
  int along = 0, across = 0;
  for (TGadget* g : Gadgets) {
    TSize s;
    g->GetDesiredSize(s);
    if (Direction == Horizontal) {
      along += s.cx + Margin;
      across = std::max<int>(across, s.cy);
    } else {
      along += s.cy + Margin;
      across = std::max<int>(across, s.cx);
    }
  }
  along += 2 * Margin;
  if (Direction == Horizontal)
    size = TSize(along, std::max(across + 2 * Margin, GetDesiredHeight()));
  else
    size = TSize(std::max(across + 2 * Margin, GetDesiredHeight()), along);
}

TRect TGadgetWindow::GetInnerRect()
{
  TRect r;
  if (HWindow)
    r = GetClientRect();
  else
    r = TRect(0, 0, Attr.W > 0 ? Attr.W : 0, Attr.H);
  return r;
}

void TGadgetWindow::LayoutGadgets()
{
  const TRect inner = GetInnerRect();
  int pos = Direction == Horizontal ? inner.left + Margin : inner.top + Margin;
  // A text gadget that is as wide as possible takes what the others leave.
  int fixed = 0;
  TGadget* wide = nullptr;
  for (TGadget* g : Gadgets) {
    TSize s;
    g->GetDesiredSize(s);
    auto* text = dynamic_cast<TTextGadget*>(g);
    if (text && text->GetWideAsPossible() && !wide)
      wide = g;
    fixed += (Direction == Horizontal ? s.cx : s.cy) + Margin;
  }
  // For example, inner width 300, Margin 2 and gadgets 50 and 100 wide give 300-4-154 = 142 extra
  // for the wide gadget; negative room adds nothing.
  const int room = (Direction == Horizontal ? inner.Width() : inner.Height()) - 2 * Margin - fixed;
  for (TGadget* g : Gadgets) {
    TSize s;
    g->GetDesiredSize(s);
    if (Direction == Horizontal) {
      int w = s.cx + (g == wide && room > 0 ? room : 0);
      int top = inner.top + Margin, bottom = inner.bottom - Margin;
      // A gadget thinner than the space is centred across it; one with thickness 0, or too thick,
      // fills the space between the margins.
      if (s.cy > 0 && s.cy < bottom - top) {
        top = inner.top + (inner.Height() - s.cy) / 2;
        bottom = top + s.cy;
      }
      g->SetBounds(TRect(pos, top, pos + w, bottom));
      pos += w + Margin;
    } else {
      // In a column, a gadget of height 0 uses its width as its height.
      int h = s.cy > 0 ? s.cy : s.cx;
      int left = inner.left + Margin, right = inner.right - Margin;
      if (s.cx > 0 && s.cx < right - left) {
        left = inner.left + (inner.Width() - s.cx) / 2;
        right = left + s.cx;
      }
      g->SetBounds(TRect(left, pos, right, pos + h));
      pos += h + Margin;
    }
  }
  if (HWindow) {
    SyncTools();
    Invalidate(true);
  }
}

void TGadgetWindow::SetupWindow()
{
  TWindow::SetupWindow();
  // The tooltip is owned by the bar and must exist before the layout that follows registers the
  // tools.
  ToolTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, HWindow, nullptr,
                              ::GetModuleHandleA(nullptr), nullptr);
  LayoutGadgets();
}

// One tool per gadget with an id, over its bounds.
void TGadgetWindow::SyncTools()
{
  if (!ToolTip)
    return;
  // Deletes tools by always taking the first one; the break ends the loop if enumeration fails
  // while the count is still above 0.
  while (::SendMessageA(ToolTip, TTM_GETTOOLCOUNT, 0, 0) > 0) {
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    if (!::SendMessageA(ToolTip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&ti)))
      break;
    ::SendMessageA(ToolTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
  for (TGadget* g : Gadgets) {
    if (g->GetId() <= 0 || dynamic_cast<TSeparatorGadget*>(g))
      continue;
    TTTOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    // TTF_SUBCLASS lets the tooltip watch the bar's mouse messages itself, and LPSTR_TEXTCALLBACKA
    // asks for the text through TTN_NEEDTEXT, which FillToolTip answers.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = HWindow;
    ti.uId = static_cast<UINT_PTR>(g->GetId());
    ti.rect = g->GetBounds();
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    ::SendMessageA(ToolTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

TWindow* TGadgetWindow::GetCommandReceiver() const
{
  // Returns the nearest frame ancestor, or failing that the main window, or null.
  for (TWindow* w = Parent; w; w = w->GetParent())
    if (auto* frame = dynamic_cast<TFrameWindow*>(w))
      return frame;
  TApplication* app = TApplication::Current();
  return app ? static_cast<TWindow*>(app->GetMainWindow()) : nullptr;
}

bool TGadgetWindow::IdleAction(long idleCount)
{
  // Runs only at the start of an idle period and while the bar is shown; the index loop rereads
  // the size on each pass instead of holding iterators.
  if (idleCount == 0 && HWindow && IsWindowVisible())
    for (std::size_t i = 0; i < Gadgets.size(); ++i)
      Gadgets[i]->CommandEnable();
  return TWindow::IdleAction(idleCount);
}

LRESULT TGadgetWindow::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
  TEventInfo info(WM_COMMAND, MAKEWPARAM(id, notifyCode), reinterpret_cast<LPARAM>(hWndCtl));
  info.Id = id;
  info.Code = notifyCode;
  if (Find(info))
    return info.Result;
  // A gadget's command (or a drop-down menu's) is the frame's to handle.
  TWindow* receiver = GetCommandReceiver();
  // Notifications from controls (hWndCtl set) are not forwarded; they fall to default processing.
  if (!hWndCtl && receiver && receiver->GetHandle())
    return receiver->SendMessage(WM_COMMAND, MAKEWPARAM(id, notifyCode), 0);
  return DefaultProcessing();
}

bool TGadgetWindow::EvCommandEnable(TCommandEnabler& enabler)
{
  if (TWindow::EvCommandEnable(enabler))
    return true;
  TWindow* receiver = GetCommandReceiver();
  // The receiver != this check keeps the bar from asking itself a second time.
  return receiver && receiver != this && receiver->EvCommandEnable(enabler);
}

LRESULT TGadgetWindow::EvNotify(UINT ctlId, NMHDR& hdr)
{
  TEventInfo info(WM_NOTIFY, ctlId, reinterpret_cast<LPARAM>(&hdr));
  info.Id = static_cast<UINT>(hdr.idFrom);
  info.Code = hdr.code;
  if (Find(info))
    return info.Result;
  if (hdr.code == TTN_NEEDTEXTA && hdr.hwndFrom == ToolTip) {
    FillToolTip(*reinterpret_cast<NMTTDISPINFOA*>(&hdr));
    return 0;
  }
  return DefaultProcessing();
}

void TGadgetWindow::FillToolTip(NMTTDISPINFOA& info)
{
  // The text lives in the member TipText so the pointer handed back stays valid after return; it
  // stays empty when no frame receives commands.
  TipText[0] = '\0';
  info.hinst = nullptr;
  TWindow* receiver = GetCommandReceiver();
  if (auto* frame = dynamic_cast<TFrameWindow*>(receiver))
    frame->GetHintText(static_cast<UINT>(info.hdr.idFrom), TipText, sizeof TipText, TFrameWindow::HintToolTip);
  info.lpszText = TipText;
}

LRESULT TGadgetWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_MOUSELEAVE) {
    // The system ends tracking with this message, so the next move asks for it again; while a
    // gadget holds capture, the hover gadget keeps its state.
    TrackingLeave = false;
    if (!Capture)
      MouseLeft();
    return 0;
  }
  if (msg == WM_SYSCOLORCHANGE)
    for (TGadget* g : Gadgets)
      g->SysColorChange();
  return TWindow::WindowProc(msg, wParam, lParam);
}

void TGadgetWindow::MouseLeft()
{
  if (AtMouse) {
    // AtMouse is cleared before MouseLeave runs, so a call back into MouseLeft finds nothing left
    // to leave.
    TGadget* was = AtMouse;
    AtMouse = nullptr;
    was->MouseLeave(0, TPoint(-1, -1));
  }
}

void TGadgetWindow::PaintGadgets(HDC dc, bool, TRect& rect)
{
  HGDIOBJ old = ::SelectObject(dc, Font);
  for (TGadget* g : Gadgets) {
    TRect r;
    // Draws only the gadgets whose bounds meet the area to repaint, all with the bar's font
    // selected.
    if (::IntersectRect(&r, &g->GetBounds(), &rect))
      g->Paint(dc);
  }
  ::SelectObject(dc, old);
}

void TGadgetWindow::Paint(HDC dc, bool erase, TRect& rect)
{
  PaintGadgets(dc, erase, rect);
}

TGadget* TGadgetWindow::GadgetFromPoint(const TPoint& point) const
{
  for (TGadget* g : Gadgets)
    if (g->GetBounds().Contains(point))
      return g;
  return nullptr;
}

bool TGadgetWindow::GadgetSetCapture(TGadget& gadget)
{
  if (Capture)
    return false;
  Capture = &gadget;
  ::SetCapture(HWindow);
  return true;
}

void TGadgetWindow::GadgetReleaseCapture(TGadget& gadget)
{
  if (Capture != &gadget)
    return;
  Capture = nullptr;
  // The system capture is released only if this window still has it.
  if (::GetCapture() == HWindow)
    ::ReleaseCapture();
}

void TGadgetWindow::EvLButtonDown(UINT modKeys, const TPoint& point)
{
  if (Capture) {
    Capture->LButtonDown(modKeys, point);
    return;
  }
  if (TGadget* g = GadgetFromPoint(point))
    if (g->GetEnabled() || g->GetWantMouse())
      g->LButtonDown(modKeys, point);
}

// The class's CS_DBLCLKS makes the second press of a quick pair a double
// click: it is a press, so that two quick clicks are two clicks.
void TGadgetWindow::EvLButtonDblClk(UINT modKeys, const TPoint& point)
{
  EvLButtonDown(modKeys, point);
}

void TGadgetWindow::EvLButtonUp(UINT modKeys, const TPoint& point)
{
  if (Capture) {
    Capture->LButtonUp(modKeys, point);
    return;
  }
  if (TGadget* g = GadgetFromPoint(point))
    if (g->GetEnabled() || g->GetWantMouse())
      g->LButtonUp(modKeys, point);
}

void TGadgetWindow::EvMouseMove(UINT modKeys, const TPoint& point)
{
  // Leave tracking is requested once per stay; if the request fails, the next move tries again.
  if (!TrackingLeave) {
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = HWindow;
    TrackingLeave = ::TrackMouseEvent(&tme) != FALSE;
  }
  if (Capture) {
    Capture->MouseMove(modKeys, point);
    return;
  }
  TGadget* g = GadgetFromPoint(point);
  // Only gadgets that want the mouse take part in hover: crossing to another gadget sends leave to
  // the old one and enter to the new one, while staying sends move.
  if (g && !g->GetWantMouse())
    g = nullptr;
  if (g != AtMouse) {
    MouseLeft();
    AtMouse = g;
    if (g)
      g->MouseEnter(modKeys, point);
  } else if (g) {
    g->MouseMove(modKeys, point);
  }
}

void TGadgetWindow::EvSize(UINT, const TSize&)
{
  DefaultProcessing();
  LayoutGadgets();
}

DEFINE_RESPONSE_TABLE1(TGadgetWindow, TWindow)
  EV_WM_PAINT,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_LBUTTONUP,
  EV_WM_MOUSEMOVE,
  EV_WM_SIZE,
END_RESPONSE_TABLE;

TStatusBar::TStatusBar(TWindow* parent, bool, TModule* module) : TGadgetWindow(parent, Horizontal, nullptr, module)
{
}

} // namespace owl
