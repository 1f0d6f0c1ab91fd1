#include "imagefile/TMessageBoxReporter.h"
#include "base/TextFormat.h"
#include "owl/TApplication.h"
#include "owl/TBoxOwner.h"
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
  // A worker's box has no owner; on the main thread the main window owns it,
  // so that nothing else runs in the program while it is up.
  ::MessageBoxExA(owl::TBoxOwner(nullptr), shown.c_str(), caption, MB_OK, LANG_NEUTRAL);
}

void TMessageBoxReporter::IdMessage(UINT stringId)
{
  if (ShowById)
    ShowById(nullptr, static_cast<int>(stringId), Strings, false);
}

bool TMessageBoxReporter::AskYesNo(UINT stringId)
{
  // The question is asked over the desktop window, but on the main thread
  // over the main window: the program waits for the answer in its modal
  // state.
  HWND owner = owl::TApplication::BoxOwner(nullptr);
  return ShowById && ShowById(owner ? owner : ::GetDesktopWindow(), static_cast<int>(stringId), Strings, true) == IDYES;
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
  ::MessageBoxA(owl::TBoxOwner(nullptr), text.c_str(), "Error", MB_OK);
}
