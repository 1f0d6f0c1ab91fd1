/*
 * Creates one edge slip for each side of the frame and moves dockable bars between those slips and
 * floating frames. Insert first takes the bar out of whatever slip holds it, so a bar sits in at
 * most one slip at a time. An edge location hands the bar to that edge's slip; alNone wraps it in
 * a new floating slip, whose window is made only when the frame already has one.
 */
#include "owl/THarbor.h"
#include "owl/TApplication.h"
#include "owl/TDockableControlBar.h"
#include "owl/TEdgeSlip.h"
#include "owl/TFloatingSlip.h"

namespace owl {

THarbor::THarbor(TDecoratedMDIFrame& frame) : Frame(frame)
{
  // GetEdgeSlip looks an edge up at index location - 1, so this order must follow the enum's
  // values from alTop to alRight.
  const TAbsLocation order[4] = {alTop, alBottom, alLeft, alRight};
  for (int i = 0; i < 4; ++i) {
    Edges[i] = new TEdgeSlip(frame, order[i]);
    frame.Insert(*Edges[i], order[i]);
  }
}

TEdgeSlip* THarbor::GetEdgeSlip(TAbsLocation location) const
{
  // Any location outside alTop to alRight, alNone included, gives null.
  return location >= alTop && location <= alRight ? Edges[location - 1] : nullptr;
}

void THarbor::TakeOut(TDockableControlBar& bar)
{
  TDockingSlip* slip = bar.GetSlip();
  if (!slip)
    return;
  // The bar is detached before its slip is told, so the slip never sees a bar that still names it.
  bar.SetSlip(nullptr);
  slip->DockableRemoved(bar);
  if (auto* floating = dynamic_cast<TFloatingSlip*>(slip)) {
    // The floating frame goes; the bar's window must not go with it.
    if (bar.GetHandle()) {
      ::ShowWindow(bar.GetHandle(), SW_HIDE);
      ::SetParent(bar.GetHandle(), Frame.GetHandle());
    }
    // A floating frame that has a window deletes itself once destroyed; one never created is
    // deleted here.
    if (floating->GetHandle()) {
      floating->SetDeleteOnClose();
      floating->Destroy();
    } else {
      delete floating;
    }
  }
}

void THarbor::Insert(TDockableControlBar& bar, TAbsLocation location, const TPoint* where)
{
  TakeOut(bar);
  if (bar.GetHandle())
    ::ShowWindow(bar.GetHandle(), SW_SHOWNA);
  bar.Attr.Style |= WS_VISIBLE;
  if (location == alNone) {
    // With no position given, a floating bar starts 50 right of and 100 below the frame's top
    // left; for a frame at (200,100) that is (250,200).
    TPoint at = where ? *where : TPoint(0, 0);
    if (!where && Frame.GetHandle()) {
      const TRect f = Frame.GetWindowRect();
      at = TPoint(f.left + 50, f.top + 100);
    }
    auto* floating = new TFloatingSlip(Frame, *this, bar, at);
    bar.SetDirection(TGadgetWindow::Horizontal);
    if (Frame.GetHandle()) {
      floating->Create();
      floating->ShowWindow(SW_SHOWNA);
    }
    return;
  }
  if (TEdgeSlip* edge = GetEdgeSlip(location))
    edge->DockableInsert(bar, where);
}

void THarbor::Remove(TDockableControlBar& bar)
{
  TakeOut(bar);
  // WS_VISIBLE is cleared as well, so a bar whose window is created later starts hidden.
  bar.Attr.Style &= ~static_cast<DWORD>(WS_VISIBLE);
  if (bar.GetHandle())
    ::ShowWindow(bar.GetHandle(), SW_HIDE);
}

} // namespace owl
