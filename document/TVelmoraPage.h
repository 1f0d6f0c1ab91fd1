// One page of a document: a page image (TPrintChild) plus what the page view
// needs to show and edit it. A page is never a window: the document's page
// view window (TVelmoraPages) paints the current page and hands it its
// messages, and the page draws into that window.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <list>
#include <vector>
#include "document/TPrintChild.h"
#include "owl/Geometry.h"

class TMyScroller;
class TTrace;
class TUndoAction;
class TVelmoraPages;
namespace owl { class TModule; }

class TVelmoraPage : public TPrintChild {
public:
  // Owns block from now on (see TPrintChild); Number and Order are set when
  // the page joins a collection.
  TVelmoraPage(TVelmoraClient* client, TVelmoraPages* pages, TMyScroller* scroller,
               const char* fileName, HGLOBAL block, int dpi, TEnhDib* dib);
  ~TVelmoraPage() override;

  // Each time the page becomes the current page of its page view.
  void SetupWindow() override;
  // The image view at the current zoom, scrolled by the shared scroller.
  virtual void Paint(owl::TDC& dc, bool erase, const owl::TRect& update);
  void EvSize(UINT sizeType, const owl::TSize& size);
  bool EvEraseBkgnd();
  void EvLButtonDown(UINT modKeys, const owl::TPoint& point);
  void EvRButtonDown(UINT modKeys, const owl::TPoint& point);
  void EvMouseMove(UINT modKeys, const owl::TPoint& point);
  void EvLButtonUp(UINT modKeys, const owl::TPoint& point);
  void EvTimer();

  // Zoom, view and tool.
  void DoZoom(int divisor);
  void DoZoomPlus();
  void DoZoomMin();
  void DoZoomFitWindow();
  void SetZoomMenu(int divisor);
  bool CanZoomIn() const { return ZoomDivisor != 1; }
  bool CanZoomOut() const { return ZoomDivisor < 16; }
  void SetView(int view);
  int GetView() const { return View; }
  void SetTool(int tool);
  int GetTool() const { return Tool; }
  void SetDrawTool(int drawTool) { DrawTool = drawTool; }
  int GetDrawTool() const { return DrawTool; }
  void InvalidateWindow();
  void SizeToFit();
  void AdjustScroller(const owl::TSize& clientSize);
  // Re-makes the shown copy after the page image changed.
  void MakeBitmap();
  // Makes the picture shown at 1/n and answers n (1 when memory for the
  // reduced copy is short: then owl::TXOutOfMemory follows).
  int MakeBitmapCore(int n);
  // The image view's painting, and one piece of it in view coordinates.
  void PaintNormal(owl::TDC& dc, const owl::TRect& update);
  void DrawImageInWindow(owl::TDC& dc, const owl::TDib& source, const owl::TRect& r);
  // The selection's outline in view coordinates.
  owl::TRect SelectionOutline() const;

  // Writes the page as type 0 PCX, 1 gray JPEG, 2 colour JPEG or 3 BMP;
  // a written page counts as unchanged. Failures are shown.
  bool SaveFile(const char* fileName, int type, owl::TModule* strings);

  bool CanUndo() const { return !UndoQueue.empty(); }
  // Deletes every undo step.
  void ClearUndoQueue();

  bool Dragging;
  int Number;                 // the tree shows Number + 1
  int Order;                  // 0-based position in the document
  HTREEITEM TreeItem;
  bool Changed;               // drawn on since last saved
  int ShownHeight, ShownWidth;
  RECT ToolRect;
  int AntsPhase;
  float ImageZoom;            // 50 = not set yet
  float PreviewZoom;          // 50 = not set yet
  int View;                   // 0 print preview, 1 image
  int Tool;                   // 0 zoom, 1 selection, 9 drawing
  int ImageViewTool;
  int DrawTool;               // -1 none yet
  bool TextShown;
  TVelmoraPages* Pages;
  HBITMAP TextBitmap;         // owned
  HPALETTE Palette;           // owned
  signed char HoverState;
  RECT MoveOffsets;
  int OriginX, OriginY;
  int ReturnDrawTool;
  POINT ZoomAnchor;
  POINT ZoomAnchorWindow;
  TMyScroller* Scroller;
  bool FirstSetup;
  int DragMode;
  std::list<TUndoAction*> UndoQueue; // oldest first, owned
  std::vector<owl::TPoint> FreehandPoints;
  TTrace* Trace;

private:
  HWND ViewHandle() const;
  owl::TSize ViewClientSize() const;
  void DoViewChange();
  void DoToolChange();
  // The view's cursor for the tool and view, shown at once when the pointer is over it.
  void UpdateCursor();
  void ReleaseReducedCopy();
  void ZoomAtPoint(const owl::TPoint& point, bool zoomIn);
};
