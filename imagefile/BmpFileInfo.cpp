#include "imagefile/BmpFileInfo.h"
#include "document/image/PackedDib.h"
#include "imagefile/TImageFileReporter.h"
#include <cstdio>
#include <memory>

namespace {

const UINT IdsLowMemoryQuestion = 1033;
const UINT IdsCannotOpenFile = 1034;
const UINT IdsNotABmpFile = 1035;

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
DWORD ReadDword(const BYTE* p)
{
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
         (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

} // namespace

bool CheckMemoryForImage(int width, int height, int bitsPerPixel, TImageFileReporter& report)
{
  if (ImageFitsInMemory(AvailableImageMemory(), width, height, bitsPerPixel))
    return true;
  return report.AskYesNo(IdsLowMemoryQuestion);
}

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
  if (ReadWord(info + 12) != 1)
    return false;
  *width = static_cast<int>(ReadDword(info + 4));
  *height = static_cast<int>(ReadDword(info + 8));
  *bitsPerPixel = ReadWord(info + 14);
  *dpi = PelsPerMeterToDpi(static_cast<int>(ReadDword(info + 24)));
  return true;
}

