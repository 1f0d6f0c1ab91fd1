/*
 * Reports the size of a module's bitmap resource or draws it. FindDib locks the resource and
 * rejects one too small for a BITMAPINFOHEADER. Drawing then finds the colour table and bits
 * behind the header, and selects a palette made from that table around the copy to the device.
 */
#include "owl/DibResource.h"
#include "owl/ColourTablePalette.h"
#include "owl/Handles.h"

namespace owl {

namespace {

const BITMAPINFOHEADER* FindDib(HINSTANCE module, UINT resId)
{
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(resId), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr; // resources are never freed
  const auto* header = loaded ? static_cast<const BITMAPINFOHEADER*>(::LockResource(loaded)) : nullptr;
  if (!header || ::SizeofResource(module, found) < sizeof(BITMAPINFOHEADER) ||
      header->biSize < sizeof(BITMAPINFOHEADER))
    return nullptr;
  return header;
}

// The bitmap's colour table as a palette; none for bitmaps without a table.
TGdiObject PaletteOf(const BITMAPINFOHEADER& h)
{
  // The table starts biSize bytes in, not at sizeof(BITMAPINFOHEADER), so longer headers still
  // find it.
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&h) + h.biSize);
  return ColourTablePalette(table, DibColourCount(h));
}

} // namespace

bool DibResourceSize(HINSTANCE module, UINT resId, SIZE& size)
{
  const BITMAPINFOHEADER* h = FindDib(module, resId);
  if (!h)
    return false;
  size.cx = h->biWidth;
  // A negative height marks top-down rows; the size is its magnitude.
  size.cy = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  return true;
}

bool DrawDibResource(HDC dc, HINSTANCE module, UINT resId, int x, int y)
{
  const BITMAPINFOHEADER* h = FindDib(module, resId);
  if (!h)
    return false;
  const int height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  const BYTE* bits =
    reinterpret_cast<const BYTE*>(h) + h->biSize + static_cast<std::size_t>(DibColourCount(*h)) * sizeof(RGBQUAD);
  // Three DWORD masks lie between the header and the bits.
  if (h->biCompression == BI_BITFIELDS)
    bits += 3 * sizeof(DWORD);
  TGdiObject palette = PaletteOf(*h);
  HPALETTE old = palette ? ::SelectPalette(dc, static_cast<HPALETTE>(palette.Get()), FALSE) : nullptr;
  if (palette)
    ::RealizePalette(dc);
  ::SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(h->biWidth), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), bits, reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS);
  // The old palette goes back before palette is deleted on return, so the DC never keeps a deleted
  // palette selected.
  if (old)
    ::SelectPalette(dc, old, FALSE);
  return true;
}

} // namespace owl
