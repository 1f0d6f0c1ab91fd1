// A window that places its children by constraints on their edges, relative
// to itself or to a sibling laid out before, each time it changes size.
#pragma once
#include <vector>
#include "owl/TWindow.h"

namespace owl {

enum TEdge { lmLeft, lmTop, lmRight, lmBottom };

// One edge: the named edge of the parent (RelWin null) or of a sibling, plus
// Offset; AsIs keeps the child's own extent (the edge follows the opposite one).
struct TEdgeConstraint {
  TWindow* RelWin = nullptr;
  TEdge OtherEdge = lmLeft;
  int Offset = 0;
  bool AsIs = false;

  void Set(TEdge otherEdge, TWindow* relWin = nullptr, int offset = 0)
  { OtherEdge = otherEdge; RelWin = relWin; Offset = offset; AsIs = false; }
  void SetAsIs() { AsIs = true; }
};

struct TLayoutMetrics {
  TEdgeConstraint Left, Top, Right, Bottom;
};

class TLayoutWindow : public TWindow {
public:
  TLayoutWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);

  // Constraints of a child; children are laid out in the order they were given.
  void SetChildLayoutMetrics(TWindow* child, const TLayoutMetrics& metrics);
  bool RemoveChildLayoutMetrics(TWindow* child);
  // Places every constrained child now.
  void Layout();

  void EvSize(UINT sizeType, const TSize& size);
  DECLARE_RESPONSE_TABLE(TLayoutWindow);

private:
  struct TEntry {
    TWindow* Child;
    TLayoutMetrics Metrics;
    TRect Placed;
  };
  int EdgeValue(const TEdgeConstraint& c, const TRect& parent) const;
  std::vector<TEntry> Entries;
};

} // namespace owl
