// An MDI frame that lays out decorations (bars, docking areas) along its
// edges and gives the MDI client what they leave.
#pragma once
#include <vector>
#include "owl/TMDIFrame.h"

namespace owl {

class TMessageBar;

enum TAbsLocation { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4 };

class TDecoratedMDIFrame : public TMDIFrame {
public:
  TDecoratedMDIFrame(const char* title, UINT menuResId, TMDIClient& clientWnd,
                     bool trackMenuSelection = false, TModule* module = nullptr)
    : TMDIFrame(title, menuResId, clientWnd, module), TrackMenuSelection(trackMenuSelection) {}

  const char* GetClassName() override { return "OwlDecoratedMDIFrame"; }

  // The decoration lies along the edge, outside those inserted after it.
  void Insert(TWindow& decoration, TAbsLocation location);
  // Places the decorations and the client again (a decoration changed size).
  void LayoutDecorations();

  void SetupWindow() override;
  void EvSize(UINT sizeType, const TSize& size);
  // With menu tracking on, the highlighted entry's hint goes to the message bar.
  void EvMenuSelect(UINT item, UINT flags, HMENU menu);
  // The floating bars follow the frame: a modal dialog or box disables only
  // its owner, and the bars it owns would still send their commands.
  void EvEnable(bool enabled);
  DECLARE_RESPONSE_TABLE(TDecoratedMDIFrame);

protected:
  // The child with the message bar's id, when it is a message bar.
  TMessageBar* GetMessageBar() const;

  struct TDecoration {
    TWindow* Window;
    TAbsLocation Location;
  };
  std::vector<TDecoration> Decorations;
  bool TrackMenuSelection;
};

} // namespace owl
