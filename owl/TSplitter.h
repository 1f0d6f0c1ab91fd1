// A window split into two panes side by side or one above the other, with a
// bar between them that the user drags. The panes are child windows of the
// splitter; removing a pane destroys its window but leaves its object to
// whoever made it.
#pragma once
#include <vector>
#include "owl/TWindow.h"

namespace owl {

enum TSplitDirection { psHorizontal, psVertical };

class TPaneSplitter : public TWindow {
public:
  TPaneSplitter(TWindow* parent, const char* title = nullptr, int splitterWidth = 0,
                TModule* module = nullptr);
  ~TPaneSplitter() override;

  // The first pane of an empty splitter.
  bool AddPane(TWindow* pane);
  // Splits target's place: newPane takes share (0..1) of it, right of target
  // (psVertical) or below it (psHorizontal).
  bool SplitPane(TWindow* target, TWindow* newPane, TSplitDirection direction, float share);
  // Destroys the pane's window and forgets it; the object is not deleted.
  bool RemovePane(TWindow* pane);
  void RemoveAllPanes();
  // Exchanges the places of the two panes.
  bool SwapPanes();
  int PaneCount() const { return static_cast<int>(Panes.size()); }
  TWindow* GetPane(int i) const { return i >= 0 && i < PaneCount() ? Panes[i] : nullptr; }
  // How near the bar may be dragged to an edge, in pixels.
  void SetSplitterCushion(int pixels) { Cushion = pixels; }
  int GetSplitterCushion() const { return Cushion; }
  // Pixels of the first pane along the split.
  int GetSplitPosition() const { return Position; }
  void SetSplitPosition(int pixels);

  void SetupWindow() override;
  // The panes' notifications belong to the splitter's parent.
  LRESULT EvNotify(UINT ctlId, NMHDR& hdr) override;
  LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
  void EvSize(UINT sizeType, const TSize& size);
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  bool EvSetCursor(HWND hWnd, UINT hitTest, UINT mouseMsg);

  DECLARE_RESPONSE_TABLE(TPaneSplitter);

private:
  void LayoutPanes();
  int Extent() const;
  std::vector<TWindow*> Panes;
  TSplitDirection Direction = psVertical;
  float Share = 0.5f; // of the first pane, until the user drags
  int Position = -1;
  int BarWidth;
  int Cushion = 0;
  bool Dragging = false;
};

} // namespace owl
