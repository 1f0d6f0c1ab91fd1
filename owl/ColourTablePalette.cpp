/*
 * Builds a GDI logical palette from a DIB's colour table, sized by the header's colour count.
 */
#include "owl/ColourTablePalette.h"
#include <vector>

namespace owl {

int DibColourCount(const BITMAPINFOHEADER& header)
{
  // A nonzero biClrUsed wins, clamped to the int maximum.
  if (header.biClrUsed)
    return header.biClrUsed > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(header.biClrUsed);
  // Otherwise 8 bits give 1 << 8 = 256 entries and 1 bit gives 2; deeper bitmaps count none.
  return header.biBitCount <= 8 ? 1 << header.biBitCount : 0;
}

TGdiObject ColourTablePalette(const RGBQUAD* table, int count)
{
  if (!table || count <= 0 || count > 256)
    return TGdiObject();
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * static_cast<std::size_t>(count));
  auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i)
    palette->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
  return TGdiObject(::CreatePalette(palette));
}

} // namespace owl
