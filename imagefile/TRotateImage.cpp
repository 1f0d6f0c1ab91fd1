/*
 * Turns a page by quarter turns as an image operation. Prepare checks the page and builds a locked
 * movable block with the copied header and colour table, plus room for the turned rows. WorkRows
 * fills the result rows by range, Finish unlocks the block, and TakeResult hands the block to the
 * caller.
 */
#include "imagefile/TRotateImage.h"
#include <cmath>
#include <cstring>
#include "image/PackedDib.h"
#include "owl/TDib.h"

// Degrees is truncated, so 90.9 becomes 90.
TRotateImage::TRotateImage(owl::TWindow* parent, const char* text, owl::TDib* page, float degrees,
                           owl::TModule* strings)
  : TImageOperation(parent, text, strings), Page(page), Degrees(static_cast<int>(std::trunc(degrees)))
{
}

TRotateImage::~TRotateImage() = default;

HGLOBAL TRotateImage::TakeResult()
{
  // The lock is released before the handle, so the caller gets an unlocked block.
  ResultLock.reset();
  return Result.Release();
}

int TRotateImage::Prepare()
{
  if (!Page || !Page->IsOK() || !IsQuarterTurn(Degrees))
    return IDCANCEL;
  const BITMAPINFOHEADER& h = *Page->GetInfoHeader();
  // Stored top-down or compressed rows are not page images.
  if (h.biHeight <= 0 || h.biWidth <= 0 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS))
    return IDCANCEL;
  Turn.Src = Page->GetBits();
  Turn.Width = h.biWidth;
  Turn.Height = h.biHeight;
  Turn.Bits = h.biBitCount;
  Turn.Degrees = Degrees;
  Turn.SrcStride = DibRowBytes(Turn.Width, Turn.Bits);
  // For 90 and 270 the sides swap: a 100x40 page gives a 40x100 result.
  const int resultWidth = Degrees == 180 ? Turn.Width : Turn.Height;
  ResultHeight = Degrees == 180 ? Turn.Height : Turn.Width;
  Turn.DstStride = DibRowBytes(resultWidth, Turn.Bits);
  if (Turn.DstStride <= 0)
    return IDCANCEL;
  // Header, colour table and masks as they stand before the rows.
  const std::size_t headerBytes = static_cast<std::size_t>(Page->GetBits() - reinterpret_cast<BYTE*>(Page->GetInfoHeader()));
  const std::size_t rowBytes = static_cast<std::size_t>(Turn.DstStride) * static_cast<std::size_t>(ResultHeight);
  // Movable, as every page image.
  Result.Reset(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, headerBytes + rowBytes));
  if (!Result)
    return IDCANCEL;
  ResultLock = std::make_unique<owl::TGlobalLock<BYTE>>(Result.Get());
  // A failed lock also frees the block, so Prepare leaves nothing allocated.
  if (!*ResultLock) {
    ResultLock.reset();
    Result.Reset();
    return IDCANCEL;
  }
  BYTE* out = ResultLock->Get();
  // The copy spans everything from the info header up to the rows, so the colour table and masks
  // carry over.
  std::memcpy(out, Page->GetInfoHeader(), headerBytes);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(out);
  header->biWidth = resultWidth;
  header->biHeight = ResultHeight;
  header->biSizeImage = static_cast<DWORD>(rowBytes);
  Turn.Dst = out + headerBytes;
  return 0;
}

int TRotateImage::RowCount() const
{
  // Work is counted in result rows, which for 90 and 270 is the source width.
  return ResultHeight;
}

void TRotateImage::WorkRows(int from, int to)
{
  TurnRows(Turn, from, to);
}

int TRotateImage::Finish()
{
  ResultLock.reset();
  return IDOK;
}
