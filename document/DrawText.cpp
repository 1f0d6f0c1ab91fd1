#include "document/DrawText.h"
#include <algorithm>
#include <cstdio>
#include <string>
#include "app/base/SettingsStore.h"
#include "owl/Handles.h"

namespace {

TTextDialogFunction TextDialog = nullptr;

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
  s.FontSize = std::clamp(ReadSettingInt("Draw", "FontSize", 24), 1, MaxFontSize);
  s.Bold = OnlyOne("FontStyleBold");
  s.Italic = OnlyOne("FontStyleItalic");
  s.Underline = OnlyOne("FontStyleUnderline");
  s.Strikeout = OnlyOne("FontStyleStrikeout");
  ReadSettingString("Draw", "LastText", " ", s.Text, sizeof s.Text);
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
  // The dialogs library lives beside the program.
  char folder[MAX_PATH] = "";
  GetProgramFolder(folder);
  const std::string file = std::string(folder) + "qv_dialogs.dll";
  owl::TFileHandle exists(::CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!exists)
    ::MessageBoxA(nullptr, "Can't load qv_dialogs.dll", "Error", MB_OK);
  return false;
}
