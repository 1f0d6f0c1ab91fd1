/*
 * Reads and writes one-bit PCX images made of a 128-byte header and run-length rows. OpenPcx opens
 * the file and checks the header for both info readers and the loader. The loader decodes rows
 * into the page through ReadPCXRun, whose pending run carries a run that crosses a row's end into
 * the next row. The saver writes the header, then feeds each row's bytes to PutPCXByte, which
 * gathers equal bytes into a pending run for WritePCXRun. The old file is replaced only after
 * everything was written.
 */
#include "imagefile/PcxFile.h"
#include "image/LittleEndian.h"
#include "imagefile/TImageFileReporter.h"
#include "imagefile/TJobProgress.h"
#include "owl/TReplacingFile.h"
#include "owl/TStdioFile.h"
#include "resources/LanguageIds.h"
#include <cstring>

namespace {

// Stores v as a little-endian 16-bit word; bits above 16 are dropped.
void PutWord(BYTE* p, unsigned v)
{
  p[0] = static_cast<BYTE>(v & 0xFF);
  p[1] = static_cast<BYTE>((v >> 8) & 0xFF);
}

// Offsets used here: bounds at 4 to 11, horizontal dpi at 12, palette at 16, bits per pixel at 3,
// planes at 65 and bytes per line at 66.
struct TPcxHeader {
  BYTE Bytes[PcxHeaderBytes];
  int Xmin() const { return ReadLittleWord(Bytes + 4); }
  int Ymin() const { return ReadLittleWord(Bytes + 6); }
  int Xmax() const { return ReadLittleWord(Bytes + 8); }
  int Ymax() const { return ReadLittleWord(Bytes + 10); }
  int Width() const { return Xmax() - Xmin() + 1; }
  int Height() const { return Ymax() - Ymin() + 1; }
  // Inverted bounds would give a negative or wrapped size: not a usable header.
  bool SizeSound() const
  {
    // Width and height stay from 1 to 0xFFFF, so they fit the 16-bit outputs: Xmin 0 and Xmax 639
    // give 640.
    return Xmax() >= Xmin() && Ymax() >= Ymin() && Width() <= 0xFFFF && Height() <= 0xFFFF;
  }
};

// Opens the file and reads its header, with the messages of the header readers
// and the loader. The file stays open for the loader.
bool OpenPcx(const char* fileName, TStdioFile& file, TPcxHeader& header, TImageFileReporter& report)
{
  if (!file.Open(fileName, "rb")) {
    report.FileMessage(IDS_CANNOT_OPEN_FILE, fileName);
    return false;
  }
  // A short read and unsound bounds both count as an unreadable header; the file is closed so
  // nothing is left open.
  if (std::fread(header.Bytes, 1, PcxHeaderBytes, file.Get()) != PcxHeaderBytes || !header.SizeSound()) {
    report.FileMessage(IDS_PCX_HEADER_UNREADABLE, fileName);
    file.Close();
    return false;
  }
  // Only one plane of one bit: more planes would be read as one and overrun rows.
  if (header.Bytes[3] != 1 || header.Bytes[65] != 1) {
    report.IdMessage(IDS_PCX_NOT_BW);
    file.Close();
    return false;
  }
  return true;
}

} // namespace

bool ReadPCXFileInfo(const char* fileName, std::uint16_t* width, std::uint16_t* height,
                     std::uint16_t* dpi, TImageFileReporter& report)
{
  TStdioFile file;
  TPcxHeader header;
  if (!OpenPcx(fileName, file, header, report))
    return false;
  *width = static_cast<std::uint16_t>(header.Width());
  *height = static_cast<std::uint16_t>(header.Height());
  *dpi = ReadLittleWord(header.Bytes + 12);
  return true;
}

bool ReadPCXPalette(const char* fileName, RGBQUAD* colours, TImageFileReporter& report)
{
  TStdioFile file;
  TPcxHeader header;
  if (!OpenPcx(fileName, file, header, report))
    return false;
  // The header stores each entry as red, green, blue, while RGBQUAD takes blue first, so the bytes
  // are swapped.
  for (int i = 0; i < 2; ++i) {
    const BYTE* rgb = header.Bytes + 16 + 3 * i;
    colours[i] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
  }
  return true;
}

int ReadPCXRun(TPCXRun& pending, std::uint16_t* value, std::uint16_t* count,
               std::FILE* file, unsigned bytesLeft)
{
  if (!file) {
    pending = TPCXRun();
    return -1;
  }
  unsigned n;
  int v;
  // A run left over from the previous row is served before any byte is read.
  if (pending.Count > 0) {
    n = static_cast<unsigned>(pending.Count);
    v = pending.Value;
    pending = TPCXRun();
  } else {
    // End of file reads as 0xFF: a count byte of 63, then the value 0xFF.
    int b = std::getc(file);
    if (b == EOF)
      b = 0xFF;
    // Bytes from 0xC0 up hold a count in their low six bits, followed by a value byte. A count
    // byte of exactly 0xC0 gives a run of zero, which the loader passes over without moving.
    if (b >= 0xC0) {
      n = static_cast<unsigned>(b & 0x3F);
      v = std::getc(file);
      if (v == EOF)
        v = 0xFF;
    } else {
      n = 1;
      v = b;
    }
  }
  // Cuts the run at the row's end: with 10 bytes left, a run of 15 returns 10 and keeps 5 pending.
  if (n > bytesLeft) {
    pending.Value = v;
    pending.Count = static_cast<int>(n - bytesLeft);
    n = bytesLeft;
  }
  *value = static_cast<std::uint16_t>(v);
  *count = static_cast<std::uint16_t>(n);
  return 1;
}

bool WritePCXRun(int value, int count, std::FILE* file)
{
  const int v = value & 0xFF;
  // A lone byte below 0xC0 stands for itself, while one from 0xC0 up would read as a count, so it
  // always gets a count byte. Runs over 63 go out as 63-byte pieces (count byte 0xFF).
  if (count > 1 || v >= 0xC0) {
    while (count > 63) {
      if (std::putc(0xFF, file) == EOF || std::putc(v, file) == EOF)
        return false;
      count -= 63;
    }
    if (count != 0 && (std::putc(0xC0 | count, file) == EOF || std::putc(v, file) == EOF))
      return false;
    return true;
  }
  if (count == 1)
    return std::putc(v, file) != EOF;
  return true;
}

bool PutPCXByte(TPCXRun& pending, int value, std::FILE* file)
{
  // -1 writes out and clears the pending run; the saver sends it at each row start so that no run
  // crosses rows.
  if (value == -1) {
    const bool ok = pending.Count == 0 || WritePCXRun(pending.Value, pending.Count, file);
    pending = TPCXRun();
    return ok;
  }
  // An equal byte only lengthens the run; the run is written when a different byte arrives.
  if (pending.Count > 0 && pending.Value == value) {
    ++pending.Count;
    return true;
  }
  const bool ok = pending.Count == 0 || WritePCXRun(pending.Value, pending.Count, file);
  pending.Value = value;
  pending.Count = 1;
  return ok;
}

int LoadPCXFile(const char* fileName, const TDibParts& page, TJobProgress& progress,
                TImageFileReporter& report)
{
  TStdioFile file;
  TPcxHeader header;
  if (!OpenPcx(fileName, file, header, report))
    return -1;
  // The page was made from an earlier look at the header; a file that changed
  // since must not write outside it.
  if (!DibFitsBlock(page) || page.Info->biBitCount != 1 || page.Info->biWidth != header.Width() ||
      page.Info->biHeight != header.Height()) {
    report.FileMessage(IDS_PCX_HEADER_UNREADABLE, fileName);
    return -1;
  }
  TPCXRun pending;
  // bytesPerLine comes from the file and may differ from the page's stride. Bytes beyond the
  // stride are decoded and dropped, and zeroing each row first leaves zeros where a line is short.
  const unsigned bytesPerLine = ReadLittleWord(header.Bytes + 66);
  const int rows = header.Height();
  const unsigned stride = static_cast<unsigned>(DibRowBytes(header.Width(), 1));
  progress.Total = rows;
  // The page is bottom-up, so the file's first line goes to the last page row.
  for (int row = rows - 1; row >= 0 && !progress.StopRequested; --row) {
    BYTE* dest = page.Bits + static_cast<std::size_t>(row) * stride;
    std::memset(dest, 0, stride);
    unsigned position = 0;
    while (position < bytesPerLine) {
      std::uint16_t value = 0, count = 0;
      // The result is not checked: with an open file it is always 1, and past the end of the file
      // the runs of 0xFF still fill the row.
      ReadPCXRun(pending, &value, &count, file.Get(), bytesPerLine - position);
      for (unsigned i = 0; i < count && position + i < stride; ++i)
        dest[position + i] = static_cast<BYTE>(value);
      position += count;
    }
    progress.Done = rows - row;
  }
  return 0;
}

int SavePCXFile(const char* fileName, const TDibParts& page, int dpi, TJobProgress& progress,
                TImageFileReporter& report)
{
  // Only a 1-bit page that fits the header's 16-bit sizes can be written.
  if (!DibFitsBlock(page) || page.Info->biBitCount != 1)
    return -1;
  const int width = page.Info->biWidth;
  const int height = page.Info->biHeight;
  // The header's sizes are 16-bit: a larger page is refused before any file exists.
  if (width > 0xFFFF || height > 0xFFFF) {
    report.IdMessage(IDS_PCX_TOO_LARGE);
    return -1;
  }
  // The old file stays until the new one is complete.
  TReplacingFile target(fileName);
  TStdioFile file;
  if (!target || !file.OpenHandle(target.Handle(), "wb")) {
    report.FileMessage(IDS_CANNOT_CREATE_FILE, fileName);
    return -1;
  }
  // The zeroed header leaves Xmin and Ymin at 0, so the stored maxima are the width and height
  // less one.
  BYTE header[PcxHeaderBytes] = {};
  header[0] = 0x0A;
  header[1] = 3;
  header[2] = 1;
  header[3] = 1;
  PutWord(header + 8, static_cast<unsigned>(width - 1));
  PutWord(header + 10, static_cast<unsigned>(height - 1));
  PutWord(header + 12, static_cast<unsigned>(dpi));
  PutWord(header + 14, static_cast<unsigned>(dpi));
  const BYTE defaults[6] = {0, 0, 0, 255, 255, 255};
  std::memcpy(header + 16, defaults, sizeof defaults);
  // Only a two-entry colour table replaces the black-and-white default palette.
  if (page.NumColors == 2) {
    for (int i = 0; i < 2; ++i) {
      header[16 + 3 * i] = page.Colors[i].rgbRed;
      header[17 + 3 * i] = page.Colors[i].rgbGreen;
      header[18 + 3 * i] = page.Colors[i].rgbBlue;
    }
  }
  header[64] = 1;
  header[65] = 1;
  // One bit a pixel, rounded up to whole bytes: width 10 gives 2. The page's stride may be longer;
  // only these bytes are encoded.
  const unsigned bytesPerLine = (static_cast<unsigned>(width) + 7) / 8;
  PutWord(header + 66, bytesPerLine);

  progress.Total = height;
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(width, 1));
  bool ok = std::fwrite(header, 1, sizeof header, file.Get()) == sizeof header;
  TPCXRun pending;
  for (int row = height - 1; ok && row >= 0 && !progress.StopRequested; --row) {
    ok = PutPCXByte(pending, -1, file.Get());
    const BYTE* src = page.Bits + static_cast<std::size_t>(row) * stride;
    for (unsigned i = 0; ok && i < bytesPerLine; ++i)
      ok = PutPCXByte(pending, src[i], file.Get());
    progress.Done = height - row;
  }
  // Writes out the last row's pending run, which the loop leaves unwritten.
  ok = ok && PutPCXByte(pending, -1, file.Get());
  // A full disk may show only when the buffer is flushed at close.
  ok = file.Close() && ok;
  // After a stop the file is incomplete, so Commit is skipped and the old file stays.
  ok = ok && !progress.StopRequested && target.Commit();
  if (!ok) {
    report.IdMessage(IDS_PCX_WRITE_FAILED);
    return -1;
  }
  return 0;
}
