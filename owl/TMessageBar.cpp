/*
 * Shows one text gadget that spans the bar: SetText keeps the bar's own text, and SetHintText lays
 * a hint over it until a null hint restores it.
 */
#include "owl/TMessageBar.h"

namespace owl {

TMessageBar::TMessageBar(TWindow* parent, HFONT font, TModule* module)
  : TGadgetWindow(parent, Horizontal, font, module),
    Message(new TTextGadget(MessageGadgetId, true, TTextGadget::Left, 10, ""))
{
  Attr.Id = BarId;
  Message->SetWideAsPossible(true);
  Insert(Message);
}

void TMessageBar::SetText(const char* text)
{
  Text = text ? text : "";
  // While a hint shows, new text is only stored.
  if (!Hinting)
    Message->SetText(Text.c_str());
}

const char* TMessageBar::GetText() const
{
  return Message->GetText();
}

void TMessageBar::SetHintText(const char* hint)
{
  Hinting = hint != nullptr;
  Message->SetText(Hinting ? hint : Text.c_str());
}

} // namespace owl
