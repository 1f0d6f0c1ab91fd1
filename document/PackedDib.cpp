/*
 * Builds, measures and checks packed device-independent bitmaps in global memory blocks: a
 * BITMAPINFOHEADER, an optional colour table and rows padded to four bytes. Sizes are worked out
 * in 64-bit arithmetic through RowBytes64 so that large dimensions do not wrap. LockDibParts locks
 * a block and LocateDibParts finds the masks, colour table and pixel rows behind the header;
 * DibFitsBlock then checks that the rows lie inside the block before they are read. It also
 * converts between dots per inch and pels per meter, checks an image against free memory, asking
 * the user through the reporter when it is short, and reads a BMP file's size, depth and
 * resolution from its headers.
 */
#include "document/PackedDib.h"
#include "document/TImageFileReporter.h"
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// String resource ids passed to the reporter for its question and messages.
const UINT IdsLowMemoryQuestion = 1033;
const UINT IdsCannotOpenFile = 1034;
const UINT IdsNotABmpFile = 1035;

// Lets ReadBMPFileInfo leave on any of its failure paths with the file closed.
struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// Only these depths are sized, allocated or accepted by DibFitsBlock; a 4-bit image fails all
// three.
bool AcceptedDepth(int bitsPerPixel)
{
  return bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 24;
}

// Each row is padded to a multiple of 32 bits: width 10 at 1 bit gives (10+31)/32*4 = 4 bytes, at
// 24 bits (240+31)/32*4 = 32 bytes.
std::int64_t RowBytes64(std::int64_t width, std::int64_t bitsPerPixel)
{
  return ((width * bitsPerPixel + 31) / 32) * 4;
}

// Both readers take bytes in little-endian order, as BMP headers store them.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD ReadDword(const BYTE* p)
{
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

} // namespace

// Answers 0 for a negative argument or a row too wide for an int, so callers get 0 rather than a
// wrapped value.
int DibRowBytes(int width, int bitsPerPixel)
{
  if (width < 0 || bitsPerPixel < 0)
    return 0;
  const std::int64_t bytes = RowBytes64(width, bitsPerPixel);
  return bytes > std::numeric_limits<int>::max() ? 0 : static_cast<int>(bytes);
}

// 100 x 50 at 8 bits: 40 header bytes + 256*4 table bytes + 100*50 row bytes = 6064. 0 for an
// unaccepted depth, an empty side or a total above half the size_t range.
std::size_t PackedDibBytes(int width, int height, int bitsPerPixel)
{
  if (width <= 0 || height <= 0 || !AcceptedDepth(bitsPerPixel))
    return 0;
  const std::uint64_t colours = bitsPerPixel == 24 ? 0 : (1u << bitsPerPixel);
  const std::uint64_t rows = static_cast<std::uint64_t>(RowBytes64(width, bitsPerPixel)) * height;
  const std::uint64_t total = sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + rows;
  return total > std::numeric_limits<std::size_t>::max() / 2 ? 0 : static_cast<std::size_t>(total);
}

// Answers an empty handle when the size is refused or the lock fails, and the null block itself
// when GlobalAlloc fails; the rows stay zero from GMEM_ZEROINIT.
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
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitsPerPixel);
  h.biCompression = BI_RGB;
  h.biSizeImage = static_cast<DWORD>(static_cast<std::uint64_t>(DibRowBytes(width, bitsPerPixel)) * height);
  h.biXPelsPerMeter = DpiToPelsPerMeter(dpi);
  h.biYPelsPerMeter = h.biXPelsPerMeter;
  // Two entries for 1 bit and 256 for 8 bits; a 24-bit image has no table.
  h.biClrUsed = bitsPerPixel == 24 ? 0 : (1u << bitsPerPixel);
  h.biClrImportant = 0;
  RGBQUAD* colours = reinterpret_cast<RGBQUAD*>(header.Get() + 1);
  for (DWORD i = 0; i < h.biClrUsed; ++i) {
    // 8 bit: the gray ramp; 1 bit: black then white.
    const BYTE v = static_cast<BYTE>(bitsPerPixel == 1 ? i * 255 : i);
    colours[i] = RGBQUAD{v, v, v, 0};
  }
  return block;
}

// Mask, Colors, Bits and NumColors are derived from Info alone, so they must be refreshed whenever
// Info moves.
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
  // With BI_BITFIELDS three DWORD masks sit between the header and the colour table.
  if (h->biCompression == BI_BITFIELDS) {
    parts.Mask = reinterpret_cast<DWORD*>(afterHeader);
    table = afterHeader + 3 * sizeof(DWORD);
  }
  // biClrUsed 0 means the full table for 1, 4 or 8 bits (2, 16 or 256 entries) and no table for
  // other depths.
  int count = static_cast<int>(h->biClrUsed);
  if (h->biClrUsed == 0)
    count = (h->biBitCount == 1 || h->biBitCount == 4 || h->biBitCount == 8) ? (1 << h->biBitCount) : 0;
  // A count that no block can hold is cut so the pointer arithmetic stays sane;
  // DibFitsBlock then refuses the block.
  if (h->biClrUsed > 0x1000000)
    count = 0x1000000;
  parts.NumColors = count;
  parts.Colors = count ? reinterpret_cast<RGBQUAD*>(table) : nullptr;
  parts.Bits = table + static_cast<std::size_t>(count) * sizeof(RGBQUAD);
}

// Info is null when block is null or the lock fails, and LocateDibParts then clears the other
// parts.
TDibParts LockDibParts(HGLOBAL block)
{
  TDibParts parts;
  parts.Handle = block;
  parts.Info = block ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(block)) : nullptr;
  LocateDibParts(parts);
  return parts;
}

// Refuses anything other than a 40-byte header with an uncompressed 1, 8 or 24-bit image of
// positive size.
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
  const std::uint64_t start = static_cast<std::uint64_t>(parts.Bits - reinterpret_cast<const BYTE*>(h));
  const std::uint64_t rows = static_cast<std::uint64_t>(RowBytes64(h->biWidth, h->biBitCount)) * h->biHeight;
  // Compared as a remainder so start + rows cannot overflow: 100 x 50 at 8 bits starts at 40+1024
  // = 1064 and needs 5000 row bytes, so the block must hold 6064.
  return start <= blockBytes && rows <= blockBytes - start;
}

// Only Handle and Info are refreshed; Mask, Colors and Bits still point into the old lock, so
// LocateDibParts must run again before they are used.
bool ResizeDibMemory(TDibParts& parts, std::size_t newBytes)
{
  if (!parts.Handle || newBytes == 0)
    return false;
  if (parts.Info)
    ::GlobalUnlock(parts.Handle);
  HGLOBAL moved = ::GlobalReAlloc(parts.Handle, newBytes, GMEM_MOVEABLE);
  const bool ok = moved != nullptr;
  // A failed reallocation leaves the old block valid: keep it rather than lose it.
  if (ok)
    parts.Handle = moved;
  // Relocked even after a failure so the caller keeps a locked, usable block either way.
  parts.Info = static_cast<BITMAPINFOHEADER*>(::GlobalLock(parts.Handle));
  return ok && parts.Info != nullptr;
}

// Inches to metres, truncated: 300 dpi gives 300*100*0.3937 = 11811.02, so 11811.
int DpiToPelsPerMeter(int dpi)
{
  return static_cast<int>(static_cast<long double>(dpi) * 100.0L * 0.39370078740157477L);
}

int PelsPerMeterToDpi(int pelsPerMeter)
{
  // Truncates toward zero like its counterpart, so a round trip can come back lower than it
  // started.
  return static_cast<int>(static_cast<long double>(pelsPerMeter) * 2.54L * 0.01L);
}

void SetDibDpi(BITMAPINFOHEADER& header, int dpi)
{
  header.biXPelsPerMeter = DpiToPelsPerMeter(dpi);
}

// The image needs its bytes plus half again, with a million bytes still free after that: 1000 x
// 1000 at 24 bits is 3,000,000 bytes, so at least 5,500,000 must be available.
bool ImageFitsInMemory(std::uint64_t availableBytes, int width, int height, int bitsPerPixel)
{
  // 64-bit arithmetic: a huge image must not wrap around to a small one.
  if (width < 0 || height < 0 || bitsPerPixel < 0)
    return false;
  const std::uint64_t size = static_cast<std::uint64_t>(RowBytes64(width, bitsPerPixel)) * height;
  const std::uint64_t needed = size + size / 2;
  return availableBytes >= needed && availableBytes - needed >= 1000000;
}

bool CheckMemoryForImage(int width, int height, int bitsPerPixel, TImageFileReporter& report)
{
  MEMORYSTATUS status{};
  status.dwLength = sizeof status;
  ::GlobalMemoryStatus(&status);
  // Uses the available virtual address space, and on shortage lets the user's yes or no decide.
  if (ImageFitsInMemory(status.dwAvailVirtual, width, height, bitsPerPixel))
    return true;
  return report.AskYesNo(IdsLowMemoryQuestion);
}

// Fills the outputs only on success; the 14-byte file header must start with the "BM" signature
// and the info header must be the 12-byte core or the 40-byte form.
bool ReadBMPFileInfo(const char* fileName, int* width, int* height, int* bitsPerPixel,
                     int* dpi, TImageFileReporter& report)
{
  TFile file(std::fopen(fileName, "rb"));
  if (!file) {
    report.FileMessage(IdsCannotOpenFile, fileName);
    return false;
  }
  BYTE fileHeader[14];
  if (std::fread(fileHeader, 1, sizeof fileHeader, file.get()) != sizeof fileHeader ||
      ReadWord(fileHeader) != 0x4D42) {
    report.FileMessage(IdsNotABmpFile, fileName);
    return false;
  }
  BYTE info[40];
  if (std::fread(info, 1, 4, file.get()) != 4) {
    report.FileMessage(IdsNotABmpFile, fileName);
    return false;
  }
  const DWORD infoSize = ReadDword(info);
  if (infoSize != 12 && infoSize != 40) {
    report.FileMessage(IdsNotABmpFile, fileName);
    return false;
  }
  // The rest of the info header is read into the same 40-byte buffer, which both accepted sizes
  // fit.
  if (std::fread(info + 4, 1, infoSize - 4, file.get()) != infoSize - 4) {
    report.FileMessage(IdsNotABmpFile, fileName);
    return false;
  }
  if (infoSize == 12) {
    // OS/2 core header: 16-bit fields, no resolution, planes not tested.
    *width = ReadWord(info + 4);
    *height = ReadWord(info + 6);
    *bitsPerPixel = ReadWord(info + 10);
    *dpi = 0;
    return true;
  }
  // A 40-byte header with planes other than 1 is refused without a message to the user.
  if (ReadWord(info + 12) != 1)
    return false;
  *width = static_cast<int>(ReadDword(info + 4));
  *height = static_cast<int>(ReadDword(info + 8));
  *bitsPerPixel = ReadWord(info + 14);
  *dpi = PelsPerMeterToDpi(static_cast<int>(ReadDword(info + 24)));
  return true;
}
