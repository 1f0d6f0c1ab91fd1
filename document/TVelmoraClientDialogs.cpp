// The pen width and drawing colour, chosen in the dialogs library's dialogs.
#include "document/TVelmoraClient.h"
#include "base/SettingsStore.h"
#include "document/TDocumentUse.h"
#include "document/TVelmoraPages.h"
#include "imagefile/TDialogsLibrary.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

void TVelmoraClient::CmChangePenSize()
{
  // The dialog lets the document's close in: the close waits for it.
  TDocumentUse use(TDocumentUse::DocumentOf(ActivePageView));
  TDialogsLibrary library;
  QvDialogs* dialogs = library.Get();
  // Without the library's dialogs the command does nothing.
  if (!dialogs)
    return;
  // The dialog gets the active view's resolution, or 75 when there is no view.
  const int dpi = ActivePageView ? ActivePageView->GetDPI() : 75;
  const unsigned short ids[] = {IDS_DIALOG_OK, IDS_DIALOG_CANCEL, IDS_LINE_THICKNESS_CAPTION, IDS_LINE_THICKNESS_LABEL};
  // The dialog keeps its width in "Draw" LineThickness. Only on success is it read back, with a
  // default of 1.
  if (dialogs->LineThicknessDialog(HWindow, dpi, LanguageModule ? LanguageModule->GetHandle() : nullptr, ids))
    PenWidth = ReadSettingInt("Draw", "LineThickness", 1);
}

void TVelmoraClient::CmChangeColor()
{
  TDocumentUse use(TDocumentUse::DocumentOf(ActivePageView));
  TDialogsLibrary library;
  QvDialogs* dialogs = library.Get();
  if (!dialogs)
    return;
  // The dialog starts from the colour drawn with now.
  WriteSettingInt("Draw", "ColorRed", GetRValue(DrawingColor));
  WriteSettingInt("Draw", "ColorBlue", GetBValue(DrawingColor));
  WriteSettingInt("Draw", "ColorGreen", GetGValue(DrawingColor));
  const unsigned short ids[] = {IDS_DIALOG_OK, IDS_DIALOG_CANCEL, IDS_COLOR_CAPTION, IDS_COLOR_SELECTED_GROUP,
                                IDS_COLOR_RED, IDS_COLOR_BLUE, IDS_COLOR_GREEN};
  // Cancel leaves the drawing colour as it was.
  if (!dialogs->ColorDialog(HWindow, LanguageModule ? LanguageModule->GetHandle() : nullptr, ids))
    return;
  // Masked to 0..255 as in SetupWindow, with white as the default.
  const int blue = ReadSettingInt("Draw", "ColorBlue", 255) & 0xFF;
  const int green = ReadSettingInt("Draw", "ColorGreen", 255) & 0xFF;
  const int red = ReadSettingInt("Draw", "ColorRed", 255) & 0xFF;
  // This also drops any colour the pipette was only showing.
  SetDrawingColor(RGB(red, green, blue));
}
