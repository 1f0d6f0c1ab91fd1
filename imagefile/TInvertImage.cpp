#include "imagefile/TInvertImage.h"
#include "document/image/PackedDib.h"
#include "imagefile/ImageOperations.h"

TInvertImage::TInvertImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
                           owl::TModule* strings)
  : TImageOperation(parent, text, strings), Bits(static_cast<BYTE*>(bits)), Width(width), Height(height),
    BitsPerPixel(bitsPerPixel), Stride(DibRowBytes(width, bitsPerPixel))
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
