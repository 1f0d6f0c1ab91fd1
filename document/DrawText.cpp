/*
 * Reads the text tool's Draw settings, clamping the font size and cutting the face name, and shows
 * the text dialog. A function set through SetTextDialogFunction takes the dialogs library's place
 * while it is set. Otherwise a TDialogsLibrary is opened for each call, and a null entry from it
 * gives false.
 */
#include "document/DrawText.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include "base/SettingsStore.h"
#include "imagefile/TDialogsLibrary.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"
#include "owl/Handles.h"

namespace {

// Stays null until SetTextDialogFunction is called; passing null there brings the library's dialog
// back.
TTextDialogFunction TextDialog = nullptr;

// A style is on only for a stored 1, so any other number, such as 2, reads as off.
bool OnlyOne(const char* value)
{
  return ReadSettingInt("Draw", value, 0) == 1;
}

} // namespace

TDrawTextSettings ReadDrawTextSettings()
{
  TDrawTextSettings s;
  char name[256];
  ReadSettingString("Draw", "FontName", "Times New Roman", name, sizeof name);
  // A face name longer than GDI keeps is cut to its length.
  std::snprintf(s.FontName, sizeof s.FontName, "%.*s", static_cast<int>(sizeof s.FontName - 1), name);
  // A stored 0 becomes 1, and anything above MaxFontSize becomes MaxFontSize.
  s.FontSize = std::clamp(ReadSettingInt("Draw", "FontSize", 24), 1, MaxFontSize);
  s.Bold = OnlyOne("FontStyleBold");
  s.Italic = OnlyOne("FontStyleItalic");
  s.Underline = OnlyOne("FontStyleUnderline");
  s.Strikeout = OnlyOne("FontStyleStrikeout");
  char text[QV_DIALOGS_TEXT_CHARS + 1];
  ReadSettingString("Draw", "LastText", " ", text, sizeof text);
  s.Text = text;
  return s;
}

int ClampPenWidth(int width)
{
  return std::clamp(width, 1, MaxPenWidth);
}

void SetTextDialogFunction(TTextDialogFunction dialog)
{
  TextDialog = dialog;
}

bool AskForDrawText(HWND owner, owl::TModule* strings)
{
  if (TextDialog)
    return TextDialog(owner, strings);
  // The library says itself when it cannot be had.
  TDialogsLibrary library;
  QvDialogs* dialogs = library.Get();
  if (!dialogs)
    return false;
  const unsigned short ids[] = {IDS_DIALOG_OK,       IDS_DIALOG_CANCEL,   IDS_TEXT_CAPTION,   IDS_TEXT_FONT_GROUP,
                                IDS_TEXT_ENTER,      IDS_TEXT_PREVIEW,    IDS_TEXT_FONT_NAME, IDS_TEXT_FONT_SIZE,
                                IDS_TEXT_FONT_STYLE, IDS_TEXT_BOLD,       IDS_TEXT_ITALIC,    IDS_TEXT_UNDERLINE,
                                IDS_TEXT_STRIKEOUT,  IDS_TEXT_EXAMPLE};
  return dialogs->TextDialog(owner, strings ? strings->GetHandle() : nullptr, ids);
}
