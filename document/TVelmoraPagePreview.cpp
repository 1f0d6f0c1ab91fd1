// The page's print preview: the paper of the client's current printer with
// its margins, and the page laid out on it by the renderer that prints.
#include <algorithm>
#include "image/TEnhDib.h"
#include "document/PreviewLayout.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPage.h"
#include "owl/Handles.h"
#include "print/PageLayout.h"
#include "print/TMyPrinter.h"

namespace {

// Colour of the thin guide lines drawn along the margins.
const COLORREF MarginLineColor = RGB(224, 224, 224);

// Truncates toward zero, so -0.5 and 0.9 both give 0.
int Trunc(float v)
{
  return static_cast<int>(v);
}

} // namespace

void TVelmoraPage::MakeBitmapPrintPreview()
{
  if (!Dib || !Client)
    return;
  // The page size must be current before the reduction is derived from it.
  Client->CalculatePageSize();
  const float d = ZoomDivisor > 0 ? ZoomDivisor : 1.0f;
  const int c = PreviewReduction(Dib->Width(), Dib->Height(), Client->PageWidth, Client->PageHeight, d);
  // Reduction holds the factor MakeBitmapCore reports. The painter uses ReducedDib only when that
  // factor is above 1.
  Reduction = MakeBitmapCore(c);
}

void TVelmoraPage::PaintPrintPreview(owl::TDC& dc, const owl::TRect& update)
{
  const float d = ZoomDivisor > 0 ? ZoomDivisor : 1.0f;
  const owl::TSize client = ViewClientSize();
  const int pageWidth = Client ? Client->PageWidth : 0, pageHeight = Client ? Client->PageHeight : 0;
  const TPreviewPaper paper = PreviewPaperPlace(client.cx, client.cy, pageWidth, pageHeight, d);
  // The paper's corner becomes the view origin, so image-to-client mapping is measured from the
  // paper.
  OriginX = paper.Left;
  OriginY = paper.Top;
  const int L = paper.Left, T = paper.Top, pw = paper.Width, ph = paper.Height;

  HBRUSH background = ::GetSysColorBrush(COLOR_APPWORKSPACE);
  // The strips left, right, above and below the paper, cut to the update area. They may overlap,
  // and empty ones are skipped.
  const owl::TRect strips[] = {
    owl::TRect(update.left, update.top, std::min<LONG>(update.right, L), update.bottom),
    owl::TRect(std::max<LONG>(update.left, L + pw), update.top, update.right, update.bottom),
    owl::TRect(update.left, update.top, update.right, std::min<LONG>(update.bottom, T)),
    owl::TRect(update.left, std::max<LONG>(update.top, T + ph), update.right, update.bottom),
  };
  for (const owl::TRect& s : strips)
    if (!s.IsEmpty())
      dc.FillRect(s, background);

  HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  // A 2-pixel black shadow on the right and bottom, with its ends in the background colour so it
  // appears offset. The last frame outlines the paper itself.
  const struct {
    RECT R;
    HBRUSH Brush;
  } frames[] = {
    {{L + pw - 2, T, L + pw, T + 2}, background},
    {{L + pw - 2, T + 2, L + pw, T + ph - 2}, black},
    {{L, T + ph - 2, L + 2, T + ph}, background},
    {{L + 2, T + ph - 2, L + pw, T + ph}, black},
    {{L, T, L + pw - 2, T + ph - 2}, black},
  };
  for (const auto& f : frames)
    ::FrameRect(dc, &f.R, f.Brush);
  // Paper area inside the frame and shadow.
  const RECT P{L + 1, T + 1, L + pw - 3, T + ph - 3};

  // Margins in inches, and the parts of them beyond the printable area.
  float mL = 0, mR = 0, mT = 0, mB = 0, eL = 0, eR = 0;
  if (TMyPrinter* printer = Client ? Client->Printer : nullptr) {
    // Printer margins are held in thousandths of an inch.
    mL = static_cast<float>(printer->Margins.left) * 0.001f;
    mT = static_cast<float>(printer->Margins.top) * 0.001f;
    mR = static_cast<float>(printer->Margins.right) * 0.001f;
    mB = static_cast<float>(printer->Margins.bottom) * 0.001f;
    // Only the left and right parts beyond the printable area are used below, to narrow the paper
    // width given to the renderer.
    const TInchMargins inside = MarginsInsidePrintable(printer->MinMargins, printer->Margins);
    eL = inside.Left;
    eR = inside.Right;
  }
  const float sx = static_cast<float>(dc.GetDeviceCaps(LOGPIXELSX));
  const float sy = static_cast<float>(dc.GetDeviceCaps(LOGPIXELSY));
  // Inches become screen pixels at the current zoom. A 1-inch margin at 96 pixels per inch and
  // divisor 2 lies 48 pixels inside P.
  const int left = Trunc(sx * mL / d + static_cast<float>(P.left));
  const int right = Trunc(static_cast<float>(P.right) - sx * mR / d);
  const int top = Trunc(sy * mT / d + static_cast<float>(P.top));
  const int bottom = Trunc(static_cast<float>(P.bottom) - sy * mB / d);
  HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  const RECT margins[] = {
    {P.left, P.top, left, P.bottom},
    {right, P.top, P.right, P.bottom},
    {P.left, P.top, P.right, top},
    {P.left, bottom, P.right, P.bottom},
  };
  for (const RECT& m : margins)
    ::FillRect(dc, &m, white);
  {
    owl::TGdiObject pen(::CreatePen(PS_SOLID, 1, MarginLineColor));
    owl::TSelectObject usePen(dc, pen.Get());
    ::MoveToEx(dc, left, P.top, nullptr);
    ::LineTo(dc, left, P.bottom);
    ::MoveToEx(dc, right, P.top, nullptr);
    ::LineTo(dc, right, P.bottom);
    ::MoveToEx(dc, P.left, top, nullptr);
    ::LineTo(dc, P.right, top);
    ::MoveToEx(dc, P.left, bottom, nullptr);
    ::LineTo(dc, P.right, bottom);
  }

  // The sheet starts one pixel inside the left and top margin lines.
  const RECT target{Trunc(sx * mL / d + static_cast<float>(P.left) + 1),
                    Trunc(sy * mT / d + static_cast<float>(P.top) + 1), right, bottom};
  if (pageWidth <= 0 || pageHeight <= 0 || target.right <= target.left || target.bottom <= target.top)
    return;
  owl::TDcHandle memory(::CreateCompatibleDC(dc));
  owl::TGdiObject bitmap(::CreateCompatibleBitmap(dc, pageWidth, pageHeight));
  if (!memory || !bitmap)
    return; // no memory for the sheet: the paper stays empty
  {
    owl::TSelectObject useBitmap(memory.Get(), bitmap.Get());
    const RECT all{0, 0, pageWidth, pageHeight};
    ::FillRect(memory.Get(), &all, white);
    // MM_HIENGLISH turns the bitmap's pixel size into thousandths of an inch. Its y axis points
    // up, hence the negated height.
    const int oldMode = ::SetMapMode(memory.Get(), MM_HIENGLISH);
    POINT size{pageWidth, pageHeight};
    ::DPtoLP(memory.Get(), &size, 1);
    ::SetMapMode(memory.Get(), oldMode);
    const float wIn = static_cast<float>(size.x) * 0.001f;
    const float hIn = static_cast<float>(-size.y) * 0.001f;
    // PaperWidth is in hundredths of an inch. Passed as a ratio to the sheet's width in inches, it
    // lets the renderer scale the same way it does when printing.
    const float aw = static_cast<float>(Client->PaperWidth) * 0.01f - eL - eR;
    owl::TDC memoryDc(memory.Get());
    // The reduced copy is drawn with its factor, and the full image with factor 1.
    const bool reduced = Reduction > 1 && ReducedDib;
    if (wIn > 0)
      RenderPage(memoryDc, wIn, hIn, 0, 0, reduced ? static_cast<owl::TDib*>(ReducedDib) : Dib,
                 reduced ? Reduction : 1, 0, aw / wIn);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top,
                 memory.Get(), 0, 0, pageWidth, pageHeight, SRCCOPY);
  }
}
