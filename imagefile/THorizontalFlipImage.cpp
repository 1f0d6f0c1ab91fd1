#include "imagefile/THorizontalFlipImage.h"
#include "document/image/PackedDib.h"
#include "imagefile/ImageOperations.h"

THorizontalFlipImage::THorizontalFlipImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
                                           owl::TModule* strings)
  : TImageOperation(parent, text, strings), Bits(static_cast<BYTE*>(bits)), Width(width), Height(height),
    BitsPerPixel(bitsPerPixel), Stride(DibRowBytes(width, bitsPerPixel))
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
