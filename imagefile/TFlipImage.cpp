/*
 * Flips rows top to bottom by swapping row k with row Height-1-k through a one-row buffer.
 * RowCount is Height/2, so an odd middle row stays put; for example, 5 rows swap pairs 0-4 and
 * 1-3.
 */
#include "imagefile/TFlipImage.h"
#include "imagefile/ImageOperations.h"

TFlipImage::TFlipImage(owl::TWindow* parent, const char* text, void* bits, int width, int height, int bitsPerPixel,
                       owl::TModule* strings)
  : TRowOperation(parent, text, bits, width, height, bitsPerPixel, strings)
{
}

int TFlipImage::Prepare()
{
  if (Height < 2 || !Bits)
    return IDOK; // nothing to do
  // A buffer that cannot be allocated cancels before any row moves.
  try {
    Row.resize(static_cast<std::size_t>(Stride));
  } catch (const std::bad_alloc&) {
    return IDCANCEL;
  }
  return 0;
}

int TFlipImage::RowCount() const
{
  return Height / 2;
}

void TFlipImage::WorkRows(int from, int to)
{
  for (int k = from; k < to; ++k)
    SwapRows(Bits + static_cast<std::size_t>(k) * Stride,
             Bits + static_cast<std::size_t>(Height - 1 - k) * Stride, Row.data(), Stride);
}

int TFlipImage::Finish()
{
  std::vector<BYTE>().swap(Row);
  return IDOK;
}
