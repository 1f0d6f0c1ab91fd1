// A one-line text bar along the bottom of a frame. A frame that tracks menu
// selection finds it by its id and shows the highlighted entry's hint in it
// until the menu closes; then the bar's own text comes back.
#pragma once
#include <string>
#include "owl/TGadgetWindow.h"

namespace owl {

class TTextGadget;

class TMessageBar : public TGadgetWindow {
public:
  enum { MessageGadgetId = 30000, BarId = 32040 };
  explicit TMessageBar(TWindow* parent, HFONT font = nullptr, TModule* module = nullptr);

  const char* GetClassName() override { return "OwlMessageBar"; }
  // The bar's own text, shown whenever no hint is.
  void SetText(const char* text);
  // What the bar shows now: the hint while there is one, else the text.
  const char* GetText() const;
  // A hint over the text; nullptr brings the text back.
  virtual void SetHintText(const char* hint);

private:
  TTextGadget* Message; // owned by the bar's gadget list
  std::string Text;
  bool Hinting = false;
};

} // namespace owl
