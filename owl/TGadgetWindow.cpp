#include "owl/TGadgetWindow.h"
#include "owl/TModule.h"

namespace owl {

void TGadget::Invalidate() const
{
  if (Window && Window->GetHandle())
    Window->InvalidateRect(Bounds, true);
}

TTextGadget::TTextGadget(int id, bool recessed, TAlign align, int numChars, const char* text)
  : TGadget(id), Recessed(recessed), Align(align), NumChars(numChars), Text(text ? text : "")
{
}

void TTextGadget::SetText(const char* text)
{
  Text = text ? text : "";
  Invalidate();
}

int TTextGadget::GetDesiredWidth() const
{
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc, &tm);
  SIZE ext{};
  ::GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &ext);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  int width = NumChars * tm.tmAveCharWidth;
  // The text is shown whole even when it is longer than the gadget's size.
  if (ext.cx > width)
    width = ext.cx;
  return width + 8;
}

void TTextGadget::Paint(HDC dc)
{
  TRect r = Bounds;
  if (Recessed)
    ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc, TRANSPARENT);
  UINT fmt = DT_SINGLELINE | DT_VCENTER | (Align == Center ? DT_CENTER : Align == Right ? DT_RIGHT : DT_LEFT);
  ::DrawTextA(dc, Text.c_str(), -1, &r, fmt);
  ::SelectObject(dc, old);
}

TButtonGadget::TButtonGadget(int glyphResId, int commandId) : TGadget(commandId)
{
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
  if (Window && Window->GetParent() && Window->GetParent()->GetHandle())
    ::PostMessageA(Window->GetParent()->GetHandle(), WM_COMMAND, MAKEWPARAM(Id, 0), 0);
}

TGadgetWindow::TGadgetWindow(TWindow* parent, TModule* module) : TWindow(parent, nullptr, module)
{
  Attr.H = GetDesiredHeight();
}

TGadgetWindow::~TGadgetWindow()
{
  for (TGadget* g : Gadgets)
    delete g;
}

void TGadgetWindow::Insert(TGadget* gadget)
{
  gadget->Window = this;
  Gadgets.push_back(gadget);
  LayoutGadgets();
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

void TGadgetWindow::LayoutGadgets()
{
  int x = 2;
  const int h = HWindow ? GetClientRect().Height() : Attr.H;
  for (TGadget* g : Gadgets) {
    const int w = g->GetDesiredWidth();
    g->Bounds = TRect(x, 2, x + w, h - 2);
    x += w + 2;
  }
  if (HWindow)
    Invalidate(true);
}

void TGadgetWindow::SetupWindow()
{
  TWindow::SetupWindow();
  LayoutGadgets();
}

void TGadgetWindow::Paint(HDC dc, bool, TRect&)
{
  for (TGadget* g : Gadgets)
    g->Paint(dc);
}

void TGadgetWindow::EvLButtonDown(UINT, const TPoint& point)
{
  for (TGadget* g : Gadgets)
    if (g->GetBounds().Contains(point)) {
      g->Activate();
      return;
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
  EV_WM_SIZE,
END_RESPONSE_TABLE;

TStatusBar::TStatusBar(TWindow* parent, bool, TModule* module) : TGadgetWindow(parent, module)
{
}

} // namespace owl
