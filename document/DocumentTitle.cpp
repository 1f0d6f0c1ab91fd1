#include "document/DocumentTitle.h"
#include <cstdio>
#include "base/TextFormat.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

std::string DocumentTitle(owl::TModule* strings, int counter)
{
  // The library's text is a printf format: only one number may reach it.
  char format[16] = "";
  if (strings)
    strings->LoadString(IDS_DOCUMENT_TITLE, format, 15);
  if (format[0] == '\0')
    std::snprintf(format, sizeof format, "%s", "Scan %d");
  char title[64];
  FormatText(title, sizeof title, format, "d", counter);
  return title;
}
