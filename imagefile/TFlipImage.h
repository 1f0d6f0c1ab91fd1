// Flips a page image top to bottom, one row pair per row counted.
#pragma once
#include <vector>
#include "imagefile/TImageOperation.h"

class TFlipImage : public TImageOperation {
public:
  // bits: the page image's rows, which the caller keeps locked while the dialog runs.
  TFlipImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
             owl::TModule* strings);

protected:
  int Prepare() override;
  int RowCount() const override;
  void WorkRows(int from, int to) override;
  int Finish() override;

private:
  BYTE* Bits;
  int Width;
  int Height;
  int BitsPerPixel;
  int Stride;
  std::vector<BYTE> Row; // one row, for the swap
};
