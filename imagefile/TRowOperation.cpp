/*
 * Keeps the caller's locked rows and their shape. Stride is the byte length of one row, as
 * DibRowBytes gives it for this width and depth.
 */
#include "imagefile/TRowOperation.h"
#include "image/PackedDib.h"

TRowOperation::TRowOperation(owl::TWindow* parent, const char* text, void* bits, int width, int height,
                             int bitsPerPixel, owl::TModule* strings)
  : TImageOperation(parent, text, strings), Bits(static_cast<BYTE*>(bits)), Width(width), Height(height),
    BitsPerPixel(bitsPerPixel), Stride(DibRowBytes(width, bitsPerPixel))
{
}
