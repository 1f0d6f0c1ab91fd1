// A PackedDib block's image, read in place: rows top first, each padded to 4
// bytes, with the block's palette. It stands where the class library's
// bitmap stood; only what the page encoders read is here, and nothing can
// write through it: the rows are the page's.
#pragma once
#include <windows.h>
#include <memory>
#include <vector>

class TDibBitmap {
public:
  // Over the rows of a locked block, which it unlocks once when destroyed;
  // topRow is the picture's top row, stride may be negative (bottom-up rows).
  TDibBitmap(int width, int height, int bitsPerPixel, std::vector<RGBQUAD> palette, HGLOBAL lockedBlock,
             const BYTE* topRow, ptrdiff_t stride);
  ~TDibBitmap();
  TDibBitmap(const TDibBitmap&) = delete;
  TDibBitmap& operator=(const TDibBitmap&) = delete;

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  // 1, 4, 8, 16, 24 or 32, as the block had it.
  int BitsPerPixel() const { return BitsPerPixel_; }
  const std::vector<RGBQUAD>& Palette() const { return Palette_; }
  size_t StrideBytes() const { return StrideBytes_; }
  // row 0 is the top row.
  const BYTE* ScanLine(int row) const { return View + static_cast<ptrdiff_t>(row) * ViewStride; }
  // 1 bit: the samples are to be inverted when encoded, so that 0 is black.
  bool InvertSamples() const { return Invert; }
  void SetInvertSamples(bool invert) { Invert = invert; }
  // One row as red, green, blue bytes, width x 3 of them.
  void RowToRgb(int row, BYTE* rgb) const;

private:
  int Width_;
  int Height_;
  int BitsPerPixel_;
  std::vector<RGBQUAD> Palette_;
  size_t StrideBytes_;
  HGLOBAL Locked;
  const BYTE* View;
  ptrdiff_t ViewStride;
  bool Invert = false;
};

// The block's image, read in place: the bitmap holds one lock on the block
// until it is destroyed; the block is only read, and its lock count is the
// same afterwards. null for a block that is not a usable packed DIB
// (no BITMAPINFOHEADER, compressed, an odd depth, or shorter than its rows).
// A 1-bit image whose palette starts with a non-black red is marked for
// inversion, so that 0 reads black as PDF gray does.
std::unique_ptr<TDibBitmap> DibToBitmap(HGLOBAL packedDib);
