#include "image/TEnhDib.h"
#include <cstdio>
#include <memory>
#include <vector>
#include "image/PackedDib.h"
#include "owl/GdiExceptions.h"

namespace {

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

DWORD Dword(const BYTE* p)
{
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// The largest file the reader takes: the biggest image a side limit allows.
const long long MaxBmpFileBytes = 4LL * 1024 * 1024 * 1024;

} // namespace

TEnhDib::TEnhDib(HGLOBAL block) : owl::TDib(block)
{
}

TEnhDib::TEnhDib(const char* fileName)
{
  std::unique_ptr<std::FILE, TFileCloser> file(std::fopen(fileName ? fileName : "", "rb"));
  if (!file)
    throw owl::TXGdi("Cannot open the bitmap file");
  if (_fseeki64(file.get(), 0, SEEK_END) != 0)
    throw owl::TXGdi("Cannot read the bitmap file");
  const long long size = _ftelli64(file.get());
  if (size < 14 + 12 || size > MaxBmpFileBytes || _fseeki64(file.get(), 0, SEEK_SET) != 0)
    throw owl::TXGdi("Not a bitmap file");
  std::vector<BYTE> data(static_cast<std::size_t>(size));
  if (std::fread(data.data(), 1, data.size(), file.get()) != data.size())
    throw owl::TXGdi("Cannot read the bitmap file");
  if (data[0] != 'B' || data[1] != 'M')
    throw owl::TXGdi("Not a bitmap file");
  const std::size_t bitsOffset = Dword(&data[10]);
  if (bitsOffset < 14 + 12 || bitsOffset > data.size())
    throw owl::TXGdi("Damaged bitmap file");
  TDibRefusal why = DibTaken;
  owl::TGlobalHandle block = ImportDib(&data[14], data.size() - 14, &data[bitsOffset],
                                       data.size() - bitsOffset, &why);
  if (!block)
    throw owl::TXGdi(why == DibDepthRefused ? "Unsupported bitmap depth" : "Damaged bitmap file");
  Attach(block.Get());
  block.Release(); // the caller takes it through GetHandle()
}
