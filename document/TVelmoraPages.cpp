/*
 * A window that holds a document's pages and shows one of them, the current page, passing paint,
 * size, mouse, timer and scroll messages to it over one shared scroller. The vector owns the
 * pages. Order gives a page's place, and deleting a page closes the gap in the orders. Mouse
 * messages that arrive while the document is in use are held for later. Tool choices go to every
 * page, while view, zoom, undo and image commands go to the current page only. Each page's file
 * name is kept apart from the other pages' and the document's.
 */
#include "document/TVelmoraPages.h"
#include <cstdio>
#include <cstring>
#include <string>
#include "base/MessageBoxes.h"
#include "base/TTrace.h"
#include "document/PathParts.h"
#include "document/TDocumentUse.h"
#include "document/TMyScroller.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "image/TEnhDib.h"
#include "owl/Handles.h"
#include "owl/TDC.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"

namespace {

// Caps the page count, so that the size cast to int in AddPage stays within range.
const std::size_t MaxPages = 1073741823;
// The id of the repeating selection timer, set in SetupWindow and killed in the destructor.
const UINT_PTR SelectionTimer = 0;

// A name that no page may carry: shown once, and the page has no file name.
void ReportNameTooLong(TVelmoraPage* page)
{
  // The message is shown only when a language module exists; otherwise the name is dropped
  // silently.
  owl::TModule* strings = page && page->Client ? page->Client->GetLanguageModule() : nullptr;
  if (strings)
    ShowMessageByIdEx(nullptr, IDS_PAGE_NAME_TOO_LONG, strings, false);
}

} // namespace

DEFINE_RESPONSE_TABLE1(TVelmoraPages, owl::TWindow)
  EV_WM_PAINT,
  EV_WM_ERASEBKGND,
  EV_WM_SIZE,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_RBUTTONDOWN,
  OWL_MOUSE_ENTRY(WM_RBUTTONDBLCLK, EvRButtonDblClk),
  EV_WM_LBUTTONUP,
  EV_WM_MOUSEMOVE,
  EV_WM_TIMER,
  EV_WM_HSCROLL,
  EV_WM_VSCROLL,
  EV_WM_SETCURSOR,
  OWL_ENTRY(WM_CANCELMODE, ::owl::AnyId, ::owl::AnyId, self.EvCancelMode(); return 0;),
  OWL_ENTRY(WM_CAPTURECHANGED, ::owl::AnyId, ::owl::AnyId,
            self.EvCaptureChanged(reinterpret_cast<HWND>(i.LParam)); return 0;),
END_RESPONSE_TABLE;

// The scroller is created with this window and owned by it until the destructor deletes it.
TVelmoraPages::TVelmoraPages(owl::TWindow* parent, const char* documentName)
  : owl::TWindow(parent, nullptr), Scroller(nullptr), DocumentName(documentName),
    Trace(new TTrace("TVelmoraPages"))
{
  Attr.Style |= WS_HSCROLL | WS_VSCROLL | WS_CLIPSIBLINGS;
  Scroller = new TMyScroller(this);
}

// The timer can only be killed while the window exists. CurrentPage is cleared before the pages
// are deleted, so nothing reaches a deleted page.
TVelmoraPages::~TVelmoraPages()
{
  if (HWindow)
    KillTimer(SelectionTimer);
  CurrentPage = nullptr;
  for (TVelmoraPage* p : Pages)
    delete p;
  Pages.clear();
  delete Scroller;
  Scroller = nullptr;
  delete Trace;
}

// Only the listed mouse messages pass through the use check. While the document is in use they are
// held with HoldForLater and answered with 0. Otherwise a TDocumentUse for the document lives
// while the message is handled.
LRESULT TVelmoraPages::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  switch (msg) {
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
  case WM_LBUTTONUP:
  case WM_RBUTTONDOWN:
  case WM_RBUTTONDBLCLK:
  case WM_MOUSEMOVE:
    break;
  default:
    return owl::TWindow::WindowProc(msg, wParam, lParam);
  }
  TVelmoraDocument* document = TDocumentUse::DocumentOf(this);
  if (document && document->InUse()) {
    TVelmoraDocument::HoldForLater(HWindow, msg, wParam, lParam);
    return 0;
  }
  TDocumentUse use(document);
  return owl::TWindow::WindowProc(msg, wParam, lParam);
}

void TVelmoraPages::GetWindowClass(WNDCLASSA& wc)
{
  owl::TWindow::GetWindowClass(wc);
  // The page paints its whole area itself.
  wc.hbrBackground = nullptr;
  // The page centres a smaller image in the view, so any change of size needs the whole client
  // area repainted.
  wc.style |= CS_HREDRAW | CS_VREDRAW;
}

void TVelmoraPages::SetupWindow()
{
  owl::TWindow::SetupWindow();
  // Fires every 100 ms; EvTimer passes each tick to the current page, which moves its outline by
  // one step.
  Timer = SetTimer(SelectionTimer, 100);
}

bool TVelmoraPages::AddPage(TVelmoraPage* page)
{
  if (!page || Pages.size() >= MaxPages)
    return false;
  // Number and Order both start as the vector index; DeletePage later renumbers Order only. A new
  // page takes the current page's tool and drawing tool.
  page->Number = page->Order = static_cast<int>(Pages.size());
  if (CurrentPage) {
    page->SetTool(CurrentPage->GetTool());
    page->SetDrawTool(CurrentPage->GetDrawTool());
  }
  Pages.push_back(page);
  SetPageFileName(page, page->FileName);
  return true;
}

// Finds the page by Order, not by index. A drag on it is ended before it is deleted, and
// CurrentPage is left empty for the caller to set. Example: deleting order 1 from orders 0, 1, 2
// leaves 0, 1.
bool TVelmoraPages::DeletePage(int order)
{
  std::size_t index = Pages.size();
  for (std::size_t i = 0; i < Pages.size(); ++i)
    if (Pages[i]->Order == order) {
      index = i;
      break;
    }
  if (index == Pages.size())
    return false;
  TVelmoraPage* page = Pages[index];
  if (page == CurrentPage) {
    page->EndDrag();
    CurrentPage = nullptr;
  }
  Pages.erase(Pages.begin() + static_cast<std::ptrdiff_t>(index));
  delete page;
  for (TVelmoraPage* p : Pages)
    if (p->Order > order)
      --p->Order;
  // Marks the document changed even when no page is, so the removal is saved.
  Rearranged = true;
  return true;
}

// Looks up by position in the vector, which can differ from Order.
TVelmoraPage* TVelmoraPages::GetPage(int index) const
{
  return index >= 0 && index < GetPageCount() ? Pages[static_cast<std::size_t>(index)] : nullptr;
}

TVelmoraPage* TVelmoraPages::GetPageByOrder(int order) const
{
  for (TVelmoraPage* p : Pages)
    if (p->Order == order)
      return p;
  return nullptr;
}

TVelmoraPage* TVelmoraPages::GetPageByHTreeItem(HTREEITEM item) const
{
  if (!item)
    return nullptr;
  for (TVelmoraPage* p : Pages)
    if (p->TreeItem == item)
      return p;
  return nullptr;
}

// The new page takes the old page's zoom divisor, and SetupWindow then zooms it to that divisor.
void TVelmoraPages::SetClientWindow(TVelmoraPage* page)
{
  // A drag belongs to the page it started on.
  if (CurrentPage && CurrentPage != page)
    CurrentPage->EndDrag();
  if (CurrentPage && page)
    page->ZoomDivisor = CurrentPage->ZoomDivisor;
  CurrentPage = page;
  if (page)
    page->SetupWindow();
}

bool TVelmoraPages::Changed() const
{
  if (Rearranged)
    return true;
  for (TVelmoraPage* p : Pages)
    if (p->Changed)
      return true;
  return false;
}

void TVelmoraPages::MarkSaved()
{
  Rearranged = false;
  for (TVelmoraPage* p : Pages)
    p->Changed = false;
}

// Falls back to 75 when no page is shown.
int TVelmoraPages::GetDPI() const
{
  return CurrentPage ? CurrentPage->Dpi : 75;
}

// Makes the name a full path, splits off the extension and has SuggestFileName make it unique.
// Example: C:\scans\a.b\page.pcx gives base C:\scans\a.b\page and extension pcx. A file part with
// no dot after its first character gives the page no file name.
void TVelmoraPages::SetPageFileName(TVelmoraPage* page, const char* name)
{
  if (!page || !name || !*name)
    return;
  if (std::strlen(name) >= MAX_PATH) {
    ReportNameTooLong(page);
    return;
  }
  char full[MAX_PATH];
  const DWORD got = ::GetFullPathNameA(name, MAX_PATH, full, nullptr);
  if (got == 0 || got >= MAX_PATH) {
    ReportNameTooLong(page);
    return;
  }
  // The extension is looked for in the file part only: a folder may hold a dot.
  char* filePart = full + (FilePartOf(full) - full);
  char* dot = filePart[0] ? std::strrchr(filePart + 1, '.') : nullptr;
  if (!dot) {
    page->FileName[0] = '\0';
    return;
  }
  const std::string extension(dot + 1);
  *dot = '\0';
  SuggestFileName(page, full, extension.c_str());
  // A result that does not fit the page's buffer leaves the page with no name rather than a cut
  // one.
  if (std::strlen(full) >= sizeof page->FileName) {
    page->FileName[0] = '\0';
    return;
  }
  std::snprintf(page->FileName, sizeof page->FileName, "%s", full);
}

// Appends "_" and the page's Order plus one until no other page's file name and not the document
// name match. Example: for order 2, with scan.pcx taken, the result is scan_3.pcx, and if that is
// taken too, scan_3_3.pcx. The stem grows on every pass, so the length check ends the loop.
void TVelmoraPages::SuggestFileName(TVelmoraPage* page, char* base, const char* extension)
{
  if (!base || !*base || !extension || !*extension)
    return;
  std::string stem(base);
  std::string candidate = stem + "." + extension;
  for (;;) {
    if (candidate.size() >= MAX_PATH) {
      // No unique name fits: the page gets none rather than a cut one.
      ReportNameTooLong(page);
      base[0] = '\0';
      return;
    }
    const TVelmoraPage* clash = nullptr;
    for (TVelmoraPage* other : Pages) {
      if (other == page)
        continue;
      if (candidate == other->FileName || (DocumentName && candidate == DocumentName)) {
        clash = other;
        break;
      }
    }
    if (!clash)
      break;
    stem += "_" + std::to_string(page ? page->Order + 1 : 0);
    candidate = stem + "." + extension;
  }
  std::snprintf(base, MAX_PATH, "%s", candidate.c_str());
}

void TVelmoraPages::SetTool(int tool)
{
  // One drawing tool for the document's pages: the shown page takes the
  // bar's, and every other page the same, so that showing another page
  // keeps the bar as it is.
  if (tool == DrawingTool && CurrentPage) {
    CurrentPage->SetTool(tool);
    for (TVelmoraPage* p : Pages)
      if (p != CurrentPage) {
        // The shown page's drawing tool settings are copied onto each other page before SetTool,
        // so every page shows the same drawing tool.
        p->DrawTool = CurrentPage->DrawTool;
        p->ReturnDrawTool = CurrentPage->ReturnDrawTool;
        p->SetTool(tool);
      }
    return;
  }
  for (TVelmoraPage* p : Pages)
    p->SetTool(tool);
}

void TVelmoraPages::SetDrawTool(int drawTool)
{
  for (TVelmoraPage* p : Pages)
    p->SetDrawTool(drawTool);
}

void TVelmoraPages::SetView(int view)
{
  if (CurrentPage)
    CurrentPage->SetView(view);
}

void TVelmoraPages::DoZoom(int divisor)
{
  if (CurrentPage)
    CurrentPage->DoZoom(divisor);
}

int TVelmoraPages::GetView() const
{
  return CurrentPage ? CurrentPage->GetView() : -1;
}

int TVelmoraPages::GetTool() const
{
  return CurrentPage ? CurrentPage->GetTool() : -1;
}

bool TVelmoraPages::CanUndo() const
{
  return CurrentPage && CurrentPage->CanUndo();
}

void TVelmoraPages::CmUndo()
{
  if (CurrentPage)
    CurrentPage->CmUndo();
}

void TVelmoraPages::UpdateZoomMenu()
{
  if (CurrentPage)
    CurrentPage->SetZoomMenu(static_cast<int>(CurrentPage->ZoomDivisor));
}

// With no page or no image every command is off; the rotations are on whenever there is an image.
bool TVelmoraPages::GetCommandState(int command) const
{
  if (!CurrentPage || !CurrentPage->Dib)
    return false;
  switch (command) {
  case CM_BW_IMAGE: return CurrentPage->CanMakeBlackWhite();
  case CM_COPY_SELECTION:
  case CM_CROP_SELECTION: return CurrentPage->CanCopy();
  case CM_ROTATE_180:
  case CM_ROTATE_270:
  case CM_ROTATE_90: return true;
  case CM_GRAY_IMAGE: return CurrentPage->CanMakeGray();
  case CM_ZOOM_OUT: return CurrentPage->CanZoomOut();
  case CM_ZOOM_IN: return CurrentPage->CanZoomIn();
  default: return false;
  }
}

void TVelmoraPages::DoGeneralCommand(int command)
{
  if (!CurrentPage)
    return;
  switch (command) {
  case CM_ZOOM_FIT: CurrentPage->DoZoomFitWindow(); break;
  case CM_ZOOM_OUT: CurrentPage->DoZoomMin(); break;
  case CM_ZOOM_IN: CurrentPage->DoZoomPlus(); break;
  case CM_INVERT_IMAGE: CurrentPage->InvertImage(); break;
  case CM_FLIP_IMAGE: CurrentPage->FlipImage(); break;
  case CM_MIRROR_IMAGE: CurrentPage->HorFlipImage(); break;
  case CM_GRAY_IMAGE: CurrentPage->GrayImage(); break;
  case CM_BW_IMAGE: CurrentPage->BWImage(); break;
  case CM_ROTATE_90: CurrentPage->RotateImage(IDS_ROTATE_90_TITLE, 90.0f); break;
  case CM_ROTATE_180: CurrentPage->RotateImage(IDS_ROTATE_180_TITLE, 180.0f); break;
  case CM_ROTATE_270: CurrentPage->RotateImage(IDS_ROTATE_270_TITLE, 270.0f); break;
  case CM_FORCE_PAGE: CurrentPage->CmForcePage(); break;
  case CM_PICTURE_INFORMATION: CurrentPage->PictureInformation(); break;
  case CM_SELECT_ALL: CurrentPage->CmSelectAll(); break;
  case CM_COPY_SELECTION: CurrentPage->CmCopy(); break;
  case CM_CROP_SELECTION: CurrentPage->CmCropSelection(); break;
  default: break;
  }
}

// Shifts the DC origin and the update rectangle by the scroll position times the unit, so the page
// paints in view coordinates. With XPos 120 and unit 1, client x 0 is view x 120.
void TVelmoraPages::EvPaint()
{
  owl::TPaintDc paint(HWindow);
  const PAINTSTRUCT& ps = paint.Paint();
  HDC dc = paint.Get();
  // The pages draw in view coordinates: the client area moved by the scroll position.
  const long dx = Scroller ? Scroller->XPos * Scroller->XUnit : 0;
  const long dy = Scroller ? Scroller->YPos * Scroller->YUnit : 0;
  ::SetWindowOrgEx(dc, static_cast<int>(dx), static_cast<int>(dy), nullptr);
  owl::TRect rect(ps.rcPaint);
  rect = rect.OffsetBy(static_cast<int>(dx), static_cast<int>(dy));
  Paint(dc, ps.fErase != FALSE, rect);
}

void TVelmoraPages::Paint(HDC dc, bool erase, owl::TRect& rect)
{
  // Without a current page the whole update area is filled with the workspace colour.
  if (CurrentPage) {
    owl::TDC tdc(dc);
    CurrentPage->Paint(tdc, erase, rect);
    return;
  }
  ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_APPWORKSPACE));
}

bool TVelmoraPages::EvEraseBkgnd(HDC)
{
  // Returns true without erasing, so no background is drawn before the page paints over it.
  return CurrentPage ? CurrentPage->EvEraseBkgnd() : true;
}

void TVelmoraPages::EvSize(UINT sizeType, const owl::TSize& size)
{
  if (CurrentPage)
    CurrentPage->EvSize(sizeType, size);
  // Repaints without erasing, then sends WM_PARENTNOTIFY for the size change unless the window's
  // extended style turns that notification off.
  Invalidate(false);
  const LONG_PTR ex = ::GetWindowLongPtrA(HWindow, GWL_EXSTYLE);
  if (!(ex & WS_EX_NOPARENTNOTIFY) && GetParentH())
    ::SendMessageA(GetParentH(), WM_PARENTNOTIFY, WM_SIZE, reinterpret_cast<LPARAM>(HWindow));
  DefaultProcessing();
}

// A press of either button gives the keyboard to the document first, so
// that the page's tool acts in the active page view. The view sits in the
// document's splitter pane.
void TVelmoraPages::TakeFocusFromPress()
{
  // Walks up the parents to the first document window.
  for (owl::TWindow* w = GetParent(); w; w = w->GetParent())
    if (auto* document = dynamic_cast<TVelmoraDocument*>(w)) {
      document->TakeFocusFromPress();
      return;
    }
}

void TVelmoraPages::EvLButtonDown(UINT modKeys, const owl::TPoint& point)
{
  TakeFocusFromPress();
  if (CurrentPage)
    CurrentPage->EvLButtonDown(modKeys, point);
}

// The class asks for double clicks (the class library's style): the second
// press of one is a press like the first, for the zoom and the tools alike.
void TVelmoraPages::EvLButtonDblClk(UINT modKeys, const owl::TPoint& point)
{
  EvLButtonDown(modKeys, point);
}

void TVelmoraPages::EvRButtonDblClk(UINT modKeys, const owl::TPoint& point)
{
  EvRButtonDown(modKeys, point);
}

void TVelmoraPages::EvRButtonDown(UINT modKeys, const owl::TPoint& point)
{
  TakeFocusFromPress();
  if (CurrentPage)
    CurrentPage->EvRButtonDown(modKeys, point);
}

void TVelmoraPages::EvLButtonUp(UINT modKeys, const owl::TPoint& point)
{
  if (CurrentPage)
    CurrentPage->EvLButtonUp(modKeys, point);
}

void TVelmoraPages::EvMouseMove(UINT modKeys, const owl::TPoint& point)
{
  if (CurrentPage)
    CurrentPage->EvMouseMove(modKeys, point);
}

void TVelmoraPages::EvCancelMode()
{
  if (CurrentPage)
    CurrentPage->EndDrag();
  // The system's own: a capture held for anything else goes too.
  DefaultProcessing();
}

// Losing the capture to another window ends the current page's drag. DoLeftButtonUpSelectionTool
// clears Dragging first, so its own release does not reach EndDrag.
void TVelmoraPages::EvCaptureChanged(HWND capture)
{
  if (CurrentPage && capture != HWindow)
    CurrentPage->EndDrag();
}

// Each timer tick steps the shown page's selection outline.
void TVelmoraPages::EvTimer(UINT)
{
  if (CurrentPage)
    CurrentPage->EvTimer();
}

// Scrolling moves the shared scroller, whose position the pages read when they map points and
// paint.
void TVelmoraPages::EvHScroll(UINT code, int thumbPos, HWND)
{
  if (Scroller)
    Scroller->HScroll(code, thumbPos);
}

void TVelmoraPages::EvVScroll(UINT code, int thumbPos, HWND)
{
  if (Scroller)
    Scroller->VScroll(code, thumbPos);
}

bool TVelmoraPages::EvSetCursor(HWND window, UINT hitTest, UINT)
{
  // Uses the cursor that pages set through SetViewCursor, but only over the client area; elsewhere
  // the system default decides.
  if (window == HWindow && hitTest == HTCLIENT && ViewCursor) {
    ::SetCursor(ViewCursor);
    return true;
  }
  return DefaultProcessing() != 0;
}
