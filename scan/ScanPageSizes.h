// The page sizes a scan can ask for, by the scanner settings' page index
// (1 A4, 2 A5, 3 Letter, 4 Legal; 0 is the scanner's own default).
#pragma once
#include "twain/Twain.h"

struct TScanPageSize {
  TW_UINT16 SupportedSize; // the ICAP_SUPPORTEDSIZES value
  const char* LogText;     // its name in the scan log
  float NominalWidth;      // inches: an image's resolution is its width over this
  // Inches: the frame sent when the source refuses the named size, and the
  // page the memory check costs.
  float FrameWidth, FrameHeight;
};

// The size of a page index, or null for any other index.
const TScanPageSize* ScanPageSizeByIndex(int index);
