/*
 * Mirrors each row in place with MirrorRow, one row per counted step. Pages one pixel wide,
 * without rows or without bits close at once with IDOK, since mirroring would change nothing.
 */
#include "imagefile/THorizontalFlipImage.h"
#include "imagefile/ImageOperations.h"

THorizontalFlipImage::THorizontalFlipImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
                                           owl::TModule* strings)
  : TRowOperation(parent, text, bits, width, height, bitsPerPixel, strings)
{
}

int THorizontalFlipImage::Prepare()
{
  return Bits && Width > 1 && Height > 0 ? 0 : IDOK;
}

int THorizontalFlipImage::RowCount() const
{
  return Height;
}

void THorizontalFlipImage::WorkRows(int from, int to)
{
  for (int r = from; r < to; ++r)
    MirrorRow(Bits + static_cast<std::size_t>(r) * Stride, Width, BitsPerPixel);
}
