// One page of a document: a page image (TPrintChild) plus what the page view
// needs to show and edit it. A page is never a window: the document's page
// view window (TVelmoraPages) paints the current page and hands it its
// messages, and the page draws into that window.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <list>
#include <vector>
#include <string>
#include "document/TInformationDialog.h"
#include "document/TPrintChild.h"
#include "owl/Geometry.h"
#include "owl/Handles.h"

class TMyScroller;
class TTrace;
class TUndoAction;
class TVelmoraPages;
namespace owl { class TModule; }

// What the page view shows of a page.
enum TPageView { PreviewView = 0, ImageView = 1 };
// The page view's tool; the number is its command's offset from the zoom tool's.
enum TPageTool { ZoomTool = 0, SelectionTool = 1, DrawingTool = 9 };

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
  // Ends a selection drag, a stroke or text being placed that lost the
  // mouse (a lost capture, a cancelled mode, another page shown): the
  // selection keeps what was dragged, a stroke or text is dropped.
  void EndDrag();
  // A dragged selection as it stands when the drag ends: none when empty,
  // else its corners in order.
  void FinishSelection();

  // Zoom, view and tool.
  void DoZoom(int divisor);
  void DoZoomPlus();
  void DoZoomMin();
  void DoZoomFitWindow();
  void SetZoomMenu(int divisor);
  // What zoom in and zoom out can do from the divisor shown (their enablers).
  bool CanZoomIn() const;
  bool CanZoomOut() const;
  void SetView(int view);
  int GetView() const { return View; }
  void SetTool(int tool);
  int GetTool() const { return Tool; }
  // A drawing tool chosen for the page; the pipette's picked colour is dropped.
  void SetDrawTool(int drawTool);
  int GetDrawTool() const { return DrawTool; }
  // The drawing tool a click uses: the one the drawing bar shows down (for
  // the page it shows), else the page's own, else freehand.
  int GetDrawToolNumber() const;
  // The drawing bar's button of the page's drawing tool set down.
  void SetButtonStateDrawButtons();
  // Whether the tool bar shows this page: the current page of the active
  // page view.
  bool ShownOnToolBar() const;
  void InvalidateWindow();
  void SizeToFit();
  void AdjustScroller(const owl::TSize& clientSize);
  // Re-makes the shown copy after the page image changed.
  void MakeBitmap();
  // Makes the picture shown at 1/n and answers n (1 when memory for the
  // reduced copy is short: then owl::TXOutOfMemory follows).
  int MakeBitmapCore(int n);
  // The print preview: the reduced copy rendered onto the paper, and the
  // paper with its margins and the rendered page.
  void MakeBitmapPrintPreview();
  void PaintPrintPreview(owl::TDC& dc, const owl::TRect& update);
  // The image view's painting, and one piece of it in view coordinates.
  void PaintNormal(owl::TDC& dc, const owl::TRect& update);
  void DrawImageInWindow(owl::TDC& dc, const owl::TDib& source, const owl::TRect& r);
  // The selection's outline in view coordinates, in order.
  owl::TRect SelectionOutline() const;

  // The selection tool, and the commands on the selection.
  void SelectionButtonDown(const owl::TPoint& point);
  void DoMouseMoveSelectionTool(const owl::TPoint& point);
  void DoLeftButtonUpSelectionTool();
  void CmSelectAll();
  // The selection to the clipboard as a device-independent bitmap.
  void CmCopy();
  bool CanCopy() const { return HasSelection; }
  // The image becomes its selection; the undo queue is emptied.
  void CmCropSelection();
  // The drawing tools: the button-down, move and release of a stroke, the
  // image pixel under a client point (inside the image), the rubber band on
  // the screen, the finished shape into the image and the text.
  void DrawingButtonDown(const owl::TPoint& point);
  void DoMouseMoveDrawingTool(const owl::TPoint& point);
  void DoLeftButtonUpDrawingTool(const owl::TPoint& point);
  owl::TPoint GetImageCursorPos(const owl::TPoint& p) const;
  void DrawInvertedTool(const RECT& r, int tool);
  void DoDrawOnSourceBitmap();
  void DrawTextOnImage(owl::TDC& dc, int x, int y, bool onScreen, bool newBitmap);
  // The dotted outline, and the four one-pixel edges of a client rectangle.
  void DrawInvertRect(owl::TDC& dc);
  void InvalidateRectangle(int left, int top, int right, int bottom, bool erase);

  // Undo steps of the drawing tools, newest last. r in image pixels.
  void AddToUndoQueue(owl::TRect r);
  // Puts the newest step back and removes it; false when there is none.
  bool Undo();
  void CmUndo();
  bool CanUndo() const { return !UndoQueue.empty(); }
  // Deletes every undo step.
  void ClearUndoQueue();

  // The operations on the whole image, each in its progress dialog; they
  // empty the undo queue and mark the page changed, as drawing does: what
  // they did is in no file yet, and closing without the question loses it.
  void InvertImage();
  void FlipImage();
  void HorFlipImage();
  void GrayImage();
  void BWImage();
  void RotateImage(int stringId, float degrees);
  bool CanMakeGray() const;
  bool CanMakeBlackWhite() const;
  // Selects the part of the image that prints on one sheet at the print zoom.
  void CmForcePage();
  // The page's facts; the user may change its resolution.
  void PictureInformation();

  // Save types of a page.
  enum TSaveType { SavePcx = 0, SaveJpegGray = 1, SaveJpegColour = 2, SaveBmp = 3 };
  // Whether the page's depth can be written as type (PCX: 1 bit; gray
  // JPEG: 8-bit gray; colour JPEG: 24 bits; BMP: any).
  bool SaveTypeSuits(int type) const;
  // Writes the page as type; the changed mark is cleared only when the file
  // was written. A type that does not suit the page writes nothing.
  bool SaveFile(const char* fileName, int type, owl::TModule* strings);
  // The page's facts for the picture information dialog, and taking its answer.
  void FillInformation(TInformationDialog::TRecord& record);
  void TakeInformation(const TInformationDialog::TRecord& record);

  bool Dragging;
  int Number;                 // the tree shows Number + 1
  int Order;                  // 0-based position in the document
  HTREEITEM TreeItem;
  // Drawn on, or its pixels or resolution changed otherwise, since last saved.
  bool Changed;
  int ShownHeight, ShownWidth;
  RECT ToolRect;
  int AntsPhase;
  float ImageZoom;            // 50 = not set yet
  float PreviewZoom;          // 50 = not set yet
  int View;                   // a TPageView
  int Tool;                   // a TPageTool
  int ImageViewTool;
  int DrawTool;               // -1 none yet
  bool TextShown;
  TVelmoraPages* Pages;
  owl::TGdiObject TextBitmap;
  owl::TGdiObject Palette;    // the image's colour table, for painting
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
  owl::TModule* Strings() const;
  // The operation dialog's text: string stringId with the page's name.
  std::string OperationText(int stringId);
  void ImageChanged();
  void ReportNoMemory();
  template <class TDialog> void ReduceDepth(int stringId);

  HWND ViewHandle() const;
  // The image pixel under a client point (not clamped), and the outline in client coordinates.
  void ImagePointAt(const owl::TPoint& point, int& x, int& y) const;
  owl::TRect ClientOutline() const;
  int PenWidth() const;
  COLORREF DrawingColor() const;
  owl::TPoint ImageToClient(int x, int y) const;
  // The text's extent with the overhang of its last character.
  SIZE MeasureText(HDC dc, const char* text) const;
  // A selection in order that lies on the image: copy and crop take nothing else.
  bool SelectionOnImage() const;
  // Where the pointer lies relative to the selection; sets the cursor for it.
  void SetHoverState(int state);
  owl::TSize ViewClientSize() const;
  void DoViewChange();
  void DoToolChange();
  // The view's cursor for the tool and view, shown at once when the pointer is over it.
  void UpdateCursor();
  void ReleaseReducedCopy();
  void ZoomAtPoint(const owl::TPoint& point, bool zoomIn);
};
