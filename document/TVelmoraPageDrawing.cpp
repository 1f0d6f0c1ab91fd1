// The page's drawing tools: pipette, freehand, line, filled rectangle,
// filled ellipse and text. The rubber band shows on the screen only; the
// finished shape goes into the page image through a DIB section in the
// page's own format, after its undo step.
#include <algorithm>
#include <cstring>
#include "widgets/QFButtonGadget.h"
#include "document/DrawText.h"
#include "image/PackedDib.h"
#include "image/TEnhDib.h"
#include "document/TMyScroller.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "resources/CommandIds.h"

namespace {

// Tool numbers as this file uses them; 5 and 6 name no tool here, so IsDrawTool rejects them like
// any other unknown value.
enum { Pipette = 0, Freehand = 1, Line = 2, FilledRectangle = 3, FilledEllipse = 4, Text = 7 };

// True only for 0 to 4 and for 7. A page whose tool is 5 or -1 gets false, and GetDrawToolNumber
// then falls back to the bar.
bool IsDrawTool(int tool)
{
  return (tool >= Pipette && tool <= FilledEllipse) || tool == Text;
}

} // namespace

// ReturnDrawTool only ever takes a shape tool (1 to 4). Choosing the pipette or text therefore
// keeps the last shape tool as the one the pipette hands back. For example, with Line in use,
// choosing Pipette leaves ReturnDrawTool at 2.
void TVelmoraPage::SetDrawTool(int tool)
{
  // A colour the pipette was only showing goes.
  if (Client)
    Client->RestoreDrawingColor();
  // The pipette returns to the shape tool in use before it.
  if (tool >= Freehand && tool <= FilledEllipse)
    ReturnDrawTool = tool;
  else if (DrawTool >= Freehand && DrawTool <= FilledEllipse)
    ReturnDrawTool = DrawTool;
  DrawTool = tool;
}

int TVelmoraPage::GetDrawToolNumber() const
{
  // The page's tool is the one source; the drawing bar only shows it (set
  // whenever the page takes the drawing tool or is shown). A page without
  // one yet starts from what the bar shows for it.
  if (IsDrawTool(DrawTool))
    return DrawTool;
  // The bar counts for this page only when the page is on the toolbar and the client has the text
  // or the freehand button. Without it the page draws freehand.
  const bool bar = ShownOnToolBar() && (Client->TextToolButton || Client->DrawingToolButtons[Freehand]);
  if (!bar)
    return Freehand;
  // Of the pressed buttons 0 to 4 the last one found wins, and a pressed text button overrides
  // them all. With nothing down the result is Freehand.
  int tool = Freehand;
  for (int i = Pipette; i <= FilledEllipse; ++i)
    if (Client->DrawingToolButtons[i] && Client->DrawingToolButtons[i]->GetButtonState() == QFButtonGadget::Down)
      tool = i;
  if (Client->TextToolButton && Client->TextToolButton->GetButtonState() == QFButtonGadget::Down)
    tool = Text;
  return tool;
}

// Only presses the button of the page's own tool. A tool outside 0 to 4 and 7 has no button, so
// nothing changes.
void TVelmoraPage::SetButtonStateDrawButtons()
{
  if (!ShownOnToolBar())
    return;
  QFButtonGadget* button = nullptr;
  if (DrawTool >= Pipette && DrawTool <= FilledEllipse)
    button = Client->DrawingToolButtons[DrawTool];
  else if (DrawTool == Text)
    button = Client->TextToolButton;
  if (button)
    button->SetButtonState(QFButtonGadget::Down);
}

int TVelmoraPage::PenWidth() const
{
  // Without a client the width is 1, still passed through ClampPenWidth.
  return ClampPenWidth(Client ? Client->PenWidth : 1);
}

COLORREF TVelmoraPage::DrawingColor() const
{
  return Client ? Client->DrawingColor : RGB(0, 0, 0);
}

// The result may equal Width or Height, one past the last pixel. On a 100-wide image, x = -3 gives
// 0 and x = 120 gives 100. Without a Dib only the lower bound holds.
owl::TPoint TVelmoraPage::GetImageCursorPos(const owl::TPoint& p) const
{
  // The image point under p, kept on the image.
  int x, y;
  ImagePointAt(p, x, y);
  x = std::max(0, x);
  y = std::max(0, y);
  if (Dib) {
    x = std::min(x, Dib->Width());
    y = std::min(y, Dib->Height());
  }
  return owl::TPoint(x, y);
}

// Divides by the zoom divisor, then shifts by the origin less the scroll position; a divisor of
// zero or less counts as 1. For example, x = 200 with divisor 2, OriginX 10 and XPos 30 gives 100
// + (10 - 30) = 80. The float result is truncated toward zero.
owl::TPoint TVelmoraPage::ImageToClient(int x, int y) const
{
  const float d = ZoomDivisor > 0 ? ZoomDivisor : 1.0f;
  const long xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
  return owl::TPoint(static_cast<int>(static_cast<float>(x) / d + static_cast<float>(OriginX - xPos)),
                     static_cast<int>(static_cast<float>(y) / d + static_cast<float>(OriginY - yPos)));
}

void TVelmoraPage::DrawingButtonDown(const owl::TPoint& point)
{
  HWND view = ViewHandle();
  if (!Dib || !view)
    return;
  // The tool is read afresh on every press, from the page or, failing that, from the bar.
  DrawTool = GetDrawToolNumber();
  // The pipette acts on mouse moves and on release only.
  if (DrawTool == Pipette)
    return;
  if (DrawTool == Text) {
    // Text takes two clicks. The first opens the dialog and lets the text follow the mouse; the
    // second commits it at ToolRect's right and bottom corner, the last mouse point.
    if (Dragging) {
      // The second click puts the text into the image.
      Dragging = false;
      ::ReleaseCapture();
      DoDrawOnSourceBitmap();
      return;
    }
    owl::TApplication* app = owl::TApplication::Current();
    // A cancelled dialog leaves no drag and no capture.
    if (!AskForDrawText(app && app->GetMainWindow() ? app->GetMainWindow()->GetHandle() : nullptr,
                        Client ? Client->GetLanguageModule() : nullptr))
      return;
    if (app)
      app->PumpWaitingMessages();
    const owl::TPoint p = GetImageCursorPos(point);
    ToolRect = RECT{p.x, p.y, p.x, p.y};
    {
      owl::TWindowDc dc(view);
      owl::TDC tdc(dc.Get());
      // With onScreen and newBitmap both true this only builds TextBitmap off screen. Nothing is
      // drawn on the view, and the point passed is not used.
      DrawTextOnImage(tdc, p.x, p.y, true, true);
    }
    Dragging = true;
    ::SetCapture(view);
    // The first move must not XOR-erase a text image that was never drawn.
    TextShown = false;
    return;
  }
  ::SetCapture(view);
  Dragging = true;
  const owl::TPoint p = GetImageCursorPos(point);
  // A shape starts as an empty rectangle at the pressed point, with an empty freehand list.
  ToolRect = RECT{p.x, p.y, p.x, p.y};
  FreehandPoints.clear();
}

void TVelmoraPage::DoMouseMoveDrawingTool(const owl::TPoint& point)
{
  HWND view = ViewHandle();
  if (!view)
    return;
  if (DrawTool == Pipette) {
    // The drawing colour is the bar's: a pipette the bar does not show
    // (another document's, passed over on the way) takes nothing.
    if (!ShownOnToolBar())
      return;
    owl::TWindowDc dc(view);
    // Reads the pixel on the view at the mouse point, so the colour is the one shown at the
    // current zoom.
    const COLORREF c = ::GetPixel(dc, point.x, point.y);
    if (c != CLR_INVALID && Client)
      Client->ShowDrawingColor(c);
    return;
  }
  if (!Dragging)
    return;
  // Freehand segments are drawn in the real colour and stay on screen. Each move starts its
  // segment where the previous one ended and stores that point for the final drawing.
  if (DrawTool == Freehand) {
    ToolRect.left = ToolRect.right;
    ToolRect.top = ToolRect.bottom;
    FreehandPoints.push_back(owl::TPoint(ToolRect.right, ToolRect.bottom));
  } else if (DrawTool != Text || TextShown) {
    DrawInvertedTool(ToolRect, DrawTool);
  }
  const owl::TPoint p = GetImageCursorPos(point);
  ToolRect.right = p.x;
  ToolRect.bottom = p.y;
  DrawInvertedTool(ToolRect, DrawTool);
  TextShown = true;
}

void TVelmoraPage::DoLeftButtonUpDrawingTool(const owl::TPoint& point)
{
  // The previewed colour is kept and the previous shape tool returns. When this page's pages
  // window is the client's active view this goes through the client's command, which also moves
  // the bar; otherwise only the pages' tool changes.
  if (DrawTool == Pipette) {
    if (Client)
      Client->RememberDrawingColor();
    const int back = ReturnDrawTool;
    if (Client && Client->ActivePageView == Pages)
      Client->CmDrawingTool(static_cast<UINT>(CM_DRAW_PIPETTE + back));
    else if (Pages)
      Pages->SetDrawTool(back);
    SetButtonStateDrawButtons();
    return;
  }
  // Text is committed on the second press, not on release.
  if (DrawTool == Text || !Dragging)
    return;
  // Over before the capture goes: the capture change finds no drag.
  Dragging = false;
  ::ReleaseCapture();
  // For shapes this erases the last rubber band. For freehand it draws the last segment once more
  // in the pen colour.
  DrawInvertedTool(ToolRect, DrawTool);
  const owl::TPoint p = GetImageCursorPos(point);
  ToolRect.right = p.x;
  ToolRect.bottom = p.y;
  const int pw = PenWidth();
  owl::TRect undo;
  // The undo area covers the stroke with the pen's width on every side. For freehand points
  // (10,10) and (30,5) with width 3 it is (7,2,33,13). A line's ends are ordered first; rectangles
  // and ellipses use the corners as dragged.
  switch (DrawTool) {
  case Freehand: {
    FreehandPoints.push_back(p);
    const owl::TPoint& first = FreehandPoints.front();
    undo = owl::TRect(first.x - pw, first.y - pw, first.x + pw, first.y + pw);
    for (const owl::TPoint& q : FreehandPoints) {
      undo.left = std::min<LONG>(undo.left, q.x - pw);
      undo.top = std::min<LONG>(undo.top, q.y - pw);
      undo.right = std::max<LONG>(undo.right, q.x + pw);
      undo.bottom = std::max<LONG>(undo.bottom, q.y + pw);
    }
    break;
  }
  case Line:
    undo = owl::TRect(std::min(ToolRect.left, ToolRect.right) - pw, std::min(ToolRect.top, ToolRect.bottom) - pw,
                      std::max(ToolRect.left, ToolRect.right) + pw, std::max(ToolRect.top, ToolRect.bottom) + pw);
    break;
  default:
    undo = owl::TRect(ToolRect);
    break;
  }
  // The undo step is recorded before the drawing changes the image.
  AddToUndoQueue(undo);
  DoDrawOnSourceBitmap();
}

void TVelmoraPage::DrawInvertedTool(const RECT& r, int tool)
{
  HWND view = ViewHandle();
  if (!view)
    return;
  owl::TWindowDc dc(view);
  const int saved = ::SaveDC(dc);
  // R2_NOT makes a second drawing restore the screen. It inverts the filled interiors of
  // rectangles and ellipses as well, whatever the pen and brush colours. Freehand draws in its
  // real colour, and text uses its own XOR blit.
  if (tool != Freehand && tool != Text)
    ::SetROP2(dc, R2_NOT);
  const owl::TPoint s = ImageToClient(r.left, r.top), c = ImageToClient(r.right, r.bottom);
  const float d = ZoomDivisor > 0 ? ZoomDivisor : 1.0f;
  switch (tool) {
  case Freehand: {
    // The on-screen pen is scaled by the zoom but is at least 1 pixel wide. Width 5 at divisor 2
    // gives 2.
    owl::TGdiObject pen(::CreatePen(PS_SOLID, std::max(1, static_cast<int>(static_cast<float>(PenWidth()) / d)),
                                    DrawingColor()));
    owl::TSelectObject usePen(dc, pen.Get());
    ::MoveToEx(dc, s.x, s.y, nullptr);
    ::LineTo(dc, c.x, c.y);
    break;
  }
  case Line:
    ::MoveToEx(dc, s.x, s.y, nullptr);
    ::LineTo(dc, c.x, c.y);
    break;
  case FilledRectangle:
    ::Rectangle(dc, s.x, s.y, c.x, c.y);
    break;
  case FilledEllipse:
    ::Ellipse(dc, s.x, s.y, c.x, c.y);
    break;
  case Text: {
    owl::TDC tdc(dc.Get());
    // The text follows the moving corner. onScreen without newBitmap XOR-blits the prepared
    // TextBitmap there.
    DrawTextOnImage(tdc, c.x, c.y, true, false);
    break;
  }
  default:
    break;
  }
  ::RestoreDC(dc, saved);
}

void TVelmoraPage::DoDrawOnSourceBitmap()
{
  if (!Dib || !Dib->GetBits())
    return;
  const BITMAPINFO* info = Dib->GetInfo();
  const int W = Dib->Width(), H = Dib->Height();
  owl::TDcHandle memory(::CreateCompatibleDC(nullptr));
  void* sectionBits = nullptr;
  // The section takes the image's own BITMAPINFO, so GDI draws straight in the page's depth and
  // colour table.
  owl::TGdiObject section(::CreateDIBSection(memory.Get(), info, DIB_RGB_COLORS, &sectionBits, nullptr, 0));
  if (!memory || !section || !sectionBits) {
    FreehandPoints.clear();
    return; // no memory for the drawing: the image stays as it was
  }
  {
    HDC dc = memory.Get();
    owl::TSelectObject useSection(dc, section.Get());
    ::StretchDIBits(dc, 0, 0, W, H, 0, 0, W, H, Dib->GetBits(), info, DIB_RGB_COLORS, SRCCOPY);
    const COLORREF color = DrawingColor();
    // Rectangles and ellipses get a 1-pixel outline and a fill, both in the drawing colour.
    owl::TGdiObject thinPen(::CreatePen(PS_SOLID, 1, color));
    owl::TGdiObject brush(::CreateSolidBrush(color));
    owl::TSelectObject usePen(dc, thinPen.Get());
    owl::TSelectObject useBrush(dc, brush.Get());
    const RECT& r = ToolRect;
    switch (DrawTool) {
    case Freehand:
    case Line: {
      // Only lines and freehand strokes use the full pen width.
      owl::TGdiObject pen(::CreatePen(PS_SOLID, PenWidth(), color));
      owl::TSelectObject useWide(dc, pen.Get());
      if (DrawTool == Line) {
        ::MoveToEx(dc, r.left, r.top, nullptr);
        ::LineTo(dc, r.right, r.bottom);
      } else if (!FreehandPoints.empty()) {
        ::MoveToEx(dc, FreehandPoints.front().x, FreehandPoints.front().y, nullptr);
        for (std::size_t i = 1; i < FreehandPoints.size(); ++i)
          ::LineTo(dc, FreehandPoints[i].x, FreehandPoints[i].y);
      }
      break;
    }
    case FilledRectangle:
      ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
      break;
    case FilledEllipse:
      ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
      break;
    case Text: {
      owl::TDC tdc(dc);
      // onScreen false draws the text into the section and records its own undo step. The page
      // image is still unchanged at that point, because the section reaches it only after this
      // switch.
      DrawTextOnImage(tdc, r.right, r.bottom, false, false);
      break;
    }
    default:
      break;
    }
    ::GdiFlush();
    // Sharing the image's header, the section's pixel block has the same row size and height, so
    // it is copied over the image whole.
    std::memcpy(Dib->GetBits(), sectionBits,
                static_cast<std::size_t>(DibRowBytes(W, Dib->BitsPixel())) * static_cast<std::size_t>(H));
  }
  FreehandPoints.clear();
  Changed = true;
  // The shown bitmap is rebuilt from the changed image before the repaint.
  MakeBitmap();
  if (HWND view = ViewHandle())
    ::InvalidateRect(view, nullptr, TRUE);
}

SIZE TVelmoraPage::MeasureText(HDC dc, const char* text) const
{
  SIZE size{0, 0};
  const int length = static_cast<int>(std::strlen(text));
  ::GetTextExtentPoint32A(dc, text, length, &size);
  ABC abc{};
  if (length > 0) {
    const UINT last = static_cast<unsigned char>(text[length - 1]);
    // A negative C width means the last glyph reaches past its advance. An extent of 80 with abcC
    // -3 grows to 83, so the undo box and the text bitmap cover the whole glyph.
    if (::GetCharABCWidthsA(dc, last, last, &abc) && abc.abcC < 0)
      size.cx -= abc.abcC; // the overhang
  }
  return size;
}

void TVelmoraPage::DrawTextOnImage(owl::TDC& dc, int x, int y, bool onScreen, bool newBitmap)
{
  const TDrawTextSettings s = ReadDrawTextSettings();
  // Points become image pixels at the page's resolution: 12 pt at 300 dpi gives 50. On screen this
  // is divided by the zoom divisor (2 gives 25), and it is never below 1.
  int height = static_cast<int>(static_cast<long long>(s.FontSize) * Dpi / 72);
  if (onScreen && ZoomDivisor > 0)
    height = static_cast<int>(static_cast<float>(height) / ZoomDivisor);
  height = std::max(1, height);
  owl::TGdiObject font(::CreateFontA(height, 0, 0, 0, s.Bold ? FW_BOLD : FW_NORMAL, s.Italic, s.Underline,
                                     s.Strikeout, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                     DEFAULT_QUALITY, DEFAULT_PITCH, s.FontName));
  if (!font)
    return;
  owl::TSelectObject useFont(dc, font.Get());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, DrawingColor());
  const int length = static_cast<int>(s.Text.size());
  // Renders the text white on black into a new TextBitmap at least 1×1 pixel, and shows nothing.
  if (onScreen && newBitmap) {
    TextBitmap.Reset();
    const SIZE size = MeasureText(dc, s.Text.c_str());
    owl::TWindowDc screen(nullptr);
    TextBitmap.Reset(::CreateCompatibleBitmap(screen, std::max<LONG>(1, size.cx), std::max<LONG>(1, size.cy)));
    owl::TDcHandle memory(::CreateCompatibleDC(screen));
    if (!TextBitmap || !memory)
      return;
    owl::TSelectObject useBitmap(memory.Get(), TextBitmap.Get());
    const RECT all{0, 0, size.cx, size.cy};
    ::FillRect(memory.Get(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SetTextColor(memory.Get(), RGB(255, 255, 255));
    ::SetBkMode(memory.Get(), TRANSPARENT);
    owl::TSelectObject memoryFont(memory.Get(), font.Get());
    ::TextOutA(memory.Get(), 0, 0, s.Text.c_str(), length);
    return;
  }
  // An XOR with a white-on-black mask inverts only the letters and leaves everything else, so the
  // same blit twice erases the text.
  if (onScreen) {
    if (!TextBitmap)
      return;
    BITMAP bm{};
    ::GetObjectA(TextBitmap.Get(), sizeof bm, &bm);
    // Cut at the shown image's right and bottom edges.
    const long xPos = Scroller ? Scroller->XPos : 0, yPos = Scroller ? Scroller->YPos : 0;
    const int right = static_cast<int>(OriginX + ShownWidth - xPos), bottom = static_cast<int>(OriginY + ShownHeight - yPos);
    // Cut at the shown image's edges in client coordinates. A 120-wide bitmap at x = 500 with the
    // edge at 560 gives w = 60; nothing is drawn at or past the edge.
    const int w = std::min<int>(bm.bmWidth, right - x), h = std::min<int>(bm.bmHeight, bottom - y);
    if (w <= 0 || h <= 0)
      return;
    owl::TDcHandle memory(::CreateCompatibleDC(dc));
    owl::TSelectObject useBitmap(memory.Get(), TextBitmap.Get());
    ::BitBlt(dc, x, y, w, h, memory.Get(), 0, 0, SRCINVERT);
    return;
  }
  const SIZE size = MeasureText(dc, s.Text.c_str());
  // The undo step covers the measured text box at the drawing point.
  AddToUndoQueue(owl::TRect(x, y, x + size.cx, y + size.cy));
  ::TextOutA(dc, x, y, s.Text.c_str(), length);
}
