// The page tree of a document window. It never sees the loss of focus, so
// its selected page stays shown as selected with focus. Del deletes the
// selected page, as the tree's menu entry does.
#pragma once
#include "owl/TTreeWindow.h"

class TVelmoraTreeView : public owl::TTreeWindow {
public:
  TVelmoraTreeView(owl::TWindow* parent, int id, int x, int y, int w, int h, DWORD style)
    : owl::TTreeWindow(parent, id, x, y, w, h, style) {}
  void EvKillFocus(HWND) {}
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  DECLARE_RESPONSE_TABLE(TVelmoraTreeView);
};
