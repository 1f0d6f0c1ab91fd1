/*
 * Runs the steps shared by the in-place depth reductions. Prepare checks the page, works out both
 * strides and both block sizes, and grows the block when needed. WorkRows converts each row at its
 * old offset into the destination stride. Finish rewrites the header, relocates the parts and
 * moves the rows to their new start.
 */
#include "imagefile/TDepthReduction.h"
#include <cstring>
#include "image/PackedDib.h"
#include "owl/TDib.h"

TDepthReduction::TDepthReduction(owl::TWindow* parent, const char* text, owl::TDib* page, int targetBits,
                                 owl::TModule* strings)
  : TImageOperation(parent, text, strings), Page(page), TargetBits(targetBits)
{
}

int TDepthReduction::Prepare()
{
  // An unsuitable or empty page closes with IDOK and leaves the page untouched.
  if (!Page || !Page->IsOK() || !TakesDepth(Page->BitsPixel()) || Page->Width() <= 0 || Page->Height() <= 0)
    return IDOK; // nothing this operation changes
  const BITMAPINFOHEADER& h = *Page->GetInfoHeader();
  Width = h.biWidth;
  Height = h.biHeight;
  SrcBits = h.biBitCount;
  SrcStride = DibRowBytes(Width, SrcBits);
  DstStride = DibRowBytes(Width, TargetBits);
  const std::size_t rows = static_cast<std::size_t>(Height);
  OldBytes = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * static_cast<std::size_t>(Page->NumColors()) +
             static_cast<std::size_t>(SrcStride) * rows;
  NewBytes = sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * (std::size_t(1) << TargetBits) +
             static_cast<std::size_t>(DstStride) * rows;
  // Growing before any row is converted means a failed allocation cancels with the page still
  // intact.
  if (NewBytes > OldBytes && !ResizeDibMemory(*Page, NewBytes))
    return IDCANCEL;
  PrepareRows();
  return 0;
}

int TDepthReduction::RowCount() const
{
  return Height;
}

void TDepthReduction::WorkRows(int from, int to)
{
  BYTE* bits = Page->GetBits();
  for (int r = from; r < to; ++r)
    ConvertRow(bits + static_cast<std::size_t>(r) * SrcStride, bits + static_cast<std::size_t>(r) * DstStride, r);
}

int TDepthReduction::Finish()
{
  // The old start is taken before LocateDibParts because the table size moves where the bits
  // begin. For example, 24 to 8 bits adds 256 entries (1024 bytes later), and 8 to 1 bit drops 254
  // entries (1016 bytes earlier); memmove copes with either overlap.
  BYTE* oldStart = Page->GetBits();
  BITMAPINFOHEADER& h = *Page->GetInfoHeader();
  const int colors = 1 << TargetBits;
  h.biClrUsed = static_cast<DWORD>(colors);
  h.biClrImportant = 0;
  h.biBitCount = static_cast<WORD>(TargetBits);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(static_cast<std::size_t>(DstStride) * static_cast<std::size_t>(Height));
  LocateDibParts(*Page);
  std::memmove(Page->GetBits(), oldStart, h.biSizeImage);
  WriteTable(Page->GetColors());
  // Shrinking keeps the content; should the system refuse, the block simply stays larger.
  if (NewBytes < OldBytes)
    ResizeDibMemory(*Page, NewBytes);
  return IDOK;
}
