// A gadget bar that lives in a docking harbour: docked along an edge of the
// frame or floating in a frame of its own. Dragging it by an empty spot (its
// grip) floats it where it is dropped, or docks it at the edge it is dropped on.
#pragma once
#include "owl/TDecoratedMDIFrame.h"
#include "owl/TGadgetWindow.h"

namespace owl {

class TDockingSlip;
class THarbor;

class TDockableControlBar : public TGadgetWindow {
public:
  explicit TDockableControlBar(TWindow* parent, TDirection direction = Horizontal, HFONT font = nullptr,
                               TModule* module = nullptr);

  const char* GetClassName() override { return "OwlDockableControlBar"; }
  void GetWindowClass(WNDCLASSA& wc) override;
  TDockingSlip* GetSlip() const { return Slip; }
  void SetSlip(TDockingSlip* slip) { Slip = slip; }
  void SetHarbor(THarbor* harbor) { Harbor = harbor; }
  THarbor* GetHarbor() const { return Harbor; }
  int GetDockOffset() const { return DockOffset; }
  void SetDockOffset(int offset) { DockOffset = offset; }
  // The class library's dockable layout: gadgets placed for the location.
  void Layout(TAbsLocation location, const TSize& size);
  // The slip's location; alNone while floating or in none.
  TAbsLocation GetLocation() const;

  void SetupWindow() override;
  void LayoutGadgets() override;
  void Insert(TGadget* gadget, TGadget* sibling = nullptr) override;
  void Paint(HDC dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  DECLARE_RESPONSE_TABLE(TDockableControlBar);

private:
  void DropAt(const TPoint& screen);

  TDockingSlip* Slip = nullptr;
  THarbor* Harbor = nullptr;
  int DockOffset = 0;
  bool Dragging = false;
  bool Moved = false;
  TPoint DragStart;
  bool Laying = false;
  TSize LastWanted; // the size last reported to the slip
};

} // namespace owl
