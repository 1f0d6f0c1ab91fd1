// The main window; its window class is what a second instance looks for.
#pragma once
#include "base/AppMessages.h"
#include "widgets/TBmpMenuDecoratedMDIFrame.h"

class TMyDecoratedMDIFrame : public TBmpMenuDecoratedMDIFrame {
public:
  using TBmpMenuDecoratedMDIFrame::TBmpMenuDecoratedMDIFrame;
  const char* GetClassName() override { return VELMORA_MAIN_WINDOW_CLASS; }
};
