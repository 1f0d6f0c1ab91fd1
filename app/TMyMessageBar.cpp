/*
 * Implements the plain text bar. The constructor inserts one recessed, stretching text gadget with
 * the message id. The size, inner-rect and paint overrides add a one-border-high light line at the
 * top when the system reports no 3D edge. SetText and GetText reach that gadget by its id.
 */
#include "app/TMyMessageBar.h"
#include "owl/Handles.h"
#include "owl/TFont.h"

TMyMessageBar::TMyMessageBar(owl::TWindow* parent, owl::TFont* font, owl::TModule* module)
  : owl::TGadgetWindow(parent, Horizontal, font ? font->GetHandle() : nullptr, module), OwnFont(font)
{
  Attr.Id = BarId;
  // Without the 3D look a light line tops the bar.
  HighlightLine = ::GetSystemMetrics(SM_CXEDGE) == 0;
  auto* text = new owl::TTextGadget(MessageGadgetId, true, owl::TTextGadget::Left, 10, "");
  text->SetBorderStyle(owl::TGadget::Recessed);
  text->SetWideAsPossible(true);
  Insert(text);
}

TMyMessageBar::~TMyMessageBar()
{
  delete OwnFont;
}

void TMyMessageBar::GetWindowClass(WNDCLASSA& wc)
{
  owl::TGadgetWindow::GetWindowClass(wc);
  // COLOR_3DFACE + 1 is how Win32 names a system colour as a class brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
}

void TMyMessageBar::GetDesiredSize(owl::TSize& size)
{
  owl::TWindowDc dc(nullptr);
  TEXTMETRICA tm{};
  {
    owl::TSelectObject font(dc, Font);
    ::GetTextMetricsA(dc, &tm);
  }
  // The height is the font's text height plus 9, e.g. 13 + 9 = 22; a width of 0 leaves the width
  // to the layout.
  size = owl::TSize(0, tm.tmHeight + 8 + 1);
  if (HighlightLine)
    size.cy += ::GetSystemMetrics(SM_CYBORDER);
}

owl::TRect TMyMessageBar::GetInnerRect()
{
  owl::TRect r = owl::TGadgetWindow::GetInnerRect();
  if (HighlightLine)
    r.top += ::GetSystemMetrics(SM_CYBORDER);
  return r;
}

void TMyMessageBar::PaintGadgets(HDC dc, bool erase, owl::TRect& rect)
{
  // The line is drawn only when the repaint includes the top row, filled with the highlight colour
  // by an opaque empty text output.
  if (HighlightLine && rect.top == 0) {
    owl::TRect line(0, 0, GetClientRect().right, ::GetSystemMetrics(SM_CYBORDER));
    ::SetBkColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
  }
  owl::TGadgetWindow::PaintGadgets(dc, erase, rect);
}

void TMyMessageBar::SetText(const char* text)
{
  if (auto* g = dynamic_cast<owl::TTextGadget*>(GadgetWithId(MessageGadgetId)))
    g->SetText(text);
}

const char* TMyMessageBar::GetText() const
{
  auto* g = dynamic_cast<owl::TTextGadget*>(GadgetWithId(MessageGadgetId));
  // Without the gadget the text is empty rather than null.
  return g ? g->GetText() : "";
}
