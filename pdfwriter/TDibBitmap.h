// An image copied out of a PackedDib block: rows top first, each padded to
// 4 bytes, with the block's palette. It stands where the class library's
// bitmap stood; only what the page encoders read is here.
#pragma once
#include <windows.h>
#include <memory>
#include <vector>

class TDibBitmap {
public:
  TDibBitmap(int width, int height, int bitsPerPixel, std::vector<RGBQUAD> palette);

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  // 1, 4, 8, 16, 24 or 32, as the block had it.
  int BitsPerPixel() const { return BitsPerPixel_; }
  const std::vector<RGBQUAD>& Palette() const { return Palette_; }
  size_t StrideBytes() const { return StrideBytes_; }
  // row 0 is the top row.
  BYTE* ScanLine(int row) { return Pixels.data() + static_cast<size_t>(row) * StrideBytes_; }
  const BYTE* ScanLine(int row) const { return Pixels.data() + static_cast<size_t>(row) * StrideBytes_; }
  // One row as red, green, blue bytes, width x 3 of them.
  void RowToRgb(int row, BYTE* rgb) const;

private:
  int Width_;
  int Height_;
  int BitsPerPixel_;
  std::vector<RGBQUAD> Palette_;
  size_t StrideBytes_;
  std::vector<BYTE> Pixels;
};

// Copies the block's image; the block is only read, and its lock count is
// the same afterwards. null for a block that is not a usable packed DIB
// (no BITMAPINFOHEADER, compressed, an odd depth, or shorter than its rows).
// A 1-bit image whose palette starts with a non-black red is inverted, so
// that 0 reads black as PDF gray does.
std::unique_ptr<TDibBitmap> DibToBitmap(HGLOBAL packedDib);
