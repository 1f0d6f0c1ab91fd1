// The PDF date text of a local time and the time zone in effect.
#pragma once
#include <windows.h>
#include <string>

// yyyymmddhhnnss with the zone's offset behind it, as +01'00'; zoneId is what
// GetTimeZoneInformation answered, so daylight saving counts when it is in effect.
std::string PdfDateText(const SYSTEMTIME& local, DWORD zoneId, const TIME_ZONE_INFORMATION& zone);
