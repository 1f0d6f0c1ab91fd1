// Turns a 24-bit or 8-bit page image into a 1-bit page in place: white above
// level 170, black up to 85, a checkerboard between. An 8-bit page's level is
// the gray of its table entry, so palette pages and tables that start with
// white come out right.
#pragma once
#include "imagefile/ImageOperations.h"
#include "imagefile/TDepthReduction.h"

class TBlackWhiteImage : public TDepthReduction {
public:
  TBlackWhiteImage(owl::TWindow* parent, const char* text, owl::TDib* page, owl::TModule* strings);

protected:
  bool TakesDepth(int bits) const override { return bits == 24 || bits == 8; }
  void PrepareRows() override;
  void ConvertRow(const BYTE* src, BYTE* dst, int r) override;
  void WriteTable(RGBQUAD* table) override;

private:
  bool Source24 = false;
  TBlackWhiteIndices Indices = {};
};
