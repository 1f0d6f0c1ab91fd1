#include "pdfwriter/TDibBitmap.h"
#include <algorithm>
#include <cstring>
#include "owl/Handles.h"

TDibBitmap::TDibBitmap(int width, int height, int bitsPerPixel, std::vector<RGBQUAD> palette, HGLOBAL lockedBlock,
                       const BYTE* topRow, ptrdiff_t stride)
  : Width_(width), Height_(height), BitsPerPixel_(bitsPerPixel), Palette_(std::move(palette)),
    StrideBytes_(((static_cast<size_t>(width) * bitsPerPixel + 31) / 32) * 4), Locked(lockedBlock), View(topRow),
    ViewStride(stride)
{
}

TDibBitmap::~TDibBitmap()
{
  if (Locked)
    ::GlobalUnlock(Locked);
}

void TDibBitmap::RowToRgb(int row, BYTE* rgb) const
{
  // One loop per depth: the pages are large and this runs for every pixel.
  const BYTE* p = ScanLine(row);
  switch (BitsPerPixel_) {
  case 1:
  case 4:
  case 8: {
    const int perByte = 8 / BitsPerPixel_;
    const int mask = (1 << BitsPerPixel_) - 1;
    for (int x = 0; x < Width_; ++x, rgb += 3) {
      const int shift = 8 - BitsPerPixel_ * (x % perByte + 1);
      const RGBQUAD& c = Palette_[(p[x / perByte] >> shift) & mask];
      rgb[0] = c.rgbRed;
      rgb[1] = c.rgbGreen;
      rgb[2] = c.rgbBlue;
    }
    break;
  }
  case 16: // BI_RGB 16 bits: x5-5-5
    for (int x = 0; x < Width_; ++x, rgb += 3) {
      const unsigned v = p[2 * x] | (p[2 * x + 1] << 8);
      rgb[0] = static_cast<BYTE>(((v >> 10) & 31) * 255 / 31);
      rgb[1] = static_cast<BYTE>(((v >> 5) & 31) * 255 / 31);
      rgb[2] = static_cast<BYTE>((v & 31) * 255 / 31);
    }
    break;
  default: { // 24 and 32 bits: blue, green, red (, unused)
    const int step = BitsPerPixel_ / 8;
    for (int x = 0; x < Width_; ++x, rgb += 3, p += step) {
      rgb[0] = p[2];
      rgb[1] = p[1];
      rgb[2] = p[0];
    }
    break;
  }
  }
}

std::unique_ptr<TDibBitmap> DibToBitmap(HGLOBAL packedDib)
{
  if (!packedDib)
    return nullptr;
  const SIZE_T blockBytes = ::GlobalSize(packedDib);
  owl::TGlobalLock<BYTE> lock(packedDib);
  if (!lock || blockBytes < sizeof(BITMAPINFOHEADER))
    return nullptr;
  BITMAPINFOHEADER header;
  std::memcpy(&header, lock.Get(), sizeof header);
  const int bits = header.biBitCount;
  // Longer headers (V4, V5 from the clipboard) start with the same fields.
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > blockBytes || header.biCompression != BI_RGB ||
      header.biWidth <= 0 || header.biHeight <= 0 ||
      !(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32))
    return nullptr;

  // The rows follow the header and the table the header announces: a block
  // may carry fewer entries than the depth allows.
  const size_t fullTable = bits <= 8 ? size_t(1) << bits : 0;
  const size_t tableEntries = header.biClrUsed != 0 && header.biClrUsed < 0x1000000 ? header.biClrUsed : fullTable;
  const size_t tableOffset = header.biSize;
  if (tableEntries > (blockBytes - tableOffset) / sizeof(RGBQUAD))
    return nullptr;
  const size_t rowsOffset = tableOffset + tableEntries * sizeof(RGBQUAD);
  // Indexes beyond a short table read black.
  const size_t colours = fullTable;
  const size_t stride = ((static_cast<size_t>(header.biWidth) * bits + 31) / 32) * 4;
  const size_t height = static_cast<size_t>(header.biHeight);
  if (rowsOffset > blockBytes || stride > (blockBytes - rowsOffset) / height)
    return nullptr;

  std::vector<RGBQUAD> palette(colours, RGBQUAD{0, 0, 0, 0});
  if (colours)
    std::memcpy(palette.data(), lock.Get() + tableOffset, std::min(colours, tableEntries) * sizeof(RGBQUAD));
  // The pages are large: the rows are read where they lie, the top row last
  // in the block. The bitmap keeps a lock of its own while it lives.
  const BYTE* topRow = lock.Get() + rowsOffset + (height - 1) * stride;
  auto bitmap = std::make_unique<TDibBitmap>(header.biWidth, header.biHeight, bits, palette, packedDib, topRow,
                                             -static_cast<ptrdiff_t>(stride));
  ::GlobalLock(packedDib);
  bitmap->SetInvertSamples(bits == 1 && palette[0].rgbRed != 0);
  return bitmap;
}
