// What a dockable bar sits in: an edge of the frame or a floating frame.
#pragma once
#include "owl/TDecoratedMDIFrame.h"

namespace owl {

class TDockableControlBar;
class THarbor;

class TDockingSlip {
public:
  virtual ~TDockingSlip() = default;
  virtual TAbsLocation GetLocation() const = 0;
  // where: a screen point for the bar's top left, or none (the default place).
  virtual void DockableInsert(TDockableControlBar& bar, const TPoint* where) = 0;
  virtual void DockableRemoved(TDockableControlBar& bar) = 0;
  // The bar's size changed.
  virtual void DockableResized(TDockableControlBar& bar) = 0;
  virtual TWindow& GetSlipWindow() = 0;
};

} // namespace owl
