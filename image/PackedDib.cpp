/*
 * Builds, inspects and resizes the program's packed DIB blocks, and turns DIBs from outside into
 * that form. Every size is worked out in 64 bits through RowBytes64 before anything is allocated
 * or copied. LocateDibParts derives the mask, table and row pointers from a locked header, and
 * DibFitsBlock then checks them against the block's real size. ImportDib checks the header with
 * DibFormTaken and the sizes against the given bytes before it allocates and copies. One shared
 * atomic pointer, while set, replaces the system's memory figures.
 */
#include "image/PackedDib.h"
#include "image/LittleEndian.h"
#include "owl/TDib.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {


// bV5CSType of a header whose colours need a profile ('MBED', 'LINK').
const DWORD EmbeddedProfile = 0x4D424544;
const DWORD LinkedProfile = 0x4C494E4B;

bool AcceptedDepth(int bitsPerPixel)
{
  return bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 24;
}

// Each row is padded to whole 32-bit words: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8
// words, 32 bytes.
std::int64_t RowBytes64(std::int64_t width, std::int64_t bitsPerPixel)
{
  return ((width * bitsPerPixel + 31) / 32) * 4;
}

} // namespace

int DibRowBytes(int width, int bitsPerPixel)
{
  if (width < 0 || bitsPerPixel < 0)
    return 0;
  const std::int64_t bytes = RowBytes64(width, bitsPerPixel);
  // A row too wide for an int gives 0 rather than a wrapped value.
  return bytes > std::numeric_limits<int>::max() ? 0 : static_cast<int>(bytes);
}

BITMAPINFOHEADER PackedDibHeader(int width, int height, int bitsPerPixel, DWORD colorsUsed)
{
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitsPerPixel);
  h.biCompression = BI_RGB;
  // The product is taken in 64 bits, then cut to the DWORD field.
  h.biSizeImage = static_cast<DWORD>(static_cast<std::uint64_t>(DibRowBytes(width, bitsPerPixel)) * height);
  h.biClrUsed = colorsUsed;
  return h;
}

std::size_t PackedDibBytes(int width, int height, int bitsPerPixel)
{
  if (width <= 0 || height <= 0 || !AcceptedDepth(bitsPerPixel))
    return 0;
  // Example: 100 x 100 at 8 bits is 40 + 256 x 4 + 100 x 100 = 11064 bytes; 24 bits has no table.
  const std::uint64_t colours = bitsPerPixel == 24 ? 0 : (1u << bitsPerPixel);
  const std::uint64_t rows = static_cast<std::uint64_t>(RowBytes64(width, bitsPerPixel)) * height;
  const std::uint64_t total = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + rows;
  // A total above half the size_t range is answered 0, the same as a refused size.
  return total > std::numeric_limits<std::size_t>::max() / 2 ? 0 : static_cast<std::size_t>(total);
}

owl::TGlobalHandle AllocPackedDib(int width, int height, int bitsPerPixel, int dpi)
{
  const std::size_t bytes = PackedDibBytes(width, height, bitsPerPixel);
  if (bytes == 0)
    return owl::TGlobalHandle();
  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
  if (!block)
    return block;
  owl::TGlobalLock<BITMAPINFOHEADER> header(block.Get());
  if (!header)
    return owl::TGlobalHandle();
  BITMAPINFOHEADER& h = *header.Get();
  h = PackedDibHeader(width, height, bitsPerPixel, bitsPerPixel == 24 ? 0 : (1u << bitsPerPixel));
  h.biXPelsPerMeter = DpiToPelsPerMeter(dpi);
  h.biYPelsPerMeter = h.biXPelsPerMeter;
  RGBQUAD* colours = reinterpret_cast<RGBQUAD*>(header.Get() + 1);
  for (DWORD i = 0; i < h.biClrUsed; ++i) {
    // 8 bit: the gray ramp; 1 bit: black then white.
    const BYTE v = static_cast<BYTE>(bitsPerPixel == 1 ? i * 255 : i);
    colours[i] = RGBQUAD{v, v, v, 0};
  }
  return block;
}

void LocateDibParts(TDibParts& parts)
{
  BITMAPINFOHEADER* h = parts.Info;
  if (!h) {
    parts.Mask = nullptr;
    parts.Colors = nullptr;
    parts.Bits = nullptr;
    parts.NumColors = 0;
    return;
  }
  BYTE* afterHeader = reinterpret_cast<BYTE*>(h) + sizeof(BITMAPINFOHEADER);
  BYTE* table = afterHeader;
  parts.Mask = nullptr;
  // BI_BITFIELDS puts three DWORD masks right after the 40-byte header, so the table starts 12
  // bytes later.
  if (h->biCompression == BI_BITFIELDS) {
    parts.Mask = reinterpret_cast<DWORD*>(afterHeader);
    table = afterHeader + 3 * sizeof(DWORD);
  }
  int count = static_cast<int>(h->biClrUsed);
  // A count of 0 means the full table for 1, 4 and 8 bits; other depths have no table.
  if (h->biClrUsed == 0)
    count = (h->biBitCount == 1 || h->biBitCount == 4 || h->biBitCount == 8) ? (1 << h->biBitCount) : 0;
  // A count that no block can hold is cut so the pointer arithmetic stays sane;
  // DibFitsBlock then refuses the block.
  if (h->biClrUsed > 0x1000000)
    count = 0x1000000;
  parts.NumColors = count;
  parts.Colors = count ? reinterpret_cast<RGBQUAD*>(table) : nullptr;
  // Bits follows the table even when the table is empty, so then it lies right after the header or
  // the masks.
  parts.Bits = table + static_cast<std::size_t>(count) * sizeof(RGBQUAD);
}

TDibParts LockDibParts(HGLOBAL block)
{
  TDibParts parts;
  parts.Handle = block;
  // A null block is not locked, and LocateDibParts then clears every pointer.
  parts.Info = block ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(block)) : nullptr;
  LocateDibParts(parts);
  return parts;
}

bool DibFitsBlock(const TDibParts& parts)
{
  const BITMAPINFOHEADER* h = parts.Info;
  if (!h || !parts.Handle)
    return false;
  const std::uint64_t blockBytes = ::GlobalSize(parts.Handle);
  if (blockBytes < sizeof(BITMAPINFOHEADER) || h->biSize != sizeof(BITMAPINFOHEADER))
    return false;
  if (h->biWidth <= 0 || h->biHeight <= 0 || !AcceptedDepth(h->biBitCount) || h->biCompression != BI_RGB)
    return false;
  // start covers the header, masks and table as LocateDibParts found them, so Bits must have been
  // located from this header first; the rows must fit in the bytes left after it.
  const std::uint64_t start = static_cast<std::uint64_t>(parts.Bits - reinterpret_cast<const BYTE*>(h));
  const std::uint64_t rows = static_cast<std::uint64_t>(RowBytes64(h->biWidth, h->biBitCount)) * h->biHeight;
  return start <= blockBytes && rows <= blockBytes - start;
}

bool ResizeDibMemory(TDibParts& parts, std::size_t newBytes)
{
  if (!parts.Handle || newBytes == 0)
    return false;
  // The caller's lock is released before GlobalReAlloc so that the block is free to move.
  if (parts.Info)
    ::GlobalUnlock(parts.Handle);
  HGLOBAL moved = ::GlobalReAlloc(parts.Handle, newBytes, GMEM_MOVEABLE);
  const bool ok = moved != nullptr;
  // A failed reallocation leaves the old block valid: keep it rather than lose it.
  if (ok)
    parts.Handle = moved;
  // Whichever handle is kept is locked again, so the caller holds one lock either way; a failed
  // lock also makes the answer false.
  parts.Info = static_cast<BITMAPINFOHEADER*>(::GlobalLock(parts.Handle));
  return ok && parts.Info != nullptr;
}

int DpiToPelsPerMeter(int dpi)
{
  // Example: 96 dpi is 96 x 100 / 2.54 = 3779.5 pels per metre, truncated to 3779.
  return static_cast<int>(static_cast<long double>(dpi) * 100.0L * 0.39370078740157477L);
}

int PelsPerMeterToDpi(int pelsPerMeter)
{
  // Example: 3780 pels per metre is 96.012 dpi, truncated to 96.
  return static_cast<int>(static_cast<long double>(pelsPerMeter) * 2.54L * 0.01L);
}

void SetDibDpi(BITMAPINFOHEADER& header, int dpi)
{
  header.biXPelsPerMeter = DpiToPelsPerMeter(dpi);
}

bool ImageFitsInMemory(std::uint64_t availableBytes, int width, int height, int bitsPerPixel)
{
  // 64-bit arithmetic: a huge image must not wrap around to a small one.
  if (width < 0 || height < 0 || bitsPerPixel < 0)
    return false;
  // Example: 1000 x 1000 at 24 bits is 3000000 row bytes; 1.5 times that is 4500000, so at least
  // 5500000 bytes must be available.
  const std::uint64_t size = static_cast<std::uint64_t>(RowBytes64(width, bitsPerPixel)) * height;
  const std::uint64_t needed = size + size / 2;
  // Testing availableBytes >= needed first keeps the subtraction from wrapping.
  return availableBytes >= needed && availableBytes - needed >= 1000000;
}

namespace {
// Atomic, so installing and reading the query are each one indivisible step; null means the
// system's figures.
std::atomic<TAvailableMemoryQuery> MemoryQuery{nullptr};

std::uint64_t SystemImageMemory()
{
  // A 64-bit process has terabytes of address space: what limits an image is
  // the memory the system can really back.
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status))
    return 0;
  return std::min(status.ullAvailPhys, status.ullAvailPageFile);
}
} // namespace

std::uint64_t AvailableImageMemory()
{
  TAvailableMemoryQuery query = MemoryQuery.load();
  return query ? query() : SystemImageMemory();
}

TAvailableMemoryQuery SetAvailableMemoryQuery(TAvailableMemoryQuery query)
{
  // exchange answers the query it replaced, so the caller can put it back.
  return MemoryQuery.exchange(query);
}

bool ResizeDibMemory(owl::TDib& dib, std::size_t newBytes)
{
  TDibParts parts;
  parts.Handle = dib.GetHandle();
  // parts borrows the TDib's existing lock; the call below releases it and takes it again.
  parts.Info = dib.GetInfoHeader();
  const bool ok = ResizeDibMemory(parts, newBytes);
  // On failure the old block is locked again; its header may have a new address.
  dib.SetBlock(parts.Handle, parts.Info);
  // The mask, table and row pointers are derived again from the header, whose address may have
  // changed with the block.
  LocateDibParts(dib);
  return ok;
}

void LocateDibParts(owl::TDib& dib)
{
  TDibParts parts;
  parts.Handle = dib.GetHandle();
  parts.Info = dib.GetInfoHeader();
  LocateDibParts(parts);
  dib.SetParts(parts.Mask, parts.Colors, parts.Bits, parts.NumColors);
}

bool DibFormTaken(const BYTE* info, std::size_t infoBytes)
{
  if (!info || infoBytes < 4)
    return false;
  const DWORD headerSize = ReadLittleDword(info);
  // A 12-byte header has no compression field and its pixels are always uncompressed, so it is
  // taken as it stands.
  if (headerSize == 12)
    return true;
  if (headerSize < 40 || infoBytes < 40)
    return false;
  // A profile of its own (embedded or linked) would have to be applied to
  // show the colours right.
  if (headerSize >= 108 && infoBytes >= 60) {
    // Offset 56 holds the colour space type of a 108- or 124-byte header.
    const DWORD colourSpace = ReadLittleDword(info + 56);
    if (colourSpace == EmbeddedProfile || colourSpace == LinkedProfile)
      return false;
  }
  // In every header of 40 bytes or more, offset 16 is the compression and offset 14 the bit count.
  const DWORD compression = ReadLittleDword(info + 16);
  if (compression == BI_RGB)
    return true;
  if (compression != BI_BITFIELDS || infoBytes < 52)
    return false;
  // The masks follow a 40-byte header and lie inside the longer ones, at the same place.
  const int bitCount = ReadLittleWord(info + 14);
  const DWORD red = ReadLittleDword(info + 40), green = ReadLittleDword(info + 44), blue = ReadLittleDword(info + 48);
  // Only headers of 56 bytes or more carry an alpha mask; for shorter ones it counts as 0.
  const DWORD alpha = headerSize >= 56 && infoBytes >= 56 ? ReadLittleDword(info + 52) : 0;
  if (bitCount == 16)
    return red == 0x7C00 && green == 0x03E0 && blue == 0x001F && alpha == 0;
  if (bitCount == 24 || bitCount == 32)
    return red == 0xFF0000 && green == 0xFF00 && blue == 0xFF && (alpha == 0 || bitCount == 32);
  return false;
}

owl::TGlobalHandle ImportDib(const BYTE* info, std::size_t infoBytes, const BYTE* bits,
                             std::size_t bitsBytes, TDibRefusal* why)
{
  TDibRefusal dummy;
  // With no why given, the reason goes to a local and is dropped.
  TDibRefusal& reason = why ? *why : dummy;
  // Every refusal reports DibMalformed unless the reason is changed first, as it is for the depth.
  reason = DibMalformed;
  if (!info || infoBytes < 12)
    return owl::TGlobalHandle();
  const DWORD headerSize = ReadLittleDword(info);
  std::int64_t width, height;
  int bitCount;
  DWORD compression = BI_RGB;
  DWORD clrUsed = 0;
  LONG xPels = 0, yPels = 0;
  std::size_t entryBytes = 4;
  if (headerSize == 12) {
    // The 12-byte header stores width and height as unsigned WORDs, so such an image is never
    // top-down, and its table entries are 3-byte triples.
    width = ReadLittleWord(info + 4);
    height = ReadLittleWord(info + 6);
    bitCount = ReadLittleWord(info + 10);
    entryBytes = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
             headerSize == 124) {
    if (infoBytes < headerSize)
      return owl::TGlobalHandle();
    width = static_cast<LONG>(ReadLittleDword(info + 4));
    height = static_cast<LONG>(ReadLittleDword(info + 8));
    // Offset 12 is the plane count; anything but 1 is refused.
    if (ReadLittleWord(info + 12) != 1)
      return owl::TGlobalHandle();
    bitCount = ReadLittleWord(info + 14);
    compression = ReadLittleDword(info + 16);
    xPels = static_cast<LONG>(ReadLittleDword(info + 24));
    yPels = static_cast<LONG>(ReadLittleDword(info + 28));
    clrUsed = ReadLittleDword(info + 32);
  } else {
    return owl::TGlobalHandle();
  }
  if (!AcceptedDepth(bitCount)) {
    reason = DibDepthRefused;
    return owl::TGlobalHandle();
  }
  // A negative height marks rows stored top row first: the height is made positive and the rows
  // are flipped when copied.
  const bool topDown = height < 0;
  if (topDown)
    height = -height;
  // Capping both sides at MaxDibSide keeps the row and total products below below well inside 64
  // bits.
  if (!DibFormTaken(info, infoBytes) || width <= 0 || height <= 0 || width > MaxDibSide || height > MaxDibSide)
    return owl::TGlobalHandle();

  // The colour table as stored, and as the program keeps it.
  const std::uint64_t fullTable = bitCount == 24 ? 0 : (1u << bitCount);
  const std::uint64_t stored = clrUsed ? clrUsed : fullTable;
  // A colour count above the depth's full table is refused, for example 300 entries at 8 bits.
  if (bitCount != 24 && stored > fullTable)
    return owl::TGlobalHandle();
  // A 40-byte header's masks lie between it and the colour table.
  const std::uint64_t tableStart = headerSize + (headerSize == 40 && compression == BI_BITFIELDS ? 12 : 0);
  const std::uint64_t tableEnd = tableStart + stored * entryBytes;
  if (tableEnd > infoBytes)
    return owl::TGlobalHandle();
  // A 24-bit image keeps no table, even when one is stored.
  const std::uint64_t kept = bitCount == 24 ? 0 : stored;

  const std::uint64_t stride = static_cast<std::uint64_t>(RowBytes64(width, bitCount));
  const std::uint64_t rowBytes = stride * static_cast<std::uint64_t>(height);
  const BYTE* rows = bits;
  std::uint64_t rowsAvailable = bitsBytes;
  if (!rows) {
    // With bits null, the rows follow the stored table inside info.
    rows = info + tableEnd;
    rowsAvailable = infoBytes - tableEnd;
  }
  if (rowBytes > rowsAvailable)
    return owl::TGlobalHandle();
  const std::uint64_t total = sizeof(BITMAPINFOHEADER) + kept * sizeof(RGBQUAD) + rowBytes;
  // Row bytes above 32 bits would not fit the DWORD biSizeImage.
  if (total > std::numeric_limits<std::size_t>::max() / 2 || rowBytes > 0xFFFFFFFFu)
    return owl::TGlobalHandle();

  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE, static_cast<std::size_t>(total)));
  if (!block)
    return block;
  {
    owl::TGlobalLock<BYTE> out(block.Get());
    if (!out)
      return owl::TGlobalHandle();
    BITMAPINFOHEADER h =
        PackedDibHeader(static_cast<int>(width), static_cast<int>(height), bitCount, static_cast<DWORD>(kept));
    h.biXPelsPerMeter = xPels;
    h.biYPelsPerMeter = yPels;
    std::memcpy(out.Get(), &h, sizeof h);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(out.Get() + sizeof h);
    for (std::uint64_t i = 0; i < kept; ++i) {
      const BYTE* e = info + tableStart + i * entryBytes;
      // A 3-byte and a 4-byte entry both begin with blue, green, red, so either is read the same
      // way; the fourth byte is set to 0.
      table[i] = RGBQUAD{e[0], e[1], e[2], 0};
    }
    BYTE* dest = out.Get() + sizeof h + kept * sizeof(RGBQUAD);
    if (!topDown) {
      std::memcpy(dest, rows, static_cast<std::size_t>(rowBytes));
    } else {
      // Destination row r takes source row height - 1 - r: with 3 rows, row 0 gets 2, row 1 gets
      // 1, row 2 gets 0.
      for (std::int64_t r = 0; r < height; ++r)
        std::memcpy(dest + static_cast<std::size_t>(r) * stride,
                    rows + static_cast<std::size_t>(height - 1 - r) * stride, static_cast<std::size_t>(stride));
    }
  }
  // The reason turns to DibTaken only once the block is filled.
  reason = DibTaken;
  return block;
}
