// The base of the operations that work on the rows of a page image in place
// without changing its size (flip, mirror, invert): the rows, their size and depth.
#pragma once
#include "imagefile/TImageOperation.h"

class TRowOperation : public TImageOperation {
public:
  // bits: the page image's rows, which the caller keeps locked while the dialog runs.
  TRowOperation(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
                owl::TModule* strings);

protected:
  BYTE* Bits;
  int Width;
  int Height;
  int BitsPerPixel;
  int Stride;
};
