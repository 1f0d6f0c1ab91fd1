// Reading and writing capability items as integers, and the small value
// rules of the scanner connection.
#pragma once
#include "twain/Twain.h"

// Bytes an item of the type takes in an item list.
int TwainItemWidth(TW_UINT16 itemType);
// A 32-bit item as an integer: signed types sign-extended, unsigned ones
// zero-extended, FIX32 truncated; other types read as -1.
int TwainItemToInt(TW_UINT16 itemType, TW_UINT32 item);
// Item index of an item list read as an integer.
int TwainListItemToInt(const TW_UINT8* list, TW_UINT16 itemType, TW_UINT32 index);
// An integer as a 32-bit item of the type; *sentType is the type it carries
// (TWTY_INT32 for types that take no integer).
TW_UINT32 TwainIntToItem(int value, TW_UINT16 itemType, TW_UINT16* sentType);
// A value as FIX32 packed into a 32-bit item (Whole low, Frac high).
TW_UINT32 TwainFloatToFix32(float value);
TW_FIX32 TwainFloatToFrame(float value);

// 75, 100, 150, 200, 300, 400, 600 or 1200.
bool IsStandardResolution(int dpi);
// Walks a resolution range from minimum by step while the value is at most
// maximum and 1200, calling visit for each value that could be a standard
// resolution; the values below 75 are stepped over at once, so a source's
// answer cannot make the walk long. A step below 1 counts as 1.
template <class Visit>
void WalkResolutionRange(int minimum, int maximum, int step, Visit visit)
{
  const long long stride = step < 1 ? 1 : step;
  long long v = minimum;
  if (v < 75) v += (75 - v + stride - 1) / stride * stride;
  for (; v <= maximum && v <= 1200; v += stride) visit(static_cast<int>(v));
}
// A resolution read from an image, moved to the standard value it is near.
int SnapDpi(int dpi);
// A brightness or contrast text (-100 to +100) placed on the device's range,
// on its step; a step of 0 or less counts as 1.
int BalanceValue(const char* text, int minimum, int maximum, int step);
