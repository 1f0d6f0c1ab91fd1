#include "document/DocumentTitle.h"
#include <cstdio>
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

bool IsSingleConversionFormat(const char* format, char conversion)
{
  if (!format)
    return false;
  int numbers = 0;
  for (const char* c = format; *c; ++c) {
    if (*c != '%')
      continue;
    if (c[1] == '%') {
      ++c;
      continue;
    }
    if (c[1] != conversion)
      return false;
    ++numbers;
    ++c;
  }
  return numbers == 1;
}

std::string DocumentTitle(owl::TModule* strings, int counter)
{
  // The library's text is a printf format: only one number may reach it.
  char format[16] = "";
  if (strings)
    strings->LoadString(IDS_CLIPBOARD_TITLE, format, 15);
  if (!IsSingleConversionFormat(format, 'd'))
    std::snprintf(format, sizeof format, "%s", "Scan %d");
  char title[64];
  std::snprintf(title, sizeof title, format, counter);
  return title;
}
