#include "pdfwriter/PdfDate.h"
#include <cstdio>
#include <cstdlib>

std::string PdfDateText(const SYSTEMTIME& local, DWORD zoneId, const TIME_ZONE_INFORMATION& zone)
{
  LONG biasMinutes = 0;
  switch (zoneId) {
  case TIME_ZONE_ID_DAYLIGHT: biasMinutes = zone.Bias + zone.DaylightBias; break;
  case TIME_ZONE_ID_STANDARD: biasMinutes = zone.Bias + zone.StandardBias; break;
  case TIME_ZONE_ID_UNKNOWN: biasMinutes = zone.Bias; break;
  default: break;
  }
  // The bias is UTC minus local time: a zone ahead of UTC has a negative one.
  const long offset = -biasMinutes;
  char text[40];
  std::snprintf(text, sizeof text, "%04u%02u%02u%02u%02u%02u%c%02ld'%02ld'", local.wYear, local.wMonth, local.wDay,
                local.wHour, local.wMinute, local.wSecond, offset >= 0 ? '+' : '-', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return text;
}
