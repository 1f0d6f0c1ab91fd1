// Base of the settings pages: a property page from a template of the
// language library, with context help for its controls and owner-drawn
// preview pictures from the program's own bitmaps.
#pragma once
#include <cstddef>
#include "base/ContextHelp.h"
#include "owl/TPropertyPage.h"

class TSettingsPage : public owl::TPropertyPage {
public:
  TSettingsPage(owl::TPropertySheet* sheet, UINT templateId, owl::TModule* strings,
                const TContextHelpTopic* topics, std::size_t topicCount);

  owl::TModule* GetStrings() const { return Strings; }

  DECLARE_RESPONSE_TABLE(TSettingsPage);

protected:
  LRESULT EvHelp(WPARAM, LPARAM lParam);
  // The item's square in the button-face colour with program bitmap
  // bitmapId at (x, y) over it (nothing but the colour when there is none).
  static void DrawPicture(const DRAWITEMSTRUCT& item, UINT bitmapId, int x = 0, int y = 0);

  owl::TModule* Strings; // the language library

private:
  const TContextHelpTopic* HelpTopics;
  std::size_t HelpTopicCount;
};
