// A one-line text bar laid out and painted as the class library's message
// bar, but not one: the frame puts no menu hints into it, so the text that
// the program sets stays while the user moves through the menus.
#pragma once
#include "owl/TGadgetWindow.h"
#include "owl/TMessageBar.h"

namespace owl { class TFont; }

class TMyMessageBar : public owl::TGadgetWindow {
public:
  // The ids of the class layer's message bar, where the frame looks for it.
  enum { MessageGadgetId = owl::TMessageBar::MessageGadgetId, BarId = owl::TMessageBar::BarId };
  // The bar owns the font.
  TMyMessageBar(owl::TWindow* parent, owl::TFont* font = nullptr, owl::TModule* module = nullptr);
  ~TMyMessageBar() override;

  const char* GetClassName() override { return "VelmoraMessageBar"; }
  void GetWindowClass(WNDCLASSA& wc) override;
  void GetDesiredSize(owl::TSize& size) override;
  owl::TRect GetInnerRect() override;
  void PaintGadgets(HDC dc, bool erase, owl::TRect& rect) override;
  // The text of the message gadget.
  void SetText(const char* text);
  const char* GetText() const;

protected:
  bool HighlightLine;
  owl::TFont* OwnFont; // owned
};
