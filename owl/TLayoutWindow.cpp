/*
 * Keeps a list of children with constraints on their edges and, on every size change other than a
 * minimize, places them in list order. Each edge resolves to an edge of the parent's client rect,
 * or of the rect already placed for a sibling, plus an offset. An AsIs edge follows the opposite
 * edge and keeps the child's current extent. The placed rects are stored, so that later entries
 * can refer to earlier ones.
 */
#include "owl/TLayoutWindow.h"
#include <algorithm>

namespace owl {

TLayoutWindow::TLayoutWindow(TWindow* parent, const char* title, TModule* module)
  : TWindow(parent, title, module)
{
  // Keeps the window's own painting off its children.
  Attr.Style |= WS_CLIPCHILDREN;
}

void TLayoutWindow::SetChildLayoutMetrics(TWindow* child, const TLayoutMetrics& metrics)
{
  // Setting metrics again for a child replaces them and keeps the child's place in the order.
  for (TEntry& e : Entries)
    if (e.Child == child) {
      e.Metrics = metrics;
      return;
    }
  Entries.push_back({child, metrics, TRect()});
}

bool TLayoutWindow::RemoveChildLayoutMetrics(TWindow* child)
{
  auto it = std::find_if(Entries.begin(), Entries.end(), [child](const TEntry& e) { return e.Child == child; });
  if (it == Entries.end())
    return false;
  Entries.erase(it);
  return true;
}

int TLayoutWindow::EdgeValue(const TEdgeConstraint& c, const TRect& parent) const
{
  TRect r = parent;
  // A sibling later in the list still holds its rect from the previous pass (empty before the
  // first); a RelWin that is not in the list falls back to the parent.
  if (c.RelWin)
    for (const TEntry& e : Entries)
      if (e.Child == c.RelWin) {
        r = e.Placed;
        break;
      }
  int v = 0;
  switch (c.OtherEdge) {
  case lmLeft: v = r.left; break;
  case lmTop: v = r.top; break;
  case lmRight: v = r.right; break;
  case lmBottom: v = r.bottom; break;
  }
  return v + c.Offset;
}

void TLayoutWindow::Layout()
{
  if (!HWindow)
    return;
  const TRect parent = GetClientRect();
  for (TEntry& e : Entries) {
    TRect own;
    // The current size comes from the window rect once the child exists, otherwise from Attr.W and
    // Attr.H.
    if (e.Child->GetHandle()) {
      own = e.Child->GetWindowRect();
    } else {
      own = TRect(0, 0, e.Child->Attr.W, e.Child->Attr.H);
    }
    const TLayoutMetrics& m = e.Metrics;
    TRect r;
    // With both edges AsIs the child is put at 0 with its own width: 80 wide gives 0 to 80.
    if (m.Left.AsIs && m.Right.AsIs) {
      r.left = 0;
      r.right = own.Width();
    } else if (m.Left.AsIs) {
      r.right = EdgeValue(m.Right, parent);
      r.left = r.right - own.Width();
    } else if (m.Right.AsIs) {
      r.left = EdgeValue(m.Left, parent);
      r.right = r.left + own.Width();
    } else {
      r.left = EdgeValue(m.Left, parent);
      r.right = EdgeValue(m.Right, parent);
    }
    if (m.Top.AsIs && m.Bottom.AsIs) {
      r.top = 0;
      r.bottom = own.Height();
    } else if (m.Top.AsIs) {
      r.bottom = EdgeValue(m.Bottom, parent);
      r.top = r.bottom - own.Height();
    } else if (m.Bottom.AsIs) {
      r.top = EdgeValue(m.Top, parent);
      r.bottom = r.top + own.Height();
    } else {
      r.top = EdgeValue(m.Top, parent);
      r.bottom = EdgeValue(m.Bottom, parent);
    }
    // Constraints that cross are clamped to an empty rect instead of a negative one.
    if (r.right < r.left)
      r.right = r.left;
    if (r.bottom < r.top)
      r.bottom = r.top;
    e.Placed = r;
    if (e.Child->GetHandle())
      e.Child->MoveWindow(r, true);
  }
}

void TLayoutWindow::EvSize(UINT sizeType, const TSize&)
{
  // The default handling runs first, and a minimize skips the layout.
  DefaultProcessing();
  if (sizeType != SIZE_MINIMIZED)
    Layout();
}

DEFINE_RESPONSE_TABLE1(TLayoutWindow, TWindow)
  EV_WM_SIZE,
END_RESPONSE_TABLE;

} // namespace owl
