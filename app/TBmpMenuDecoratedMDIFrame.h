// The decorated MDI frame that carries the program's menu options.
#pragma once
#include "owl/TDecoratedMDIFrame.h"

class TBmpMenuDecoratedMDIFrame : public owl::TDecoratedMDIFrame {
public:
  TBmpMenuDecoratedMDIFrame(const char* title, UINT menuResId, owl::TMDIClient& client,
                            bool trackMenuSelection, owl::TModule* module = nullptr)
    : owl::TDecoratedMDIFrame(title, menuResId, client, trackMenuSelection, module) {}

  void SetEdgeLine(bool on) { EdgeLine = on; }
  void SetRaisedStyle(bool on) { RaisedStyle = on; }
  bool GetEdgeLine() const { return EdgeLine; }
  bool GetRaisedStyle() const { return RaisedStyle; }

private:
  bool EdgeLine = true;
  bool RaisedStyle = true;
};
