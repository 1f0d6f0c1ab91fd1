/*
 * Builds settings pages that answer WM_HELP from their own topic table and paint owner-drawn
 * preview pictures from bitmaps in the program's module.
 */
#include "base/TSettingsPage.h"
#include "owl/DibResource.h"

TSettingsPage::TSettingsPage(owl::TPropertySheet* sheet, UINT templateId, owl::TModule* strings,
                             const TContextHelpTopic* topics, std::size_t topicCount)
  : owl::TPropertyPage(sheet, templateId, nullptr, strings), Strings(strings), HelpTopics(topics),
    HelpTopicCount(topicCount)
{
}

DEFINE_RESPONSE_TABLE1(TSettingsPage, owl::TPropertyPage)
  EV_MESSAGE(WM_HELP, EvHelp),
END_RESPONSE_TABLE;

LRESULT TSettingsPage::EvHelp(WPARAM, LPARAM lParam)
{
  // lParam carries the HELPINFO pointer; TRUE is returned whether or not a pop-up was shown.
  if (lParam)
    ShowContextHelp(*reinterpret_cast<const HELPINFO*>(lParam), Strings, HelpTopics, HelpTopicCount);
  return TRUE;
}

void TSettingsPage::DrawPicture(const DRAWITEMSTRUCT& item, UINT bitmapId, int x, int y)
{
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
  if (bitmapId)
    owl::DrawDibResource(item.hDC, ::GetModuleHandleA(nullptr), bitmapId, item.rcItem.left + x,
                         item.rcItem.top + y);
}
