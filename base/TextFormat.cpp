/*
 * Checks a printf format against the list of conversions it is expected to take before formatting
 * with it, and copies the format text unchanged when they differ.
 */
#include "base/TextFormat.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

bool FormatTakes(const char* format, const char* conversions)
{
  if (!format || !conversions)
    return false;
  const char* wanted = conversions;
  for (const char* p = format; *p; ++p) {
    if (*p != '%')
      continue;
    ++p;
    // "%%" prints a percent sign and uses no argument, so it is not matched against the list.
    if (*p == '%')
      continue;
    while (*p && std::strchr("-+ #0", *p))
      ++p;
    while (*p >= '0' && *p <= '9')
      ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9')
        ++p;
    }
    if (*p == '\0')
      return false;
    // Example: "%-5d of %s" with "ds" passes, while "%ld" stops at 'l' and fails.
    const char kind = (*p == 'd' || *p == 'i') ? 'd' : *p == 's' ? 's' : '?';
    if (kind == '?' || *wanted != kind)
      return false;
    ++wanted;
  }
  // A format with fewer conversions than wanted fails too: "%d" with "ds".
  return *wanted == '\0';
}

void FormatText(char* out, std::size_t size, const char* format, const char* conversions, ...)
{
  if (!out || size == 0)
    return;
  if (!FormatTakes(format, conversions)) {
    std::snprintf(out, size, "%s", format ? format : "");
    return;
  }
  va_list args;
  va_start(args, conversions);
  std::vsnprintf(out, size, format, args);
  va_end(args);
}
