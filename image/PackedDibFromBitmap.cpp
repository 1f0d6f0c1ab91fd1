/*
 * Copies a GDI bitmap into a new packed DIB block. How many bytes GetObjectA fills tells a DIB
 * section from a device-dependent bitmap, and KeptDepth picks the block's depth from the result. A
 * section's own colour table is read while it is selected into a memory DC; GetDIBits then writes
 * the rows straight into the block, and the program's header and table are laid in front of them.
 * A section keeps its resolution; any other bitmap's stays 0.
 */
#include "image/PackedDibFromBitmap.h"
#include <cstdint>
#include <cstring>
#include "image/PackedDib.h"

namespace {

// The depth the block keeps for a bitmap of this depth: the indexed depths
// stay, everything else is the program's colour form.
int KeptDepth(int bits, bool section)
{
  if (bits == 1) return 1;
  // A 4- or 8-bit section keeps its depth, while a 4- or 8-bit device bitmap becomes 24 bits.
  if (section && (bits == 4 || bits == 8)) return bits;
  return 24;
}

} // namespace

owl::TGlobalHandle PackedDibFromBitmap(HBITMAP bitmap)
{
  if (!bitmap || ::GetObjectType(bitmap) != OBJ_BITMAP) return owl::TGlobalHandle();
  DIBSECTION section{};
  const int described = ::GetObjectA(bitmap, sizeof section, &section);
  if (described < static_cast<int>(sizeof(BITMAP))) return owl::TGlobalHandle();
  // GetObjectA fills a whole DIBSECTION only for a DIB section; for any other bitmap it fills just
  // a BITMAP.
  const bool isSection = described == static_cast<int>(sizeof(DIBSECTION));
  const int width = section.dsBm.bmWidth;
  const int height = section.dsBm.bmHeight;
  if (width <= 0 || height <= 0 || width > MaxDibSide || height > MaxDibSide) return owl::TGlobalHandle();
  const int sourceBits = isSection ? section.dsBmih.biBitCount : section.dsBm.bmBitsPixel * section.dsBm.bmPlanes;
  const int bits = KeptDepth(sourceBits, isSection);
  const int stride = DibRowBytes(width, bits);
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(stride) * static_cast<std::uint64_t>(height);
  // Rows of more than 0x7FFFFFFF bytes are refused before anything is allocated.
  if (stride <= 0 || rowBytes > 0x7FFFFFFFu) return owl::TGlobalHandle();

  owl::TDcHandle dc(::CreateCompatibleDC(nullptr));
  if (!dc) return owl::TGlobalHandle();
  // A section's own colour table, as many entries as it has; GetDIBits
  // would give the full table of the depth.
  RGBQUAD sectionColors[256] = {};
  UINT sectionColorCount = 0;
  if (isSection && bits <= 8) {
    owl::TSelectObject selected(dc.Get(), bitmap);
    // GetDIBColorTable reads from the bitmap selected into the DC, so the bitmap is selected only
    // for this call.
    sectionColorCount = ::GetDIBColorTable(dc.Get(), 0, 1u << bits, sectionColors);
  }
  // Example: an 8-bit section with 16 entries keeps 16; a 1-bit device bitmap gets the full 2.
  const UINT colorCount = bits > 8 ? 0 : sectionColorCount ? sectionColorCount : 1u << bits;

  const std::size_t tableBytes = colorCount * sizeof(RGBQUAD);
  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                         sizeof(BITMAPINFOHEADER) + tableBytes + static_cast<std::size_t>(rowBytes)));
  if (!block) return block;
  {
    owl::TGlobalLock<BYTE> out(block.Get());
    if (!out) return owl::TGlobalHandle();
    // GetDIBits writes the header and the depth's whole colour table.
    struct {
      BITMAPINFOHEADER Header;
      RGBQUAD Colors[256];
    } request{};
    request.Header.biSize = sizeof(BITMAPINFOHEADER);
    request.Header.biWidth = width;
    request.Header.biHeight = height;
    request.Header.biPlanes = 1;
    request.Header.biBitCount = static_cast<WORD>(bits);
    request.Header.biCompression = BI_RGB;
    BYTE* rows = out.Get() + sizeof(BITMAPINFOHEADER) + tableBytes;
    const int copied = ::GetDIBits(dc.Get(), bitmap, 0, static_cast<UINT>(height), rows,
                                   reinterpret_cast<BITMAPINFO*>(&request), DIB_RGB_COLORS);
    // Fewer rows than the height means the copy failed, and no block is returned.
    if (copied != height) return owl::TGlobalHandle();

    BITMAPINFOHEADER header = PackedDibHeader(width, height, bits, colorCount);
    if (isSection) {
      header.biXPelsPerMeter = section.dsBmih.biXPelsPerMeter;
      header.biYPelsPerMeter = section.dsBmih.biYPelsPerMeter;
    }
    std::memcpy(out.Get(), &header, sizeof header);
    // A section's own entries win; otherwise the table GetDIBits filled in is used, cut to
    // tableBytes.
    std::memcpy(out.Get() + sizeof header, sectionColorCount ? sectionColors : request.Colors, tableBytes);
  }
  return block;
}
