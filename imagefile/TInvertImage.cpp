/*
 * Inverts the page's bytes in place. Each step hands InvertBytes one contiguous span, rows from
 * through to-1 including their fill bytes. A page without bits or rows closes at once with IDOK.
 */
#include "imagefile/TInvertImage.h"
#include "imagefile/ImageOperations.h"

TInvertImage::TInvertImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
                           owl::TModule* strings)
  : TRowOperation(parent, text, bits, width, height, bitsPerPixel, strings)
{
}

int TInvertImage::Prepare()
{
  return Bits && Height > 0 ? 0 : IDOK;
}

int TInvertImage::RowCount() const
{
  return Height;
}

void TInvertImage::WorkRows(int from, int to)
{
  InvertBytes(Bits + static_cast<std::size_t>(from) * Stride, static_cast<std::size_t>(to - from) * Stride);
}
