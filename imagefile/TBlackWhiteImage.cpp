/*
 * Reduces a 24 or 8-bit page to 1 bit in place. For an 8-bit page, the table's gray levels are
 * first turned into Indices; each row then goes through BlackWhiteRow, and the new table is black,
 * then white.
 */
#include "imagefile/TBlackWhiteImage.h"
#include "imagefile/ImageOperations.h"
#include "owl/TDib.h"

TBlackWhiteImage::TBlackWhiteImage(owl::TWindow* parent, const char* text, owl::TDib* page, owl::TModule* strings)
  : TDepthReduction(parent, text, page, 1, strings)
{
}

void TBlackWhiteImage::PrepareRows()
{
  Source24 = SrcBits == 24;
  if (!Source24) {
    BYTE levels[256];
    PaletteLevels(Page->GetColors(), Page->NumColors(), levels);
    PrepareBlackWhite(levels, Indices);
  }
}

void TBlackWhiteImage::ConvertRow(const BYTE* src, BYTE* dst, int r)
{
  // A null index table tells BlackWhiteRow that the row holds three-byte pixels.
  BlackWhiteRow(src, dst, Width, r, Source24 ? nullptr : &Indices, DstStride);
}

void TBlackWhiteImage::WriteTable(RGBQUAD* table)
{
  table[0] = RGBQUAD{0, 0, 0, 0};
  table[1] = RGBQUAD{255, 255, 255, 0};
}
