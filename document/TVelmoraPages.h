// The pages of one document and the one window that shows them: keeps the
// pages in a vector, marks one as current, and hands that page the window's
// paint, size, mouse and timer messages and most page commands. Orders are
// 0-based and contiguous; numbers (the tree's labels) change only when the
// document renumbers its pages.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <vector>
#include "owl/TWindow.h"

class TMyScroller;
class TTrace;
class TVelmoraPage;

class TVelmoraPages : public owl::TWindow {
public:
  // documentName: the owning document's name field, read when page file
  // names are made unique; it must outlive the collection.
  TVelmoraPages(owl::TWindow* parent, const char* documentName);
  ~TVelmoraPages() override;

  void Paint(HDC dc, bool erase, owl::TRect& rect) override;
  const char* GetClassName() override { return "Orvenwick.Velmora.Child"; }
  void GetWindowClass(WNDCLASSA& wc) override;
  void SetupWindow() override;

  // The collection owns page from now on; false (and the caller keeps the
  // page) only when the collection is full.
  bool AddPage(TVelmoraPage* page);
  // Deletes the page of that order and closes the gap; false when none has it.
  bool DeletePage(int order);
  int GetPageCount() const { return static_cast<int>(Pages.size()); }
  TVelmoraPage* GetPage(int index) const;
  TVelmoraPage* GetPageByOrder(int order) const;
  TVelmoraPage* GetPageByHTreeItem(HTREEITEM item) const;
  TVelmoraPage* GetCurrentPage() const { return CurrentPage; }
  void SetClientWindow(TVelmoraPage* page);
  // A page changed, or the pages reordered, renumbered or deleted, since
  // the document's file was read or written.
  bool Changed() const;
  // The pages are no longer laid out as in the document's file.
  void MarkRearranged() { Rearranged = true; }
  // The document's file was written as the pages stand.
  void MarkSaved();
  int GetDPI() const;
  // Makes name unique among the pages and the document; the page keeps it.
  void SetPageFileName(TVelmoraPage* page, const char* name);
  // base (MAX_PATH characters) + "." + extension, made unique by "_n" parts.
  void SuggestFileName(TVelmoraPage* page, char* base, const char* extension);

  void SetTool(int tool);
  void SetDrawTool(int drawTool);
  void SetView(int view);
  void DoZoom(int divisor);
  int GetView() const;
  int GetTool() const;
  bool CanUndo() const;
  // The current page's newest undo step put back.
  void CmUndo();
  void UpdateZoomMenu();
  // Whether the current page can take a command whose enabler asks here
  // (black and white, gray, copy, crop, the rotations, zoom in and out);
  // false for any other command and without a current page.
  bool GetCommandState(int command) const;
  void DoGeneralCommand(int command);

  TMyScroller* GetScroller() const { return Scroller; }

  void EvPaint();
  bool EvEraseBkgnd(HDC dc);
  void EvSize(UINT sizeType, const owl::TSize& size);
  void EvLButtonDown(UINT modKeys, const owl::TPoint& point);
  void EvLButtonDblClk(UINT modKeys, const owl::TPoint& point);
  void EvRButtonDown(UINT modKeys, const owl::TPoint& point);
  void EvRButtonDblClk(UINT modKeys, const owl::TPoint& point);
  void EvLButtonUp(UINT modKeys, const owl::TPoint& point);
  void EvMouseMove(UINT modKeys, const owl::TPoint& point);
  void EvTimer(UINT id);
  // A menu, a box or another window took the mouse: the page's drag ends.
  void EvCancelMode();
  void EvCaptureChanged(HWND capture);
  void EvHScroll(UINT code, int thumbPos, HWND ctl);
  void EvVScroll(UINT code, int thumbPos, HWND ctl);
  // The cursor the current page's tool shows over the client area.
  void SetViewCursor(HCURSOR cursor) { ViewCursor = cursor; }
  HCURSOR GetViewCursor() const { return ViewCursor; }
  bool EvSetCursor(HWND window, UINT hitTest, UINT mouseMessage);

  // The mouse's presses, moves and releases hold the document while the
  // page's tool runs (a zoom, the text tool's question); those that come
  // meanwhile wait for it, in their order.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  DECLARE_RESPONSE_TABLE(TVelmoraPages);

private:
  void TakeFocusFromPress();

  std::vector<TVelmoraPage*> Pages;
  TMyScroller* Scroller;
  TVelmoraPage* CurrentPage = nullptr;
  UINT_PTR Timer = 0;
  HCURSOR ViewCursor = nullptr;
  bool Rearranged = false;
  const char* DocumentName;
  TTrace* Trace;
};
