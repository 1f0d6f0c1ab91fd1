/*
 * Locks a packed DIB block once and records pointers to its header, optional bitfield masks,
 * colour table and pixel rows; the destructor drops that lock. WriteFile builds a BMP file header
 * from these pointers. It writes the block through a replacing file that is committed only after
 * every byte is written.
 */
#include "owl/TDib.h"
#include <cstdlib>
#include "owl/GdiExceptions.h"
#include "owl/TReplacingFile.h"
#include "owl/TStdioFile.h"

namespace owl {

TDib::TDib(HGLOBAL block)
{
  Attach(block);
}

TDib::~TDib()
{
  if (Handle && Info)
    ::GlobalUnlock(Handle);
}

void TDib::Attach(HGLOBAL block)
{
  if (!block)
    throw TXGdi("No bitmap");
  auto* info = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
  if (!info)
    throw TXGdi("Cannot lock the bitmap");
  // Only the plain 40-byte header is accepted, so the offsets below are fixed.
  if (::GlobalSize(block) < sizeof(BITMAPINFOHEADER) || info->biSize != sizeof(BITMAPINFOHEADER)) {
    ::GlobalUnlock(block);
    throw TXGdi("Unsupported bitmap header");
  }
  Handle = block;
  Info = info;
  BYTE* table = reinterpret_cast<BYTE*>(info) + sizeof(BITMAPINFOHEADER);
  Mask = nullptr;
  if (info->biCompression == BI_BITFIELDS) {
    Mask = reinterpret_cast<DWORD*>(table);
    // BI_BITFIELDS puts three DWORD masks between the header and the colour table.
    table += 3 * sizeof(DWORD);
  }
  int count = static_cast<int>(info->biClrUsed);
  if (info->biClrUsed == 0)
    count = info->biBitCount <= 8 ? (1 << info->biBitCount) : 0;
  if (info->biClrUsed > 0x10000)
    count = 0x10000;
  NumClrs = count;
  Colors = count ? reinterpret_cast<RGBQUAD*>(table) : nullptr;
  // Example: at 8 bits with no masks, the bits start 40 + 256*4 = 1064 bytes into the block.
  Bits = table + static_cast<size_t>(count) * sizeof(RGBQUAD);
}

bool TDib::WriteFile(const char* fileName) const
{
  if (!Info || !Bits || !fileName || !*fileName)
    return false;
  const std::size_t headerBytes = static_cast<std::size_t>(Bits - reinterpret_cast<const BYTE*>(Info));
  // Rows are padded to four bytes: a width of 3 at 24 bits gives (72+31)/32*4 = 12 bytes.
  const std::size_t stride = (static_cast<std::size_t>(Info->biWidth) * Info->biBitCount + 31) / 32 * 4;
  // abs covers bottom-up and top-down heights alike.
  const std::size_t rowBytes = stride * static_cast<std::size_t>(std::abs(Info->biHeight));
  const std::size_t total = sizeof(BITMAPFILEHEADER) + headerBytes + rowBytes;
  if (Info->biWidth <= 0 || total > 0xFFFFFFFFu || headerBytes + rowBytes > ::GlobalSize(Handle))
    return false;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42; // "BM"
  file.bfSize = static_cast<DWORD>(total);
  file.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + headerBytes);
  TReplacingFile target(fileName);
  if (!target)
    return false;
  TStdioFile out;
  if (!out.OpenHandle(target.Handle(), "wb"))
    return false;
  const bool written = std::fwrite(&file, sizeof file, 1, out.Get()) == 1 &&
                       std::fwrite(Info, 1, headerBytes + rowBytes, out.Get()) == headerBytes + rowBytes;
  // Commit runs only after both writes succeeded and the stream closed, so the target is replaced
  // only by a complete file.
  return out.Close() && written && target.Commit();
}

} // namespace owl
