/*
 * Lays out one or two child panes in the client area, side by side or one above the other, with a
 * gap of BarWidth pixels between them. Share, the first pane's fraction of the extent, drives
 * every layout. LayoutPanes turns Share into Position, and SetSplitPosition, including during a
 * drag, turns pixels back into Share. Mouse capture lasts from button-down to button-up, and
 * notifications and control commands are passed on to the parent.
 */
#include "owl/TSplitter.h"
#include <algorithm>

namespace owl {

TPaneSplitter::TPaneSplitter(TWindow* parent, const char* title, int splitterWidth, TModule* module)
  : TWindow(parent, title, module), BarWidth(splitterWidth > 0 ? splitterWidth : 4)
{
  Attr.Style |= WS_CLIPCHILDREN;
}

TPaneSplitter::~TPaneSplitter()
{
  // Pane objects belong to their makers.
  for (TWindow* p : Panes)
    p->SetParent(nullptr);
  Panes.clear();
}

bool TPaneSplitter::AddPane(TWindow* pane)
{
  // Takes only the first pane: a splitter that already holds one refuses, and SplitPane adds the
  // second.
  if (!pane || !Panes.empty())
    return false;
  pane->SetParent(this);
  pane->Attr.Style |= WS_CHILD | WS_VISIBLE;
  Panes.push_back(pane);
  if (HWindow && !pane->GetHandle())
    pane->Create();
  LayoutPanes();
  return true;
}

bool TPaneSplitter::SplitPane(TWindow* target, TWindow* newPane, TSplitDirection direction, float share)
{
  if (!newPane || Panes.size() != 1 || Panes[0] != target)
    return false;
  Direction = direction;
  // Share belongs to the first pane, so newPane's share is inverted: share 0.3 gives Share 0.7.
  // Position stays -1 until LayoutPanes computes it.
  Share = std::clamp(1.0f - share, 0.0f, 1.0f);
  Position = -1;
  newPane->SetParent(this);
  newPane->Attr.Style |= WS_CHILD | WS_VISIBLE;
  Panes.push_back(newPane);
  if (HWindow && !newPane->GetHandle())
    newPane->Create();
  LayoutPanes();
  return true;
}

bool TPaneSplitter::RemovePane(TWindow* pane)
{
  auto it = std::find(Panes.begin(), Panes.end(), pane);
  if (it == Panes.end())
    return false;
  Panes.erase(it);
  if (pane->GetHandle())
    pane->Destroy();
  pane->SetParent(nullptr);
  // With one pane left, LayoutPanes gives it the whole client area.
  Position = -1;
  Share = 0.5f;
  LayoutPanes();
  return true;
}

void TPaneSplitter::RemoveAllPanes()
{
  while (!Panes.empty())
    RemovePane(Panes.back());
}

bool TPaneSplitter::SwapPanes()
{
  if (Panes.size() != 2)
    return false;
  std::swap(Panes[0], Panes[1]);
  const int extent = Extent();
  // The bar keeps its distance from the opposite edge: with extent 400 and bar 4, Position 100
  // becomes 296.
  if (Position >= 0 && extent > 0)
    Position = std::max(0, extent - BarWidth - Position);
  Share = 1.0f - Share;
  LayoutPanes();
  return true;
}

int TPaneSplitter::Extent() const
{
  if (!HWindow)
    return 0;
  TRect r = GetClientRect();
  return Direction == psVertical ? r.Width() : r.Height();
}

void TPaneSplitter::SetSplitPosition(int pixels)
{
  const int extent = Extent();
  // The upper bound never falls below Cushion, so a client narrower than the bar plus two cushions
  // still gives std::clamp a valid range.
  const int high = std::max(Cushion, extent - BarWidth - Cushion);
  Position = std::clamp(pixels, Cushion, high);
  // Share follows the pixel position, so later resizes keep the same proportion: 150 of 600 gives
  // 0.25.
  if (extent > 0)
    Share = static_cast<float>(Position) / static_cast<float>(extent);
  LayoutPanes();
}

void TPaneSplitter::LayoutPanes()
{
  if (!HWindow)
    return;
  const TRect r = GetClientRect();
  if (Panes.size() == 1) {
    if (Panes[0]->GetHandle())
      Panes[0]->MoveWindow(r, true);
    return;
  }
  if (Panes.size() != 2)
    return;
  const int extent = Extent();
  int pos = static_cast<int>(static_cast<float>(extent) * Share);
  // Keeps the bar inside the client area. When the extent is smaller than BarWidth, pos becomes 0.
  pos = std::max(0, std::min(pos, extent - BarWidth));
  Position = pos;
  TRect first = r, second = r;
  if (Direction == psVertical) {
    first.right = pos;
    second.left = pos + BarWidth;
  } else {
    first.bottom = pos;
    second.top = pos + BarWidth;
  }
  if (Panes[0]->GetHandle())
    Panes[0]->MoveWindow(first, true);
  if (Panes[1]->GetHandle())
    Panes[1]->MoveWindow(second, true);
}

void TPaneSplitter::SetupWindow()
{
  TWindow::SetupWindow();
  LayoutPanes();
}

LRESULT TPaneSplitter::EvNotify(UINT ctlId, NMHDR& hdr)
{
  if (Parent && Parent->GetHandle())
    return ::SendMessageA(Parent->GetHandle(), WM_NOTIFY, ctlId, reinterpret_cast<LPARAM>(&hdr));
  return TWindow::EvNotify(ctlId, hdr);
}

LRESULT TPaneSplitter::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
  if (hWndCtl && Parent && Parent->GetHandle())
    return ::SendMessageA(Parent->GetHandle(), WM_COMMAND, MAKEWPARAM(id, notifyCode),
                          reinterpret_cast<LPARAM>(hWndCtl));
  return TWindow::EvCommand(id, hWndCtl, notifyCode);
}

void TPaneSplitter::EvSize(UINT sizeType, const TSize&)
{
  // Default processing runs first, then the layout for the new client size. A minimized window
  // keeps its old layout.
  DefaultProcessing();
  if (sizeType != SIZE_MINIMIZED)
    LayoutPanes();
}

void TPaneSplitter::EvLButtonDown(UINT, const TPoint&)
{
  if (Panes.size() != 2)
    return;
  Dragging = true;
  ::SetCapture(HWindow);
}

void TPaneSplitter::EvMouseMove(UINT, const TPoint& point)
{
  if (!Dragging)
    return;
  // Takes the pointer's coordinate less half the bar, so the bar centres on the pointer.
  SetSplitPosition((Direction == psVertical ? point.x : point.y) - BarWidth / 2);
}

void TPaneSplitter::EvLButtonUp(UINT, const TPoint&)
{
  if (!Dragging)
    return;
  Dragging = false;
  ::ReleaseCapture();
}

bool TPaneSplitter::EvSetCursor(HWND hWnd, UINT hitTest, UINT)
{
  if (hWnd == HWindow && hitTest == HTCLIENT && Panes.size() == 2) {
    ::SetCursor(::LoadCursorA(nullptr, Direction == psVertical ? IDC_SIZEWE : IDC_SIZENS));
    return true;
  }
  return DefaultProcessing() != 0;
}

DEFINE_RESPONSE_TABLE1(TPaneSplitter, TWindow)
  EV_WM_SIZE,
  EV_WM_LBUTTONDOWN,
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONUP,
  EV_WM_SETCURSOR,
END_RESPONSE_TABLE;

} // namespace owl
