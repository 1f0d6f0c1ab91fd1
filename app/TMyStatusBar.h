// The main frame's status bar: the scan and print settings text and a size
// grip, no keyboard mode indicators.
#pragma once
#include "app/TMyMessageBar.h"

class TMyStatusBar : public TMyMessageBar {
public:
  enum { SizeGripId = 30007, SizeGripBit = 0x40 };
  TMyStatusBar(owl::TWindow* parent, owl::TGadget::TBorderStyle borderStyle, unsigned modeIndicators,
               owl::TFont* font = nullptr, owl::TModule* module = nullptr);
  ~TMyStatusBar() override;

  // Gadgets without a sibling go before the size grip.
  void Insert(owl::TGadget* gadget, owl::TGadget* sibling = nullptr) override;
  bool HasSizeGrip() const { return GadgetWithId(SizeGripId) != nullptr; }
  LRESULT EvNcHitTest(WPARAM, LPARAM point);
  LRESULT EvNcLButtonDown(WPARAM hitTest, LPARAM point);
  LRESULT EvFrameSize(WPARAM sizeType, LPARAM);
  DECLARE_RESPONSE_TABLE(TMyStatusBar);

private:
  void InsertSizeGrip();
  owl::TGadget::TBorderStyle BorderStyle;
  unsigned ModeIndicators;
  int NumTrailing = 0;
};
