#include "imagefile/BmpFileInfo.h"
#include "image/PackedDib.h"
#include "image/LittleEndian.h"
#include "imagefile/TImageFileReporter.h"
#include "owl/TStdioFile.h"
#include "resources/LanguageIds.h"

bool CheckMemoryForImage(int width, int height, int bitsPerPixel, TImageFileReporter& report)
{
  if (ImageFitsInMemory(AvailableImageMemory(), width, height, bitsPerPixel))
    return true;
  return report.AskYesNo(IDS_LOW_MEMORY_QUESTION);
}

bool ReadBMPFileInfo(const char* fileName, int* width, int* height, int* bitsPerPixel,
                     int* dpi, TImageFileReporter& report)
{
  TStdioFile file(fileName, "rb");
  if (!file) {
    report.FileMessage(IDS_CANNOT_OPEN_FILE, fileName);
    return false;
  }
  BYTE fileHeader[14];
  if (std::fread(fileHeader, 1, sizeof fileHeader, file.Get()) != sizeof fileHeader ||
      ReadLittleWord(fileHeader) != 0x4D42) {
    report.FileMessage(IDS_NOT_A_BMP_FILE, fileName);
    return false;
  }
  // The longest header (124 bytes), or a 40-byte one and the masks after it.
  BYTE info[124] = {};
  if (std::fread(info, 1, 4, file.Get()) != 4) {
    report.FileMessage(IDS_NOT_A_BMP_FILE, fileName);
    return false;
  }
  // Besides the OS/2 and the 40-byte headers, the longer ones that current
  // programs write (masks, colour space): each begins with the 40-byte one,
  // so their images open instead of being taken for no bitmap at all.
  const DWORD infoSize = ReadLittleDword(info);
  if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) {
    report.FileMessage(IDS_NOT_A_BMP_FILE, fileName);
    return false;
  }
  if (std::fread(info + 4, 1, infoSize - 4, file.Get()) != infoSize - 4) {
    report.FileMessage(IDS_NOT_A_BMP_FILE, fileName);
    return false;
  }
  std::size_t infoBytes = infoSize;
  if (infoSize == 40 && ReadLittleDword(info + 16) == BI_BITFIELDS)
    infoBytes += std::fread(info + 40, 1, 12, file.Get());
  // Pixels in a form the program cannot take as they stand (compressed,
  // other masks, a colour profile to apply) make no readable bitmap here.
  if (!DibFormTaken(info, infoBytes)) {
    report.FileMessage(IDS_NOT_A_BMP_FILE, fileName);
    return false;
  }
  int w = 0, h = 0, bits = 0, resolution = 0;
  if (infoSize == 12) {
    // OS/2 core header: 16-bit fields, no resolution, planes not tested.
    w = ReadLittleWord(info + 4);
    h = ReadLittleWord(info + 6);
    bits = ReadLittleWord(info + 10);
  } else {
    // Every longer header begins with the 40-byte one.
    w = static_cast<int>(ReadLittleDword(info + 4));
    h = static_cast<int>(ReadLittleDword(info + 8));
    bits = ReadLittleWord(info + 14);
    resolution = PelsPerMeterToDpi(static_cast<int>(ReadLittleDword(info + 24)));
  }
  // A header that cannot describe an image (one plane only, a width above 0,
  // a height other than 0; negative is top-down) is refused before any
  // question about its resolution or memory, and with the box of a damaged
  // file: refused without a word, the open would seem to do nothing.
  const bool planesSound = infoSize == 12 || ReadLittleWord(info + 12) == 1;
  if (!planesSound || w <= 0 || h == 0 || w > MaxDibSide || h < -MaxDibSide || h > MaxDibSide) {
    report.FileMessage(IDS_NOT_A_BMP_FILE, fileName);
    return false;
  }
  *width = w;
  *height = h;
  *bitsPerPixel = bits;
  *dpi = resolution;
  return true;
}
