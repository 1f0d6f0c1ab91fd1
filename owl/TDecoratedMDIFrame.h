// An MDI frame that lays out decorations (bars) around its client.
#pragma once
#include "owl/TMDIFrame.h"

namespace owl {

class TDecoratedMDIFrame : public TMDIFrame {
public:
  TDecoratedMDIFrame(const char* title, UINT menuResId, TMDIClient& clientWnd,
                     bool trackMenuSelection = false, TModule* module = nullptr)
    : TMDIFrame(title, menuResId, clientWnd, module), TrackMenuSelection(trackMenuSelection) {}

  const char* GetClassName() override { return "OwlDecoratedMDIFrame"; }

protected:
  bool TrackMenuSelection;
};

} // namespace owl
