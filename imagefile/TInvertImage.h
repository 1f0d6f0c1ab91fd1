// Inverts every byte of a page image, the rows' fill bytes included.
#pragma once
#include "imagefile/TRowOperation.h"

class TInvertImage : public TRowOperation {
public:
  TInvertImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
               owl::TModule* strings);

protected:
  int Prepare() override;
  int RowCount() const override;
  void WorkRows(int from, int to) override;

};
