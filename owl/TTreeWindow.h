// The system's tree-view control as a child window object.
#pragma once
#include "owl/TWindow.h"

namespace owl {

class TTreeWindow : public TWindow {
public:
  TTreeWindow(TWindow* parent, int id, int x, int y, int w, int h, DWORD style = 0,
              TModule* module = nullptr);

  const char* GetClassName() override { return WC_TREEVIEWA; }

  // Deleting TVI_ROOT removes every item of the tree; true when the control reports success.
  bool DeleteAllItems() { return SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)) != 0; }
  HTREEITEM InsertItem(TVINSERTSTRUCTA& is)
  { return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&is))); }
  bool ExpandItem(HTREEITEM item, UINT how = TVE_EXPAND)
  { return SendMessage(TVM_EXPAND, how, reinterpret_cast<LPARAM>(item)) != 0; }
  bool SelectItem(HTREEITEM item, UINT how = TVGN_CARET)
  { return SendMessage(TVM_SELECTITEM, how, reinterpret_cast<LPARAM>(item)) != 0; }
  // A null start item suffices here, since TVGN_CARET and TVGN_ROOT do not depend on one.
  HTREEITEM GetSelection() const { return GetNextItem(nullptr, TVGN_CARET); }
  HTREEITEM GetRoot() const { return GetNextItem(nullptr, TVGN_ROOT); }
  // how names the relation to item (next, child, parent and so on); the result is null when no
  // such item exists.
  HTREEITEM GetNextItem(HTREEITEM item, UINT how) const
  { return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item))); }
  int GetCount() const { return static_cast<int>(SendMessage(TVM_GETCOUNT)); }
  // The caller fills info.pt in client coordinates; the control fills the flags and returns the
  // item under that point, or null.
  HTREEITEM HitTest(TVHITTESTINFO& info) const
  { return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info))); }
  // Returns the image list of that kind that it replaces, or null when there was none.
  HIMAGELIST SetImageList(HIMAGELIST list, int which = TVSIL_NORMAL)
  { return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(list))); }
  // The caller owns the returned image list and destroys it once the drag ends.
  HIMAGELIST CreateDragImage(HTREEITEM item)
  { return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item))); }
  // The item's rectangle; textOnly gives the rectangle of its label.
  bool GetItemRect(HTREEITEM item, TRect& rect, bool textOnly) const;
  // The label of an item.
  std::string GetItemText(HTREEITEM item) const;
  // Paints any invalid part now instead of waiting for WM_PAINT.
  void Update() const { ::UpdateWindow(HWindow); }
};

} // namespace owl
