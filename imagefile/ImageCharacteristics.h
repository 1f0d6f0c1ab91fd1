// One page of a multi-page image file or of a document to be saved; a plain
// record copied by value. Dib and Header are borrowed: the opener or the
// document owns the block and holds the lock that Header points into.
#pragma once
#include <windows.h>
#include <cstdint>

struct ImageCharacteristics {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Dpi = 0;
  std::int32_t BitsPerPixel = 0;
  std::uint32_t TileWidth = 0;     // 0 when the page is stored in strips
  std::uint8_t HasColorTable = 0;  // TIFF photometric 0, 1 or 3
  HGLOBAL Dib = nullptr;
  BITMAPINFOHEADER* Header = nullptr;
};
