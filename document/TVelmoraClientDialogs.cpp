// The pen width and drawing colour, chosen in the dialogs library's dialogs.
#include "document/TVelmoraClient.h"
#include "app/base/SettingsStore.h"
#include "document/TVelmoraPages.h"
#include "imagefile/TDialogsLibrary.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

void TVelmoraClient::CmChangePenSize()
{
  TDialogsLibrary library;
  QvDialogs* dialogs = library.Get();
  if (!dialogs)
    return;
  const int dpi = ActivePageView ? ActivePageView->GetDPI() : 75;
  const unsigned short ids[] = {IDS_DIALOG_OK, IDS_DIALOG_CANCEL, IDS_LINE_THICKNESS_CAPTION, IDS_LINE_THICKNESS_LABEL};
  if (dialogs->LineThicknessDialog(HWindow, dpi, LanguageModule ? LanguageModule->GetHandle() : nullptr, ids))
    PenWidth = ReadSettingInt("Draw", "LineThickness", 1);
}
