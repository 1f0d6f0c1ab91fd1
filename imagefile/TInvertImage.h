// Inverts every byte of a page image, the rows' fill bytes included.
#pragma once
#include "imagefile/TImageOperation.h"

class TInvertImage : public TImageOperation {
public:
  // bits: the page image's rows, which the caller keeps locked while the dialog runs.
  TInvertImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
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
