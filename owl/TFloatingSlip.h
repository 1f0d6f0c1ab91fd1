// The small frame of a bar that floats: a tool window owned by the main
// frame, as big as the bar, with the bar's title. Closing it hides the bar;
// dropping it at an edge of the frame docks the bar there. It is enabled
// and disabled with the frame (see TDecoratedMDIFrame::EvEnable).
#pragma once
#include "owl/TDockingSlip.h"
#include "owl/TWindow.h"

namespace owl {

class TFloatingSlip : public TWindow, public TDockingSlip {
public:
  // where: the screen position of the floating frame's top left.
  TFloatingSlip(TDecoratedMDIFrame& frame, THarbor& harbor, TDockableControlBar& bar, const TPoint& where);

  const char* GetClassName() override { return "OwlFloatingSlip"; }
  void GetWindowClass(WNDCLASSA& wc) override;
  TAbsLocation GetLocation() const override { return alNone; }
  void DockableInsert(TDockableControlBar& bar, const TPoint* where) override;
  void DockableRemoved(TDockableControlBar& bar) override;
  void DockableResized(TDockableControlBar& bar) override;
  TWindow& GetSlipWindow() override { return *this; }
  TDockableControlBar* GetBar() const { return Bar; }

  void SetupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  void FitToBar();
  // The edge of the frame the slip was dropped on; alNone when none.
  TAbsLocation DropEdge() const;

  TDecoratedMDIFrame& Frame;
  THarbor& Harbor;
  TDockableControlBar* Bar; // not owned
};

} // namespace owl
