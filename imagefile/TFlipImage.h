// Flips a page image top to bottom, one row pair per row counted.
#pragma once
#include <vector>
#include "imagefile/TRowOperation.h"

class TFlipImage : public TRowOperation {
public:
  TFlipImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
             owl::TModule* strings);

protected:
  int Prepare() override;
  int RowCount() const override;
  void WorkRows(int from, int to) override;
  int Finish() override;

private:
  std::vector<BYTE> Row; // one row, for the swap
};
