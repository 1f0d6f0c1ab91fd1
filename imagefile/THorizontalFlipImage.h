// Mirrors a page image left to right (1, 8 and 24 bits).
#pragma once
#include "imagefile/TImageOperation.h"

class THorizontalFlipImage : public TImageOperation {
public:
  // bits: the page image's rows, which the caller keeps locked while the dialog runs.
  THorizontalFlipImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
                       owl::TModule* strings);

protected:
  int Prepare() override;
  int RowCount() const override;
  void WorkRows(int from, int to) override;

private:
  BYTE* Bits;
  int Width;
  int Height;
  int BitsPerPixel;
  int Stride;
};
