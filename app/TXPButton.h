// The big buttons of the simple-mode panel: owner-drawn, a picture and a
// caption, lit while the mouse is over them; a click posts the button's
// command to its parent.
#pragma once
#include <string>
#include "owl/TButton.h"

namespace owl { class TCelArray; class TFont; }

class TXPButton : public owl::TButton {
public:
  // The control commandId of the parent dialog's template.
  TXPButton(owl::TWindow* parent, int commandId, const char* caption);
  ~TXPButton() override;

  void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) override;
  void SetupWindow() override;
  bool IdleAction(long idleCount) override;
  // The picture: bitmap id of the program, 0 none.
  void SetBitmap(int pictureId);
  void SetCaptionText(const char* caption);
  // Enables or disables the window and repaints it when that changes: the
  // window's own state is the button's.
  void EnableButton(bool enable);
  bool IsHot() const { return Hot; }
  bool IsPressed() const { return Pressed; }
  bool IsButtonEnabled() const;
  const std::string& GetCaption() const { return Caption; }
  HFONT GetCaptionFont() const;
  // Where the caption goes in the button's rectangle r (the picture is left of it).
  static owl::TRect CaptionRect(const owl::TRect& r);

  void EvMouseMove(UINT modKeys, const owl::TPoint& point);
  void EvLButtonDown(UINT modKeys, const owl::TPoint& point);
  void EvLButtonUp(UINT modKeys, const owl::TPoint& point);
  DECLARE_RESPONSE_TABLE(TXPButton);

private:
  owl::TFont* Font;            // owned
  std::string Caption;
  bool Hot = false;
  bool Pressed = false;
  owl::TCelArray* Cels = nullptr; // one cel over the picture, owned
  int CommandId;
  owl::TWindow* Target;
};
