// The flat tool button of the tool bars: no border until the mouse is over
// it or it is down, a colour swatch in place of its glyph (the drawing
// colour), or a drop-down menu in place of its command.
#pragma once
#include <string>
#include "owl/TGadgetWindow.h"

namespace owl { class TCelArray; class TPopupMenu; }

class QFButtonGadget : public owl::TGadget {
public:
  enum TType { Command = 0, Exclusive = 1, NonExclusive = 2, SemiExclusive = 3 };
  enum TState { Up = 0, Down = 1, Indeterminate = 2 };

  // sharedGlyph: glyph is an index in the gadget window's shared cel array,
  // else the bitmap resource of the program.
  QFButtonGadget(int glyph, int commandId, TType type = Command, bool enabled = false,
                 TState state = Up, bool sharedGlyph = false);
  ~QFButtonGadget() override;

  void GetDesiredSize(owl::TSize& size) override;
  int GetDesiredWidth() const override;
  void SetBounds(const owl::TRect& bounds) override;
  void CommandEnable() override;
  void SysColorChange() override {}
  void Paint(HDC dc) override;
  virtual void PaintBorder(HDC dc);
  void MouseEnter(UINT modKeys, const owl::TPoint& point) override;
  void MouseMove(UINT modKeys, const owl::TPoint& point) override;
  void MouseLeave(UINT modKeys, const owl::TPoint& point) override;
  void LButtonDown(UINT modKeys, const owl::TPoint& point) override;
  void LButtonUp(UINT modKeys, const owl::TPoint& point) override;
  // A DIB of the glyph resource with the button colours of the system; null
  // for a shared glyph.
  virtual HBITMAP GetGlyphDib();
  virtual void ReleaseGlyphDib(HBITMAP glyph);
  virtual void BuildCelArray();
  virtual void BeginPressed();
  virtual void CancelPressed();
  void Activate() override;

  TType GetButtonType() const { return static_cast<TType>(TypeState >> 4); }
  TState GetButtonState() const { return static_cast<TState>(TypeState & 0x0F); }
  void SetButtonState(TState state);
  void SelectExclusive();
  bool IsPressed() const { return Pressed; }
  bool IsHot() const { return Hot; }
  void RememberColor() { SavedColor = SwatchColor; }
  void RestoreColor();
  // The drop-down menu: a copy of menu, whose commands go to target.
  void AttachPopupMenu(HMENU menu, owl::TWindow* target);
  owl::TPopupMenu* GetPopupMenu() const { return PopupMenu; }

  bool SwatchMode = false;
  COLORREF SwatchColor = RGB(255, 255, 255);
  COLORREF SavedColor = 0;

private:
  void StoreState(TState state) { TypeState = static_cast<unsigned char>((TypeState & 0xF0) | state); }
  owl::TCelArray* CelsInUse() const;

  int Glyph;
  owl::TCelArray* CelArray = nullptr; // own glyph, owned
  owl::TPoint BitmapOrigin;
  unsigned char TypeState;
  unsigned char ShadowStyle = 2;
  bool Pressed = false;
  bool SharedGlyph;
  int GlyphIndex = -1;
  bool Hot = false;
  owl::TPopupMenu* PopupMenu = nullptr; // owned
  owl::TWindow* PopupTarget = nullptr;
};
