/*
 * Converts TWAIN capability items (a 32-bit slot, or a packed item list) to and from plain
 * integers and FIX32, and holds the resolution and balance rules. A list item is found at its
 * index times TwainItemWidth, then read by TwainItemToInt. TwainIntToItem goes the other way for
 * values sent to a source. TwainFloatToFix32 packs the result of TwainFloatToFrame.
 */
#include "scan/TwainItems.h"
#include <cstdlib>
#include <cstring>

int TwainItemWidth(TW_UINT16 itemType)
{
  switch (itemType) {
  case TWTY_INT8: case TWTY_UINT8: return 1;
  case TWTY_INT16: case TWTY_UINT16: case TWTY_BOOL: return 2;
  // The default of 4 covers INT32, UINT32, FIX32 and any unknown type.
  default: return 4;
  }
}

int TwainItemToInt(TW_UINT16 itemType, TW_UINT32 item)
{
  switch (itemType) {
  // Masks the item, then casts: an item of 0xFF reads as -1 here, but as 255 for UINT8.
  case TWTY_INT8: return static_cast<TW_INT8>(item & 0xFF);
  case TWTY_INT16: return static_cast<TW_INT16>(item & 0xFFFF);
  case TWTY_INT32: return static_cast<TW_INT32>(item);
  case TWTY_UINT8: return static_cast<int>(item & 0xFF);
  case TWTY_UINT16: return static_cast<int>(item & 0xFFFF);
  case TWTY_UINT32: return static_cast<int>(item);
  case TWTY_FIX32: {
    TW_FIX32 fix;
    std::memcpy(&fix, &item, sizeof fix);
    // Whole plus fraction, then truncation toward zero: Whole 150 with Frac 32768 gives 150.5,
    // which reads as 150.
    return static_cast<int>(static_cast<float>(fix.Whole) + static_cast<float>(fix.Frac) / 65536.0f);
  }
  default: return -1;
  }
}

int TwainListItemToInt(const TW_UINT8* list, TW_UINT16 itemType, TW_UINT32 index)
{
  int width = TwainItemWidth(itemType);
  TW_UINT32 item = 0;
  // Copies only width bytes into the low end of a zeroed item, so the unused high bytes read as 0.
  std::memcpy(&item, list + static_cast<std::size_t>(index) * width, static_cast<std::size_t>(width));
  return TwainItemToInt(itemType, item);
}

TW_UINT32 TwainFloatToFix32(float value)
{
  TW_FIX32 fix = TwainFloatToFrame(value);
  TW_UINT32 item;
  std::memcpy(&item, &fix, sizeof item);
  return item;
}

TW_FIX32 TwainFloatToFrame(float value)
{
  // Rounds by adding 0.5: 72.3 gives 4738252.8 + 0.5, which truncates to 4738253, so Whole is 72
  // and Frac is 19661.
  TW_INT32 v = static_cast<TW_INT32>(value * 65536.0f + 0.5f);
  TW_FIX32 fix;
  fix.Whole = static_cast<TW_INT16>(v >> 16);
  fix.Frac = static_cast<TW_UINT16>(v & 0xFFFF);
  return fix;
}

TW_UINT32 TwainIntToItem(int value, TW_UINT16 itemType, TW_UINT16* sentType)
{
  *sentType = itemType;
  switch (itemType) {
  case TWTY_INT8: return static_cast<TW_UINT32>(static_cast<TW_INT32>(static_cast<TW_INT8>(value)));
  case TWTY_INT16: return static_cast<TW_UINT32>(static_cast<TW_INT32>(static_cast<TW_INT16>(value)));
  case TWTY_UINT8: return static_cast<TW_UINT32>(value) & 0xFF;
  case TWTY_UINT16: case TWTY_BOOL: return static_cast<TW_UINT32>(value) & 0xFFFF;
  case TWTY_INT32: case TWTY_UINT32: return static_cast<TW_UINT32>(value);
  case TWTY_FIX32: return TwainFloatToFix32(static_cast<float>(value));
  default:
    *sentType = TWTY_INT32;
    return static_cast<TW_UINT32>(value);
  }
}

bool IsStandardResolution(int dpi)
{
  static const int standard[] = {75, 100, 150, 200, 300, 400, 600, 1200};
  for (int s : standard)
    if (s == dpi) return true;
  return false;
}

int SnapDpi(int dpi)
{
  // The windows are not symmetric: 96 through 104 snap to 100, and 296 through 304 snap to 300. So
  // 72 gives 75 and 299 gives 300, while 1200 and 90 stay as they are.
  if (dpi > 70 && dpi < 80) return 75;
  if (dpi >= 96 && dpi < 105) return 100;
  if (dpi > 145 && dpi < 155) return 150;
  if (dpi > 195 && dpi < 205) return 200;
  if (dpi > 295 && dpi <= 304) return 300;
  if (dpi > 395 && dpi < 405) return 400;
  if (dpi > 595 && dpi < 605) return 600;
  return dpi;
}

int BalanceValue(const char* text, int minimum, int maximum, int step)
{
  int v = std::atoi(text);
  if (step <= 0) step = 1;
  // For example, text "50" on 0 to 255 with step 10: offset 38250/200 = 191, q 19, r 1, result
  // 190. A remainder of exactly half a step rounds down. Text that is not a number reads as 0, the
  // middle of the range.
  int offset = (maximum - minimum) * (v + 100) / 200;
  int q = offset / step, r = offset % step;
  if (r > step / 2) ++q;
  return minimum + q * step;
}
