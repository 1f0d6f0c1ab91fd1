#include "document/TVelmoraPage.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "app/TTrace.h"
#include "document/TEnhDib.h"
#include "document/TMyScroller.h"
#include "document/TUndoAction.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPages.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "resources/CommandIds.h"

namespace {

// One flag for all pages: changing the scroll bars may send a further WM_SIZE.
bool AdjustingForSize = false;

struct TZoomCommand {
  UINT Command;
  int Divisor;
};
const TZoomCommand ZoomCommands[] = {
  {CM_ZOOM_1, 1}, {CM_ZOOM_2, 2}, {CM_ZOOM_3, 3}, {CM_ZOOM_4, 4}, {CM_ZOOM_5, 5}, {CM_ZOOM_6, 6},
  {CM_ZOOM_8, 8}, {CM_ZOOM_10, 10}, {CM_ZOOM_12, 12}, {CM_ZOOM_14, 14}, {CM_ZOOM_16, 16},
};

} // namespace

TVelmoraPage::TVelmoraPage(TVelmoraClient* client, TVelmoraPages* pages, TMyScroller* scroller,
                           const char* fileName, HGLOBAL block, int dpi, TEnhDib* dib)
  : owl::TWindow(nullptr), TPrintChild(client, block, dpi, dib), Dragging(false), Number(0), Order(0),
    TreeItem(nullptr), Changed(false), ShownHeight(0), ShownWidth(0), ToolRect{0, 0, 0, 0},
    AntsPhase(0), ImageZoom(50.0f), PreviewZoom(50.0f), View(1), Tool(1), ImageViewTool(1),
    DrawTool(-1), TextShown(false), Pages(pages), TextBitmap(nullptr), Palette(nullptr),
    HoverState(0), MoveOffsets{0, 0, 0, 0}, OriginX(0), OriginY(0), ReturnDrawTool(1),
    ZoomAnchor{0, 0}, ZoomAnchorWindow{0, 0}, Scroller(scroller), FirstSetup(true), DragMode(0),
    Trace(new TTrace("TVelmoraPage"))
{
  Reduction = 1;
  // A name that does not fit is not cut: the page then has no file yet.
  if (fileName && std::snprintf(FileName, sizeof FileName, "%s", fileName) >= static_cast<int>(sizeof FileName))
    FileName[0] = '\0';
  if (Dib) {
    ShownWidth = Dib->Width();
    ShownHeight = Dib->Height();
  }
}

TVelmoraPage::~TVelmoraPage()
{
  if (TextBitmap)
    ::DeleteObject(TextBitmap);
  if (Palette)
    ::DeleteObject(Palette);
  if (ReducedDib) {
    HGLOBAL reducedBlock = ReducedDib->GetHandle();
    delete ReducedDib;
    ReducedDib = nullptr;
    if (reducedBlock)
      ::GlobalFree(reducedBlock);
  }
  ClearUndoQueue();
  FreehandPoints.clear();
  delete Trace;
}

void TVelmoraPage::ClearUndoQueue()
{
  for (TUndoAction* step : UndoQueue)
    delete step;
  UndoQueue.clear();
}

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
    Palette = nullptr;
    ReducedDib = nullptr;
    if (ZoomDivisor == -1)
      d = 2;
    Dragging = HasSelection = FirstSetup = Changed = false;
  }
  ZoomDivisor = 0;
  DoZoom(d);
}

void TVelmoraPage::DoZoom(int divisor)
{
  divisor = std::clamp(divisor, 1, 16);
  if (static_cast<float>(divisor) != ZoomDivisor) {
    ZoomDivisor = static_cast<float>(divisor);
    if (View == 1)
      ImageZoom = ZoomDivisor;
    else
      PreviewZoom = ZoomDivisor;
    if (Dib) {
      ShownWidth = Dib->Width();
      ShownHeight = Dib->Height();
    }
    AdjustScroller(ViewClientSize());
    SizeToFit();
    if (HWND view = ViewHandle())
      ::InvalidateRect(view, nullptr, TRUE);
    SetZoomMenu(divisor);
  }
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
  if (d >= 16) {
    ZoomAnchor = POINT{0, 0};
    return;
  }
  DoZoom(d == -1 ? 1 : d + 1);
}

void TVelmoraPage::DoZoomFitWindow()
{
  const owl::TSize client = ViewClientSize();
  if (!Dib || client.cx <= 0 || client.cy <= 0)
    return;
  const float rw = static_cast<float>(Dib->Width()) / static_cast<float>(client.cx);
  const float rh = static_cast<float>(Dib->Height()) / static_cast<float>(client.cy);
  const float r = rw > rh ? rw : rh;
  DoZoom(std::max(1, static_cast<int>(std::ceil(r))));
}

void TVelmoraPage::SetZoomMenu(int divisor)
{
  owl::TApplication* app = owl::TApplication::Current();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  HMENU menu = main ? main->GetMenu() : nullptr;
  if (!menu)
    return;
  for (const TZoomCommand& z : ZoomCommands)
    ::CheckMenuItem(menu, z.Command, MF_BYCOMMAND | (z.Divisor == divisor ? MF_CHECKED : MF_UNCHECKED));
}

void TVelmoraPage::SetView(int view)
{
  if (view != 0 && view != 1)
    return;
  View = view;
  const float z = view == 0 ? (PreviewZoom == 50.0f ? ImageZoom : PreviewZoom) : ImageZoom;
  ZoomDivisor = z + 1;
  DoZoom(static_cast<int>(z));
  Tool = view == 0 ? 0 : ImageViewTool;
  if (HWND w = ViewHandle())
    ::InvalidateRect(w, nullptr, TRUE);
}

void TVelmoraPage::SetTool(int tool)
{
  Tool = tool;
  if (View == 1)
    ImageViewTool = tool;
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
  const int docWidth = ZoomDivisor == 1 ? Dib->Width() : ShownWidth;
  const int docHeight = ZoomDivisor == 1 ? Dib->Height() : ShownHeight;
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
  bool horizontal = false;
  if (docWidth - 1 >= cx) {
    cy -= sh;
    horizontal = true;
  }
  if (docHeight - 1 >= cy) {
    cx -= sw;
    if (docWidth - 1 >= cx && !horizontal)
      cy -= sh;
  }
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
  if (docWidth - 1 >= cx) {
    Scroller->XPage = cx;
    if (ZoomAnchor.x != 0) {
      x = static_cast<long>(static_cast<float>(ZoomAnchor.x) / ZoomDivisor - static_cast<float>(ZoomAnchorWindow.x));
      ZoomAnchor.x = 0;
    }
  }
  if (docHeight - 1 >= cy) {
    Scroller->YPage = cy;
    if (ZoomAnchor.y != 0) {
      y = static_cast<long>(static_cast<float>(ZoomAnchor.y) / ZoomDivisor - static_cast<float>(ZoomAnchorWindow.y));
      ZoomAnchor.y = 0;
    }
  }
  x = std::clamp(x, 0L, Scroller->XRange);
  y = std::clamp(y, 0L, Scroller->YRange);
  Scroller->XPos = x;
  Scroller->YPos = y;
  ::SetScrollPos(view, SB_HORZ, static_cast<int>(x), TRUE);
  ::SetScrollPos(view, SB_VERT, static_cast<int>(y), TRUE);
}

void TVelmoraPage::Paint(owl::TDC& dc, bool, const owl::TRect& update)
{
  const int saved = dc.SaveDC();
  if (Dib && Dib->GetBits()) {
    // The image where it meets the update rectangle, 1:1.
    owl::TRect r(std::max<LONG>(update.left, OriginX), std::max<LONG>(update.top, OriginY),
                 std::min<LONG>(update.right, OriginX + Dib->Width()),
                 std::min<LONG>(update.bottom, OriginY + Dib->Height()));
    if (!r.IsEmpty()) {
      const int srcX = r.left - OriginX;
      const int srcY = Dib->Height() + OriginY - r.bottom;
      ::StretchDIBits(dc, r.left, r.top, r.Width(), r.Height(), srcX, srcY, r.Width(), r.Height(),
                      Dib->GetBits(), Dib->GetInfo(), DIB_RGB_COLORS, SRCCOPY);
    }
  }
  // The workspace around the image.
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
  dc.RestoreDC(saved);
}

bool TVelmoraPage::EvEraseBkgnd()
{
  return true;
}

void TVelmoraPage::EvLButtonDown(UINT, const owl::TPoint& point)
{
  if (Tool == 0 || View == 0) {
    const long xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
    ZoomAnchor = POINT{static_cast<LONG>((point.x + xPos) * ZoomDivisor), static_cast<LONG>((point.y + yPos) * ZoomDivisor)};
    ZoomAnchorWindow = point;
    DoZoomPlus();
  }
}

void TVelmoraPage::EvRButtonDown(UINT, const owl::TPoint& point)
{
  if (Tool == 0 || View == 0) {
    const long xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
    ZoomAnchor = POINT{static_cast<LONG>((point.x + xPos) * ZoomDivisor), static_cast<LONG>((point.y + yPos) * ZoomDivisor)};
    ZoomAnchorWindow = point;
    DoZoomMin();
  }
}

void TVelmoraPage::EvMouseMove(UINT, const owl::TPoint&)
{
}

void TVelmoraPage::EvLButtonUp(UINT, const owl::TPoint&)
{
}

void TVelmoraPage::EvTimer()
{
}
