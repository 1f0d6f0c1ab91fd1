// The decorated MDI frame that owns the owner-drawn menu engine and routes
// the menu messages to it.
#pragma once
#include "owl/TDecoratedMDIFrame.h"

class TBmpMenu;

class TBmpMenuDecoratedMDIFrame : public owl::TDecoratedMDIFrame {
public:
  TBmpMenuDecoratedMDIFrame(const char* title, UINT menuResId, owl::TMDIClient& client,
                            bool trackMenuSelection, owl::TModule* module = nullptr);
  ~TBmpMenuDecoratedMDIFrame() override;

  bool SetMenu(HMENU menu) override;
  void SetupWindow() override;
  int GetHintText(UINT id, char* buffer, int size, int hintKind) const override;
  TBmpMenu* GetBmpMenu() const { return BmpMenu; }

  // Style switches of the engine.
  void SetEdgeLine(bool on);
  void SetRaisedStyle(bool on);

  LRESULT EvInitMenu(WPARAM menu, LPARAM);
  LRESULT EvDrawItem(WPARAM id, LPARAM info);
  LRESULT EvMeasureItem(WPARAM id, LPARAM info);
  LRESULT EvMenuChar(WPARAM charAndType, LPARAM menu);
  DECLARE_RESPONSE_TABLE(TBmpMenuDecoratedMDIFrame);

  // The owner-draw messages of any window: the menu's entries answered by
  // engine (drawing, measuring, mnemonics), and the drawing of owner-drawn
  // buttons; false when neither takes it and the window's own handling is
  // due (shared with the client, the children and the bars).
  static bool RouteOwnerDrawMessage(TBmpMenu* engine, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
  TBmpMenu* BmpMenu; // owned
};
