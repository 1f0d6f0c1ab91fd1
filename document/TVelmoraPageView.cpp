// The page as the page view shows it: zoom, the reduced copy, painting,
// scrolling through the shared scroller, tools and their cursors, and the
// mouse.
#include <algorithm>
#include "owl/GdiExceptions.h"
#include "document/PageZoom.h"
#include "image/TEnhDib.h"
#include "document/TMyScroller.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPages.h"
#include "owl/ColourTablePalette.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "resources/CommandIds.h"

namespace {

// One flag for all pages: changing the scroll bars may send a further WM_SIZE.
bool AdjustingForSize = false;

constexpr UINT ZoomCursorId = 902;
constexpr UINT DrawCursorId = 903;

// The program's own cursor; a system one when the program has none.
HCURSOR ProgramCursor(UINT id)
{
  owl::TApplication* app = owl::TApplication::Current();
  HCURSOR cursor = app ? app->LoadCursor(id) : nullptr;
  return cursor ? cursor : ::LoadCursorA(nullptr, IDC_CROSS);
}

} // namespace

HWND TVelmoraPage::ViewHandle() const
{
  return Pages ? Pages->GetHandle() : nullptr;
}

owl::TSize TVelmoraPage::ViewClientSize() const
{
  HWND view = ViewHandle();
  if (!view)
    return owl::TSize();
  RECT r;
  ::GetClientRect(view, &r);
  return owl::TSize(r.right - r.left, r.bottom - r.top);
}

void TVelmoraPage::SetupWindow()
{
  int d = static_cast<int>(ZoomDivisor);
  if (FirstSetup) {
    if (ZoomDivisor == -1)
      d = 2;
    // The changed mark stays: a scanned or pasted page is marked before it
    // is first shown.
    Dragging = HasSelection = FirstSetup = false;
  }
  ZoomDivisor = 0;
  DoZoom(d);
}

void TVelmoraPage::DoZoom(int divisor)
{
  divisor = ClampZoomDivisor(divisor);
  if (static_cast<float>(divisor) != ZoomDivisor) {
    ZoomDivisor = static_cast<float>(divisor);
    bool memoryShort = false;
    if (View == ImageView) {
      ImageZoom = static_cast<float>(divisor);
      try {
        MakeBitmap();
      } catch (const owl::TXOutOfMemory&) {
        memoryShort = true; // shown at full size; told once the view is in order
      }
    } else {
      try {
        MakeBitmapPrintPreview();
      } catch (const owl::TXOutOfMemory&) {
        memoryShort = true;
      }
      PreviewZoom = static_cast<float>(divisor);
    }
    AdjustScroller(ViewClientSize());
    SizeToFit();
    if (HWND view = ViewHandle())
      ::InvalidateRect(view, nullptr, TRUE);
    SetZoomMenu(static_cast<int>(ZoomDivisor));
    if (memoryShort) {
      UpdateCursor();
      throw owl::TXOutOfMemory();
    }
  }
  UpdateCursor();
}

void TVelmoraPage::DoZoomPlus()
{
  const int d = static_cast<int>(ZoomDivisor);
  if (d < 2) {
    ZoomAnchor = POINT{0, 0};
    return;
  }
  DoZoom(d - 1);
}

void TVelmoraPage::DoZoomMin()
{
  const int d = static_cast<int>(ZoomDivisor);
  if (d >= MaxZoomDivisor) {
    ZoomAnchor = POINT{0, 0};
    return;
  }
  DoZoom(d == -1 ? 1 : d + 1);
}

bool TVelmoraPage::CanZoomIn() const
{
  return ZoomDivisor != 1;
}

bool TVelmoraPage::CanZoomOut() const
{
  return ZoomDivisor < MaxZoomDivisor;
}

void TVelmoraPage::DoZoomFitWindow()
{
  const owl::TSize client = ViewClientSize();
  // No client area: nothing can fit it.
  if (!Dib || client.cx <= 0 || client.cy <= 0)
    return;
  DoZoom(FitWindowDivisor(Dib->Width(), Dib->Height(), client.cx, client.cy));
}

void TVelmoraPage::SetZoomMenu(int divisor)
{
  owl::TApplication* app = owl::TApplication::Current();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  HMENU menu = main && main->GetHandle() ? ::GetMenu(main->GetHandle()) : nullptr;
  if (!menu)
    return;
  for (const TZoomCommand& z : ZoomCommands)
    ::CheckMenuItem(menu, z.Command, MF_BYCOMMAND | (z.Divisor == divisor ? MF_CHECKED : MF_UNCHECKED));
}

void TVelmoraPage::ReleaseReducedCopy()
{
  Palette.Reset();
  DropReducedDib();
}

int TVelmoraPage::MakeBitmapCore(int n)
{
  if (!Dib)
    return n;
  if (n <= 1) {
    ShownWidth = Dib->Width();
    ShownHeight = Dib->Height();
    return 1;
  }
  ReleaseReducedCopy();
  ReducedDpi = Dpi / n;
  ShownWidth = ReducedSide(Dib->Width(), n);
  ShownHeight = ReducedSide(Dib->Height(), n);
  HCURSOR before = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
  owl::TGlobalHandle block = MakeReducedDib(*Dib, n);
  TEnhDib* reduced = nullptr;
  if (block) {
    try {
      reduced = new TEnhDib(block.Get());
    } catch (...) {
      reduced = nullptr;
    }
  }
  ::SetCursor(before ? before : ::LoadCursorA(nullptr, IDC_ARROW));
  if (!reduced) {
    // Full size then: the page can always be shown as it is.
    ShownWidth = Dib->Width();
    ShownHeight = Dib->Height();
    return 1;
  }
  block.Release(); // the page's, through ReducedDib
  ReducedDib = reduced;
  // The copy's own colours: a black-and-white page is shown in grays.
  Palette = owl::ColourTablePalette(reduced->GetColors(), reduced->NumColors());
  return n;
}

void TVelmoraPage::MakeBitmap()
{
  if (View != ImageView) {
    MakeBitmapPrintPreview();
    return;
  }
  const int wanted = static_cast<int>(ZoomDivisor);
  const int made = MakeBitmapCore(wanted);
  ZoomDivisor = static_cast<float>(made);
  if (made != wanted && wanted > 1) {
    ImageZoom = ZoomDivisor;
    throw owl::TXOutOfMemory();
  }
}

void TVelmoraPage::SetView(int view)
{
  if (view != PreviewView && view != ImageView)
    return;
  View = view;
  DoViewChange();
}

void TVelmoraPage::DoViewChange()
{
  const float z = View == PreviewView ? (PreviewZoom == 50.0f ? ImageZoom : PreviewZoom) : ImageZoom;
  ZoomDivisor = z + 1;
  DoZoom(static_cast<int>(z));
  Tool = View == PreviewView ? 0 : ImageViewTool;
  if (ShownOnToolBar())
    Client->ShowViewButton(View);
  DoToolChange();
  if (HWND w = ViewHandle())
    ::InvalidateRect(w, nullptr, TRUE);
}

void TVelmoraPage::SetTool(int tool)
{
  Tool = tool;
  if (View == ImageView)
    ImageViewTool = tool;
  // The bar shows the page's drawing tool from here on, so that what it
  // shows is what a click draws with, also after another document's.
  if (tool == DrawingTool) {
    DrawTool = GetDrawToolNumber();
    SetButtonStateDrawButtons();
  }
  DoToolChange();
}

void TVelmoraPage::DoToolChange()
{
  // A colour the pipette was only showing goes with the tool it showed in.
  if (Client)
    Client->RestoreDrawingColor();
  if (ShownOnToolBar())
    Client->ShowToolButton(Tool);
  UpdateCursor();
}

bool TVelmoraPage::ShownOnToolBar() const
{
  return Client && Pages && Client->ActivePageView == Pages && Pages->GetCurrentPage() == this;
}

void TVelmoraPage::UpdateCursor()
{
  // The pages share one view: only the page it shows decides its cursor.
  if (!Pages || Pages->GetCurrentPage() != this)
    return;
  HCURSOR cursor;
  if (View == PreviewView || Tool == ZoomTool)
    cursor = ProgramCursor(ZoomCursorId);
  else if (Tool == DrawingTool)
    cursor = ProgramCursor(DrawCursorId);
  else
    cursor = ::LoadCursorA(nullptr, IDC_ARROW);
  Pages->SetViewCursor(cursor);
  // Shown at once when the pointer is over the view.
  HWND view = ViewHandle();
  POINT p;
  if (view && ::GetCursorPos(&p) && ::WindowFromPoint(p) == view)
    ::SetCursor(cursor);
}

void TVelmoraPage::InvalidateWindow()
{
  if (HWND view = ViewHandle())
    ::InvalidateRect(view, nullptr, FALSE);
}

void TVelmoraPage::SizeToFit()
{
  const owl::TSize client = ViewClientSize();
  OriginY = ShownHeight < client.cy ? (client.cy - ShownHeight) / 2 : 0;
  OriginX = ShownWidth < client.cx ? (client.cx - ShownWidth) / 2 : 0;
}

void TVelmoraPage::EvSize(UINT sizeType, const owl::TSize& size)
{
  OriginY = ShownHeight < size.cy ? (size.cy - ShownHeight) / 2 : 0;
  OriginX = ShownWidth < size.cx ? (size.cx - ShownWidth) / 2 : 0;
  if (sizeType == SIZE_MINIMIZED || AdjustingForSize)
    return;
  AdjustingForSize = true;
  struct TReset { ~TReset() { AdjustingForSize = false; } } reset;
  AdjustScroller(size);
}

void TVelmoraPage::AdjustScroller(const owl::TSize& clientSize)
{
  HWND view = ViewHandle();
  if (!view || !Scroller || !Dib)
    return;
  int docWidth = ZoomDivisor == 1 ? Dib->Width() : ShownWidth;
  int docHeight = ZoomDivisor == 1 ? Dib->Height() : ShownHeight;
  if (View == PreviewView && Client && ZoomDivisor > 0) {
    Client->CalculatePageSize();
    docWidth = static_cast<int>(static_cast<float>(Client->PageWidth) / ZoomDivisor + 20);
    docHeight = static_cast<int>(static_cast<float>(Client->PageHeight) / ZoomDivisor + 20);
  }
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = sizeof ncm;
  ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  const int sw = ncm.iScrollWidth, sh = ncm.iScrollHeight;
  int cx = clientSize.cx, cy = clientSize.cy;
  // The area without bars: add back the bars shown now.
  SCROLLINFO hi{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  SCROLLINFO vi = hi;
  ::GetScrollInfo(view, SB_HORZ, &hi);
  ::GetScrollInfo(view, SB_VERT, &vi);
  const LONG_PTR style = ::GetWindowLongPtrA(view, GWL_STYLE);
  if ((style & WS_HSCROLL) && hi.nMax >= static_cast<int>(hi.nPage) && hi.nMax > 0)
    cy += sh;
  if ((style & WS_VSCROLL) && vi.nMax >= static_cast<int>(vi.nPage) && vi.nMax > 0)
    cx += sw;
  DecideScrollBars(docWidth, docHeight, cx, cy, sw, sh);

  Scroller->XRange = std::max(0, docWidth - cx);
  Scroller->YRange = std::max(0, docHeight - cy);
  Scroller->XUnit = Scroller->YUnit = 1;
  Scroller->XLine = Scroller->YLine = 10;
  Scroller->SetTotalRangeOfUnits(docWidth, docHeight);
  Scroller->SetPageSize();

  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMin = 0;
  si.nMax = std::max(0, docWidth - 1);
  si.nPage = static_cast<UINT>(std::max(0, cx));
  ::SetScrollInfo(view, SB_HORZ, &si, FALSE);
  si.nMax = std::max(0, docHeight - 1);
  si.nPage = static_cast<UINT>(std::max(0, cy));
  ::SetScrollInfo(view, SB_VERT, &si, FALSE);

  long x = ::GetScrollPos(view, SB_HORZ);
  long y = ::GetScrollPos(view, SB_VERT);
  // An anchor is used, and cleared, only in a direction that scrolls.
  if (docWidth - 1 >= cx) {
    Scroller->XPage = cx;
    if (ZoomAnchor.x != 0) {
      x = AnchoredScrollPosition(ZoomAnchor.x, ZoomDivisor, ZoomAnchorWindow.x, Scroller->XRange);
      ZoomAnchor.x = 0;
    }
  }
  if (docHeight - 1 >= cy) {
    Scroller->YPage = cy;
    if (ZoomAnchor.y != 0) {
      y = AnchoredScrollPosition(ZoomAnchor.y, ZoomDivisor, ZoomAnchorWindow.y, Scroller->YRange);
      ZoomAnchor.y = 0;
    }
  }
  x = std::clamp(x, 0L, Scroller->XRange);
  y = std::clamp(y, 0L, Scroller->YRange);
  Scroller->XPos = x;
  Scroller->YPos = y;
  ::SetScrollPos(view, SB_HORZ, static_cast<int>(x), FALSE);
  ::SetScrollPos(view, SB_VERT, static_cast<int>(y), FALSE);
  // The bars are drawn once, with the view's next paint: every bar drawn
  // here at once costs as much as painting the whole page.
  ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
  // A size change leaves its painting to the queue: under Window > Tile the
  // system moves the windows one by one, and painting here would draw every
  // window again at each move, the half-tiled ones over each other.
  if (AdjustingForSize)
    return;
  if (owl::TApplication* app = owl::TApplication::Current())
    app->PumpWaitingMessages();
}

owl::TRect TVelmoraPage::SelectionOutline() const
{
  const float d = ZoomDivisor > 0 ? ZoomDivisor : 1.0f;
  owl::TRect a(ImageToView(SelectionRect.left, OriginX, d), ImageToView(SelectionRect.top, OriginY, d),
               ImageToView(SelectionRect.right, OriginX, d), ImageToView(SelectionRect.bottom, OriginY, d));
  // A drag may run up or left.
  if (a.right < a.left)
    std::swap(a.left, a.right);
  if (a.bottom < a.top)
    std::swap(a.top, a.bottom);
  return a;
}

void TVelmoraPage::Paint(owl::TDC& dc, bool, const owl::TRect& update)
{
  if (View == ImageView) {
    PaintNormal(dc, update);
    return;
  }
  PaintPrintPreview(dc, update);
}

void TVelmoraPage::DrawImageInWindow(owl::TDC& dc, const owl::TDib& source, const owl::TRect& r)
{
  // Only what lies on the shown image; the rest is the workspace.
  const owl::TRect on(std::max<LONG>(r.left, OriginX), std::max<LONG>(r.top, OriginY),
                      std::min<LONG>(r.right, OriginX + source.Width()),
                      std::min<LONG>(r.bottom, OriginY + source.Height()));
  if (on.IsEmpty() || !source.GetBits())
    return;
  ::StretchDIBits(dc, on.left, on.top, on.Width(), on.Height(), on.left - OriginX,
                  source.Height() + OriginY - on.bottom, on.Width(), on.Height(), source.GetBits(),
                  source.GetInfo(), DIB_RGB_COLORS, SRCCOPY);
}

void TVelmoraPage::PaintNormal(owl::TDC& dc, const owl::TRect& update)
{
  const int saved = dc.SaveDC();
  HPALETTE oldPalette = nullptr;
  if (Palette) {
    oldPalette = ::SelectPalette(dc, static_cast<HPALETTE>(Palette.Get()), FALSE);
    ::RealizePalette(dc);
  }
  const owl::TDib* source = ZoomDivisor != 1 ? static_cast<owl::TDib*>(ReducedDib) : Dib;
  if (source) {
    RECT pieces[5];
    int count = 1;
    pieces[0] = update;
    if (HasSelection)
      count = SplitAroundOutline(update, SelectionOutline(), pieces);
    for (int i = 0; i < count; ++i)
      DrawImageInWindow(dc, *source, owl::TRect(pieces[i]));
  }
  if (HasSelection)
    DrawInvertRect(dc);

  HBRUSH brush = ::GetSysColorBrush(COLOR_APPWORKSPACE);
  const int right = OriginX + ShownWidth, bottom = OriginY + ShownHeight;
  const owl::TRect strips[] = {
    owl::TRect(update.left, update.top, std::min<LONG>(update.right, OriginX), update.bottom),
    owl::TRect(std::max<LONG>(update.left, right), update.top, update.right, update.bottom),
    owl::TRect(update.left, update.top, update.right, std::min<LONG>(update.bottom, OriginY)),
    owl::TRect(update.left, std::max<LONG>(update.top, bottom), update.right, update.bottom),
  };
  for (const owl::TRect& s : strips)
    if (!s.IsEmpty())
      dc.FillRect(s, brush);
  if (oldPalette)
    ::SelectPalette(dc, oldPalette, FALSE);
  dc.RestoreDC(saved);
}

bool TVelmoraPage::EvEraseBkgnd()
{
  return true;
}

void TVelmoraPage::ZoomAtPoint(const owl::TPoint& point, bool zoomIn)
{
  const long xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
  ZoomAnchor = POINT{static_cast<LONG>(static_cast<float>(point.x + xPos) * ZoomDivisor),
                     static_cast<LONG>(static_cast<float>(point.y + yPos) * ZoomDivisor)};
  ZoomAnchorWindow = point;
  if (zoomIn)
    DoZoomPlus();
  else
    DoZoomMin();
}

void TVelmoraPage::EvLButtonDown(UINT, const owl::TPoint& point)
{
  if (Tool == ZoomTool || View == PreviewView)
    ZoomAtPoint(point, true);
  if (View != ImageView)
    return;
  if (Tool == SelectionTool)
    SelectionButtonDown(point);
  else if (Tool == DrawingTool)
    DrawingButtonDown(point);
}

void TVelmoraPage::EvRButtonDown(UINT, const owl::TPoint& point)
{
  if (Tool == ZoomTool || View == PreviewView)
    ZoomAtPoint(point, false);
}

// The tools act in the image view only: in the preview a click zooms.
void TVelmoraPage::EvMouseMove(UINT, const owl::TPoint& point)
{
  if (View != ImageView)
    return;
  if (Tool == SelectionTool)
    DoMouseMoveSelectionTool(point);
  else if (Tool == DrawingTool)
    DoMouseMoveDrawingTool(point);
}

void TVelmoraPage::EndDrag()
{
  if (!Dragging)
    return;
  Dragging = false;
  HWND view = ViewHandle();
  // Only a capture still ours is let go: another window may hold it now.
  if (view && ::GetCapture() == view)
    ::ReleaseCapture();
  if (Tool == SelectionTool) {
    FinishSelection();
    return;
  }
  // A stroke or a text not put down leaves the image as it was; the view
  // loses its rubber band.
  FreehandPoints.clear();
  TextShown = false;
  if (view)
    ::InvalidateRect(view, nullptr, FALSE);
}

void TVelmoraPage::EvLButtonUp(UINT, const owl::TPoint& point)
{
  if (View != ImageView)
    return;
  if (Tool == SelectionTool)
    DoLeftButtonUpSelectionTool();
  else if (Tool == DrawingTool)
    DoLeftButtonUpDrawingTool(point);
}
