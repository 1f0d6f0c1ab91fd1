// The docking harbour of a decorated frame: a docking area along each edge
// (decorations of the frame) and a floating frame for each bar that floats.
// Bars move between them; a bar taken out is hidden, not destroyed.
#pragma once
#include "owl/TDecoratedMDIFrame.h"

namespace owl {

class TDockableControlBar;
class TDockingSlip;
class TEdgeSlip;

class THarbor {
public:
  // Inserts the four edge areas into the frame (call before the frame is made
  // or while it exists).
  explicit THarbor(TDecoratedMDIFrame& frame);
  ~THarbor() = default;
  THarbor(const THarbor&) = delete;
  THarbor& operator=(const THarbor&) = delete;

  // Docks the bar at the edge (or floats it for alNone) and shows it; where:
  // the screen position of its top left (of the floating frame for alNone),
  // none for the edge's default place.
  void Insert(TDockableControlBar& bar, TAbsLocation location, const TPoint* where = nullptr);
  // Takes the bar out of its area and hides it.
  void Remove(TDockableControlBar& bar);
  void Move(TDockableControlBar& bar, TAbsLocation location, const TPoint* where = nullptr)
  { Insert(bar, location, where); }

  TEdgeSlip* GetEdgeSlip(TAbsLocation location) const;
  TDecoratedMDIFrame& GetFrame() const { return Frame; }

private:
  void TakeOut(TDockableControlBar& bar);
  TDecoratedMDIFrame& Frame;
  TEdgeSlip* Edges[4]; // owned by the frame as its children
};

} // namespace owl
