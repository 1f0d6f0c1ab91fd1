#include "imagefile/TMessageBoxReporter.h"
#include "base/TextFormat.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"
#include <cstdio>
#include <string>

void TMessageBoxReporter::FileMessage(UINT stringId, const char* fileName)
{
  FileFailure(stringId, fileName, nullptr);
}

void TMessageBoxReporter::FileFailure(UINT stringId, const char* fileName, const char* libraryText)
{
  char caption[25] = "";
  char format[250] = "";
  if (Strings) {
    Strings->LoadString(IDS_MESSAGE_CAPTION, caption, sizeof caption);
    Strings->LoadString(stringId, format, sizeof format);
  }
  char text[250 + MAX_PATH];
  // The language string is the format, used as one only when it asks for
  // just the file's name; otherwise (or missing) the file is still named.
  if (FormatTakes(format, "s"))
    std::snprintf(text, sizeof text, format, fileName);
  else if (format[0])
    std::snprintf(text, sizeof text, "%s %s", format, fileName);
  else
    std::snprintf(text, sizeof text, "%s", fileName);
  std::string shown = text;
  if (libraryText && *libraryText)
    shown += std::string("\n\n") + libraryText;
  ::MessageBoxExA(nullptr, shown.c_str(), caption, MB_OK, LANG_NEUTRAL);
}

void TMessageBoxReporter::IdMessage(UINT stringId)
{
  if (ShowById)
    ShowById(nullptr, static_cast<int>(stringId), Strings, false);
}

bool TMessageBoxReporter::AskYesNo(UINT stringId)
{
  // The question is asked over the desktop window.
  return ShowById && ShowById(::GetDesktopWindow(), static_cast<int>(stringId), Strings, true) == IDYES;
}

void TMessageBoxReporter::JpegFatalError(const char* libraryText)
{
  ::MessageBoxExA(::GetActiveWindow(), libraryText, "JPEG Fatal Error", MB_ICONHAND, LANG_NEUTRAL);
}

void TMessageBoxReporter::TiffError(const char* libraryText)
{
  std::string text = "Error reading Tiff";
  if (libraryText && *libraryText)
    text += std::string("\n\n") + libraryText;
  ::MessageBoxA(nullptr, text.c_str(), "Error", MB_OK);
}
