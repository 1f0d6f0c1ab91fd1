// Turns a 24-bit page image into an 8-bit gray page in place.
#pragma once
#include "imagefile/TDepthReduction.h"

class TGrayImage : public TDepthReduction {
public:
  TGrayImage(owl::TWindow* parent, const char* text, owl::TDib* page, owl::TModule* strings);

protected:
  bool TakesDepth(int bits) const override { return bits == 24; }
  void ConvertRow(const BYTE* src, BYTE* dst, int r) override;
  void WriteTable(RGBQUAD* table) override;
};
