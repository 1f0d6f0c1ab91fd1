#include "image/TEnhDib.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>
#include "image/PackedDib.h"
#include "image/LittleEndian.h"
#include "owl/GdiExceptions.h"

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

const std::size_t FileHeaderBytes = 14;
// Room for the largest header, its masks and a full 256-entry colour table.
const std::size_t MaxHeaderAndTableBytes = 124 + 12 + 256 * 4;

// Bytes of pixel rows that the header says the image has, at most limit; a
// header the reader does not know asks for none.
std::uint64_t PixelBytes(const std::vector<BYTE>& info, std::uint64_t limit)
{
  if (info.size() < 12)
    return 0;
  const DWORD headerSize = ReadLittleDword(&info[0]);
  std::int64_t width = 0, height = 0;
  int bits = 0;
  if (headerSize == 12) {
    width = ReadLittleWord(&info[4]);
    height = ReadLittleWord(&info[6]);
    bits = ReadLittleWord(&info[10]);
  } else if (headerSize >= 40 && info.size() >= 16) {
    width = static_cast<LONG>(ReadLittleDword(&info[4]));
    height = static_cast<LONG>(ReadLittleDword(&info[8]));
    bits = ReadLittleWord(&info[14]);
  }
  if (height < 0)
    height = -height;
  if (width <= 0 || height <= 0 || width > MaxDibSide || height > MaxDibSide || bits <= 0 || bits > 32)
    return 0;
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
  if (static_cast<std::uint64_t>(height) > limit / rowBytes)
    return limit;
  return rowBytes * static_cast<std::uint64_t>(height);
}

void ReadAt(std::FILE* file, long long offset, std::vector<BYTE>& into)
{
  if (_fseeki64(file, offset, SEEK_SET) != 0 || std::fread(into.data(), 1, into.size(), file) != into.size())
    throw owl::TXGdi("Cannot read the bitmap file");
}

} // namespace

TEnhDib::TEnhDib(HGLOBAL block) : owl::TDib(block)
{
}

// Only the header, the colour table and the rows the header speaks of are
// read: whatever follows them in the file is never loaded.
TEnhDib::TEnhDib(const char* fileName)
{
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName ? fileName : "", "rb"));
  if (!file)
    throw owl::TXGdi("Cannot open the bitmap file");
  if (_fseeki64(file.get(), 0, SEEK_END) != 0)
    throw owl::TXGdi("Cannot read the bitmap file");
  const long long size = _ftelli64(file.get());
  if (size < static_cast<long long>(FileHeaderBytes) + 12)
    throw owl::TXGdi("Not a bitmap file");
  const std::uint64_t fileBytes = static_cast<std::uint64_t>(size);
  std::vector<BYTE> fileHeader(FileHeaderBytes);
  ReadAt(file.get(), 0, fileHeader);
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
    throw owl::TXGdi("Not a bitmap file");
  const std::uint64_t bitsOffset = ReadLittleDword(&fileHeader[10]);
  if (bitsOffset < FileHeaderBytes + 12 || bitsOffset > fileBytes)
    throw owl::TXGdi("Damaged bitmap file");

  std::vector<BYTE> info(static_cast<std::size_t>(
    std::min<std::uint64_t>(fileBytes - FileHeaderBytes, MaxHeaderAndTableBytes)));
  ReadAt(file.get(), static_cast<long long>(FileHeaderBytes), info);
  std::vector<BYTE> bits(static_cast<std::size_t>(PixelBytes(info, fileBytes - bitsOffset)));
  if (!bits.empty())
    ReadAt(file.get(), static_cast<long long>(bitsOffset), bits);

  TDibRefusal why = DibTaken;
  static const BYTE none = 0;
  owl::TGlobalHandle block = ImportDib(info.data(), info.size(), bits.empty() ? &none : bits.data(), bits.size(), &why);
  if (!block)
    throw owl::TXGdi(why == DibDepthRefused ? "Unsupported bitmap depth" : "Damaged bitmap file");
  Attach(block.Get());
  block.Release(); // the caller takes it through GetHandle()
}
