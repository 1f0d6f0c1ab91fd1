// The page's selection: the selection tool's drag, the moving dotted
// outline, select all, the copy to the clipboard and cropping.
#include <algorithm>
#include <cstring>
#include "image/PackedDib.h"
#include "image/TEnhDib.h"
#include "document/PageZoom.h"
#include "document/SelectionCopy.h"
#include "document/TMyScroller.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "owl/GdiExceptions.h"
#include "owl/Handles.h"
#include "owl/TClipboard.h"

namespace {

// One dot counter for the whole program: the dashes run on from one side
// of the outline to the next.
int DotCounter = 0;

// Sets the shared counter from the page's AntsPhase before an outline is drawn. The dash pattern
// then starts one step further on each timer tick, which makes the dashes appear to march.
void SetDotPhase(int phase)
{
  DotCounter = phase;
}

// 3 black, 5 white pixels in every 8.
void CALLBACK DotLineProc(int x, int y, LPARAM dc)
{
  // The counter runs 1 to 8 and wraps: 8 % 8 + 1 is 1, and so is 0 % 8 + 1. Values 1 to 3 draw
  // black and 4 to 8 draw white. With phase 7, the first pixel gets 8 (white) and the next gets 1
  // (black).
  DotCounter = DotCounter % 8 + 1;
  ::SetPixel(reinterpret_cast<HDC>(dc), x, y, DotCounter < 4 ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

// The cursor for each hover state matches how SelectionButtonDown treats that state: 1 grabs the
// top or bottom edge, 2 the left or right edge, 3 moves the whole rectangle, and 4 and 5 grab the
// two diagonal corner pairs. Any other value gets the arrow.
LPCSTR HoverCursor(int state)
{
  switch (state) {
  case 1: return IDC_SIZENS;
  case 2: return IDC_SIZEWE;
  case 3: return IDC_SIZEALL;
  case 4: return IDC_SIZENWSE;
  case 5: return IDC_SIZENESW;
  default: return IDC_ARROW;
  }
}

} // namespace

// Adds the scroll position to the client point, then maps the result through the origin and the
// zoom divisor. A divisor of zero or less counts as 1, so a page that has not been zoomed yet
// still maps pixel for pixel.
void TVelmoraPage::ImagePointAt(const owl::TPoint& point, int& x, int& y) const
{
  const long xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
  const float d = ZoomDivisor > 0 ? ZoomDivisor : 1.0f;
  x = ViewToImage(static_cast<int>(point.x + xPos), OriginX, d);
  y = ViewToImage(static_cast<int>(point.y + yPos), OriginY, d);
}

// SelectionOutline is in scrolled view coordinates, while InvalidateRect wants client coordinates,
// so the scroll position is taken off. For example, an outline at x 300 with XPos 120 lies at
// client x 180.
owl::TRect TVelmoraPage::ClientOutline() const
{
  owl::TRect a = SelectionOutline();
  const long xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
  return a.OffsetBy(static_cast<int>(-xPos), static_cast<int>(-yPos));
}

// Invalidates only the four one-pixel borders, so the outline repaints without redrawing the image
// inside it. Right and bottom are exclusive: (10,20,50,60) gives column 10, column 49, row 20 and
// row 59.
void TVelmoraPage::InvalidateRectangle(int left, int top, int right, int bottom, bool erase)
{
  HWND view = ViewHandle();
  if (!view)
    return;
  const RECT edges[] = {
    {left, top, left + 1, bottom},
    {right - 1, top, right, bottom},
    {left, top, right, top + 1},
    {left, bottom - 1, right, bottom},
  };
  for (const RECT& e : edges)
    ::InvalidateRect(view, &e, erase ? TRUE : FALSE);
}

// The four LineDDA runs go along the top from right to left, down the left side, along the bottom
// and up the right side. LineDDA leaves out each end point, so every corner is drawn once and the
// counter runs on without a break.
void TVelmoraPage::DrawInvertRect(owl::TDC& dc)
{
  const owl::TRect a = SelectionOutline();
  const LPARAM h = reinterpret_cast<LPARAM>(dc.GetHDC());
  SetDotPhase(AntsPhase);
  ::LineDDA(a.right - 1, a.top, a.left, a.top, DotLineProc, h);
  ::LineDDA(a.left, a.top, a.left, a.bottom - 1, DotLineProc, h);
  ::LineDDA(a.left, a.bottom - 1, a.right - 1, a.bottom - 1, DotLineProc, h);
  ::LineDDA(a.right - 1, a.bottom - 1, a.right - 1, a.top, DotLineProc, h);
}

// Skipped during a drag, because each mouse move already repaints the outline, and in the preview,
// which draws no selection.
void TVelmoraPage::EvTimer()
{
  if (!HasSelection || Dragging || View != ImageView)
    return;
  AntsPhase = AntsPhase >= 7 ? 0 : AntsPhase + 1;
  const owl::TRect a = ClientOutline();
  InvalidateRectangle(a.left, a.top, a.right, a.bottom, false);
}

// The cursor is also handed to the view, so that WM_SETCURSOR keeps showing it as the pointer
// moves.
void TVelmoraPage::SetHoverState(int state)
{
  if (state == HoverState)
    return;
  HoverState = static_cast<signed char>(state);
  HCURSOR cursor = ::LoadCursorA(nullptr, HoverCursor(state));
  if (Pages)
    Pages->SetViewCursor(cursor);
  ::SetCursor(cursor);
}

// The mouse-move handler changes only right and bottom. A grabbed left or top side is therefore
// swapped into right or bottom first, and FinishSelection puts the sides back in order afterwards.
void TVelmoraPage::SelectionButtonDown(const owl::TPoint& point)
{
  HWND view = ViewHandle();
  if (!Dib || !view)
    return;
  // A hover state left from a selection that went since (a crop, a rotation).
  if (!HasSelection)
    HoverState = 0;
  ::SetCapture(view);
  Dragging = true;
  int x, y;
  ImagePointAt(point, x, y);
  const int t = SelectionTolerance(ZoomDivisor);
  RECT& r = SelectionRect;
  switch (HoverState) {
  case 0: {
    // A new selection: the old outline goes.
    if (HasSelection) {
      const owl::TRect a = ClientOutline();
      InvalidateRectangle(a.left, a.top, a.right, a.bottom, false);
    }
    HasSelection = true;
    r.left = x;
    r.top = y;
    // x equal to the width still counts as on the image, because a pixel edge lies there. A press
    // outside the image sets DragMode 6, which no mouse-move branch acts on.
    if (x > Dib->Width() || y > Dib->Height() || x < 0 || y < 0) {
      r = RECT{0, 0, 0, 0};
      HasSelection = false;
      Dragging = false;
      DragMode = 6;
      ::ReleaseCapture();
    } else {
      r.right = x;
      r.bottom = y;
      DragMode = 0;
    }
    break;
  }
  case 1:
    // Example: top 10, bottom 50, tolerance 3, y 11. The sides swap, so the dragged bottom is now
    // the old top.
    DragMode = 4;
    if (r.top - t < y && y < r.top + t)
      std::swap(r.top, r.bottom);
    break;
  case 2:
    DragMode = 3;
    if (r.left - t < x && x < r.left + t)
      std::swap(r.left, r.right);
    break;
  case 3:
    DragMode = 1;
    // Keeps the grab offset in left and top and the size in right and bottom. For example,
    // rectangle (10,10,50,40) pressed at (20,15) gives offsets (-10,-5,40,30).
    MoveOffsets = RECT{r.left - x, r.top - y, r.right - r.left, r.bottom - r.top};
    break;
  case 4:
    DragMode = 2;
    // State 4 is the top-left or the bottom-right corner. Near the top-left, both pairs swap, so
    // that corner follows the mouse.
    if (x < r.left + t && y < r.top + t) {
      std::swap(r.left, r.right);
      std::swap(r.top, r.bottom);
    }
    break;
  case 5:
    DragMode = 2;
    // State 5 is the bottom-left or the top-right corner. For the bottom-left only the horizontal
    // sides swap; for the top-right only the vertical sides swap.
    if (x < r.left + t && y > r.top - t)
      std::swap(r.left, r.right);
    else
      std::swap(r.top, r.bottom);
    break;
  default:
    break;
  }
  // Grabbing any handle keeps the selection.
  if (HoverState != 0)
    HasSelection = true;
}

// Without a drag, only the hover state and cursor change. During a drag, the old outline's borders
// are invalidated before the rectangle changes and the new ones after it.
void TVelmoraPage::DoMouseMoveSelectionTool(const owl::TPoint& point)
{
  if (!Dib)
    return;
  int x, y;
  ImagePointAt(point, x, y);
  if (!Dragging) {
    SetHoverState(HasSelection ? SelectionHoverState(SelectionRect, x, y, SelectionTolerance(ZoomDivisor)) : 0);
    return;
  }
  const int W = Dib->Width(), H = Dib->Height();
  owl::TRect a = ClientOutline();
  InvalidateRectangle(a.left, a.top, a.right, a.bottom, false);
  RECT& r = SelectionRect;
  // A move keeps the size and pushes the rectangle back inside the image. For example, with W 100,
  // width 40 and left 70, right would be 110, so right becomes 100 and left 60.
  if (DragMode == 1) {
    r.left = x + MoveOffsets.left;
    r.top = y + MoveOffsets.top;
    r.right = r.left + MoveOffsets.right;
    r.bottom = r.top + MoveOffsets.bottom;
    if (r.top < 0) {
      r.top = 0;
      r.bottom = MoveOffsets.bottom;
    }
    if (r.left < 0) {
      r.left = 0;
      r.right = MoveOffsets.right;
    }
    if (r.bottom > H) {
      r.bottom = H;
      r.top = H - MoveOffsets.bottom;
    }
    if (r.right > W) {
      r.right = W;
      r.left = W - MoveOffsets.right;
    }
  }
  // Modes 0, 2 and 3 move the right side and modes 0, 2 and 4 move the bottom, each clamped to the
  // image. Mode 1 is handled above and mode 6 changes nothing.
  if (DragMode == 0 || DragMode == 2 || DragMode == 3)
    r.right = std::clamp(x, 0, W);
  if (DragMode == 0 || DragMode == 2 || DragMode == 4)
    r.bottom = std::clamp(y, 0, H);
  a = ClientOutline();
  InvalidateRectangle(a.left, a.top, a.right, a.bottom, false);
}

void TVelmoraPage::DoLeftButtonUpSelectionTool()
{
  if (!Dragging)
    return;
  // Over before the capture goes: the capture change finds no drag.
  Dragging = false;
  ::ReleaseCapture();
  FinishSelection();
}

// A zero width or height drops the selection and repaints the whole view to remove its outline.
// Otherwise the sides are put in order, as SelectionOnImage requires.
void TVelmoraPage::FinishSelection()
{
  RECT& r = SelectionRect;
  if (r.left == r.right || r.top == r.bottom) {
    HasSelection = false;
    if (HWND view = ViewHandle())
      ::InvalidateRect(view, nullptr, TRUE);
    return;
  }
  if (r.right < r.left)
    std::swap(r.left, r.right);
  if (r.bottom < r.top)
    std::swap(r.top, r.bottom);
  HasSelection = true;
  InvalidateWindow();
}

void TVelmoraPage::CmSelectAll()
{
  if (!Dib)
    return;
  HasSelection = true;
  SelectionRect = RECT{0, 0, Dib->Width(), Dib->Height()};
  InvalidateWindow();
}

// Both copy and crop need a selection with sides in order, not empty and wholly on the image, and
// the image must have bits.
bool TVelmoraPage::SelectionOnImage() const
{
  if (!HasSelection || !Dib || !Dib->GetBits())
    return false;
  const RECT& r = SelectionRect;
  return r.right > r.left && r.bottom > r.top && r.left >= 0 && r.top >= 0 && r.right <= Dib->Width() &&
         r.bottom <= Dib->Height();
}

// Builds a CF_DIB block laid out as header, colour table, then rows. Both images are bottom-up, so
// image row r.top + i is read from row H - r.top - i - 1 and written to row h - 1 - i. With H 100,
// r.top 10 and h 5, i 0 reads row 89 into row 4.
void TVelmoraPage::CmCopy()
{
  if (!SelectionOnImage())
    return;
  const RECT r = SelectionRect;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int W = Dib->Width(), H = Dib->Height();
  // Opened on the view; failing to open or empty the clipboard copies nothing.
  owl::TClipboard clipboard(ViewHandle());
  if (!clipboard || !clipboard.EmptyClipboard())
    return;
  const int bpp = Dib->BitsPixel();
  const int colors = Dib->NumColors();
  const BITMAPINFOHEADER header = SelectionHeader(w, h, bpp, Dpi, colors);
  const std::size_t tableBytes = static_cast<std::size_t>(colors) * sizeof(RGBQUAD);
  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                         sizeof header + tableBytes + header.biSizeImage));
  if (!block)
    throw owl::TXOutOfMemory(); // the clipboard closes on the way out
  {
    owl::TGlobalLock<BYTE> copy(block.Get());
    if (!copy)
      throw owl::TXOutOfMemory();
    std::memcpy(copy.Get(), &header, sizeof header);
    if (tableBytes && Dib->GetColors())
      std::memcpy(copy.Get() + sizeof header, Dib->GetColors(), tableBytes);
    BYTE* bits = copy.Get() + sizeof header + tableBytes;
    const int S = DibRowBytes(W, bpp), D = DibRowBytes(w, bpp);
    for (int i = 0; i < h; ++i)
      TakeColumns(Dib->GetBits() + static_cast<std::size_t>(H - r.top - i - 1) * S, S,
                  bits + static_cast<std::size_t>(h - 1 - i) * D, D, r.left, w, bpp);
  }
  if (clipboard.SetClipboardData(CF_DIB, block.Get()))
    block.Release(); // the clipboard's now
}

// Crops in place and clears the undo queue first, because saved undo steps hold byte offsets in
// rows of the old width. With H 100, r.bottom 60 and h 20, the first source row from the bottom is
// row 40, which goes to row 0.
void TVelmoraPage::CmCropSelection()
{
  if (!SelectionOnImage())
    return;
  const RECT r = SelectionRect;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int W = Dib->Width(), H = Dib->Height();
  ClearUndoQueue();
  const int bpp = Dib->BitsPixel();
  const int S = DibRowBytes(W, bpp), D = DibRowBytes(w, bpp);
  BYTE* bits = Dib->GetBits();
  // In place, bottom row first: a row never moves up past its source.
  for (int i = 0; i < h; ++i)
    TakeColumns(bits + static_cast<std::size_t>(H - r.bottom + i) * S, S, bits + static_cast<std::size_t>(i) * D,
                D, r.left, w, bpp);
  const std::size_t bytes = sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(Dib->NumColors()) * sizeof(RGBQUAD) +
                            static_cast<std::size_t>(h) * D;
  // Shrinking cannot lose the rows: when the block keeps its size it only has room to spare.
  ResizeDibMemory(*Dib, bytes);
  BITMAPINFOHEADER* info = Dib->GetInfoHeader();
  info->biWidth = w;
  info->biHeight = h;
  info->biSizeImage = static_cast<DWORD>(h * D);
  LocateDibParts(*Dib);
  // Marked as drawing is: a cropped page closed without the question would
  // lose the crop (a selection of the whole image cuts nothing).
  if (w != W || h != H)
    Changed = true;
  HasSelection = false;
  // The shown size is the full crop; MakeBitmap then remakes the reduced copy for the current
  // zoom, and the scroller and centring follow from that.
  ShownWidth = w;
  ShownHeight = h;
  MakeBitmap();
  AdjustScroller(ViewClientSize());
  SizeToFit();
  if (HWND view = ViewHandle())
    ::InvalidateRect(view, nullptr, TRUE);
}
