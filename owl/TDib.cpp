#include "owl/TDib.h"
#include "owl/GdiExceptions.h"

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
    table += 3 * sizeof(DWORD);
  }
  int count = static_cast<int>(info->biClrUsed);
  if (info->biClrUsed == 0)
    count = info->biBitCount <= 8 ? (1 << info->biBitCount) : 0;
  if (info->biClrUsed > 0x10000)
    count = 0x10000;
  NumClrs = count;
  Colors = count ? reinterpret_cast<RGBQUAD*>(table) : nullptr;
  Bits = table + static_cast<size_t>(count) * sizeof(RGBQUAD);
}

} // namespace owl
