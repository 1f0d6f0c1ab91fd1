// A docking area along one edge of the frame: bars in rows (top, bottom) or
// columns (left, right), each at its offset along the edge.
#pragma once
#include <vector>
#include "owl/TDockingSlip.h"
#include "owl/TWindow.h"

namespace owl {

class TEdgeSlip : public TWindow, public TDockingSlip {
public:
  TEdgeSlip(TDecoratedMDIFrame& frame, TAbsLocation location);

  const char* GetClassName() override { return "OwlEdgeSlip"; }
  void GetWindowClass(WNDCLASSA& wc) override;
  TAbsLocation GetLocation() const override { return Location; }
  void DockableInsert(TDockableControlBar& bar, const TPoint* where) override;
  void DockableRemoved(TDockableControlBar& bar) override;
  void DockableResized(TDockableControlBar& bar) override;
  TWindow& GetSlipWindow() override { return *this; }
  const std::vector<TDockableControlBar*>& GetBars() const { return Bars; }

  // The room across the edge that the bars need for a length along it; also
  // places them when the slip has that length.
  int ComputeThickness(int length);
  void SetupWindow() override;
  void EvSize(UINT sizeType, const TSize& size);
  DECLARE_RESPONSE_TABLE(TEdgeSlip);

private:
  bool Across() const { return Location == alTop || Location == alBottom; }
  int Layout(int length, bool place);
  void Changed();

  TDecoratedMDIFrame& Frame;
  TAbsLocation Location;
  std::vector<TDockableControlBar*> Bars; // not owned; in their order along the edge
  bool Changing = false;
};

} // namespace owl
