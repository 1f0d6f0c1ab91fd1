/*
 * Reduces a 24-bit page to 8-bit gray. Each row goes through GrayRow into the narrower stride, and
 * the new table is a ramp where index i is gray level i.
 */
#include "imagefile/TGrayImage.h"
#include "imagefile/ImageOperations.h"

TGrayImage::TGrayImage(owl::TWindow* parent, const char* text, owl::TDib* page, owl::TModule* strings)
  : TDepthReduction(parent, text, page, 8, strings)
{
}

void TGrayImage::ConvertRow(const BYTE* src, BYTE* dst, int)
{
  GrayRow(src, dst, Width, DstStride);
}

void TGrayImage::WriteTable(RGBQUAD* table)
{
  for (int i = 0; i < 256; ++i)
    table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
}
