// Placeholder of the BMP writer, which comes with the page operations: until
// then a BMP save says that the file could not be made, and writes nothing.
#include <windows.h>
#include <cstdio>
#include "owl/TDib.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

bool SaveBmpFile(const char* fileName, owl::TDib&, owl::TModule* strings)
{
  char format[200] = "";
  char caption[50] = "Velmora";
  if (strings) {
    strings->LoadString(IDS_CANNOT_CREATE_FILE, format, sizeof format);
    strings->LoadString(IDS_MESSAGE_CAPTION, caption, sizeof caption);
  }
  char text[MAX_PATH + 200];
  std::snprintf(text, sizeof text, format, fileName ? fileName : "");
  ::MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
  return false;
}
