/*
 * A tree-view child window built from a position, a size and an id, with helpers that read an
 * item's rectangle and text through tree-view messages.
 */
#include "owl/TTreeWindow.h"

namespace owl {

TTreeWindow::TTreeWindow(TWindow* parent, int id, int x, int y, int w, int h, DWORD style,
                         TModule* module)
  : TWindow(parent, nullptr, module)
{
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | style;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  Attr.Id = static_cast<UINT_PTR>(id);
}

bool TTreeWindow::GetItemRect(HTREEITEM item, TRect& rect, bool textOnly) const
{
  // The item goes in through the rectangle itself.
  *reinterpret_cast<HTREEITEM*>(&rect) = item;
  // textOnly asks for the rectangle of the label alone instead of the whole row.
  return SendMessage(TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)) != 0;
}

std::string TTreeWindow::GetItemText(HTREEITEM item) const
{
  char text[300] = "";
  TVITEMA tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  // Text longer than the 300-byte buffer comes back cut to fit.
  tv.cchTextMax = sizeof text;
  if (!SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)))
    return std::string();
  return text;
}

} // namespace owl
