// Mirrors a page image left to right (1, 8 and 24 bits).
#pragma once
#include "imagefile/TRowOperation.h"

class THorizontalFlipImage : public TRowOperation {
public:
  THorizontalFlipImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
                       owl::TModule* strings);

protected:
  int Prepare() override;
  int RowCount() const override;
  void WorkRows(int from, int to) override;

};
