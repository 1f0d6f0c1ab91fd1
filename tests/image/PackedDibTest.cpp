/*
 * Checks the packed DIB helpers: a header, colour table and bottom-up rows allocated in one global
 * block, the parts located again from the header, a header checked against its block, a locked
 * block resized, resolutions converted, memory checked before an image is loaded, and a BMP file's
 * header read. BMP cases are built byte by byte in memory, written to temporary files and read
 * back through ReadBMPFileInfo, with a TRecordingReporter collecting any messages. The fixture's
 * base supplies a counter of live global blocks, and the first test shows that it follows
 * allocation and release.
 */
#include "image/PackedDib.h"
#include "imagefile/BmpFileInfo.h"
#include "image/TDibLock.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TRecordingReporter.h"
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

class PackedDibTest : public TBlockCountingTest {};

TEST_F(PackedDibTest, CounterSeesEveryLiveBlock)
{
  // Taken before allocating, so the check holds whatever other blocks are already live.
  const std::size_t before = TGlobalBlockCounter::Live();
  owl::TGlobalHandle block = AllocPackedDib(3, 2, 1, 72);
  EXPECT_EQ(before + 1, TGlobalBlockCounter::Live());
  // Reset frees the block, which must bring the count back to where it was.
  block.Reset();
  EXPECT_EQ(before, TGlobalBlockCounter::Live());
}

TEST_F(PackedDibTest, RowBytesPadToFourBytes)
{
  // A row is its bits rounded up to whole 4-byte words: 33 pixels at 1 bit is 33 bits, five bytes,
  // padded to 8; 3 pixels at 24 bits is 9 bytes, padded to 12. Zero or negative widths, and a
  // width whose row would overflow, give 0.
  struct { int width, bits, bytes; } const cases[] = {
    {1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {3, 1, 4}, {5, 8, 8}, {4, 8, 4}, {3, 24, 12}, {1, 24, 4},
    {0, 24, 0}, {-1, 8, 0}, {0x7FFFFFFF, 24, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.bytes, DibRowBytes(c.width, c.bits)) << c.width << "x" << c.bits;
}

TEST_F(PackedDibTest, BlockOfThreeByTwoHasTheProgramsLayout)
{
  // The expected size is the 40-byte header, 4 bytes per colour entry and two rows: 40 + 8 + 8 =
  // 56 at 1 bit, 40 + 1024 + 8 = 1072 at 8 bits, and 40 + 24 = 64 at 24 bits, which has no table.
  struct { int bits; DWORD colours; DWORD stride; } const cases[] = {{1, 2, 4}, {8, 256, 4}, {24, 0, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bits);
    owl::TGlobalHandle block = AllocPackedDib(3, 2, c.bits, 300);
    ASSERT_TRUE(block);
    EXPECT_EQ(40 + 4 * c.colours + 2 * c.stride, ::GlobalSize(block.Get()));
    TDibLock lock(block.Get());
    const TDibParts& p = lock.Get();
    const BITMAPINFOHEADER& h = *p.Info;
    EXPECT_EQ(40u, h.biSize);
    EXPECT_EQ(3, h.biWidth);
    EXPECT_EQ(2, h.biHeight);
    EXPECT_EQ(1, h.biPlanes);
    EXPECT_EQ(c.bits, h.biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), h.biCompression);
    EXPECT_EQ(2 * c.stride, h.biSizeImage);
    // 300 dpi becomes 11811 pixels per metre, on both axes.
    EXPECT_EQ(11811, h.biXPelsPerMeter);
    EXPECT_EQ(11811, h.biYPelsPerMeter);
    EXPECT_EQ(c.colours, h.biClrUsed);
    EXPECT_EQ(0u, h.biClrImportant);
    EXPECT_EQ(static_cast<int>(c.colours), p.NumColors);
    // The pixels begin right after the colour table.
    EXPECT_EQ(reinterpret_cast<BYTE*>(p.Info) + 40 + 4 * c.colours, p.Bits);
    EXPECT_TRUE(DibFitsBlock(p));
    for (DWORD i = 0; i < c.colours; ++i) {
      // The table is a grey ramp: entry i is i at 8 bits, and the two 1-bit entries are black and
      // white.
      const BYTE v = static_cast<BYTE>(c.bits == 1 ? i * 255 : i);
      EXPECT_EQ(v, p.Colors[i].rgbRed);
      EXPECT_EQ(v, p.Colors[i].rgbGreen);
      EXPECT_EQ(v, p.Colors[i].rgbBlue);
      EXPECT_EQ(0, p.Colors[i].rgbReserved);
    }
  }
}

TEST_F(PackedDibTest, RefusedSizesAndDepthsGiveNoBlock)
{
  // Depths 4, 16 and 32 are refused, as are zero or negative widths and heights; both the byte
  // count and the allocation show the refusal.
  struct { int width, height, bits; } const cases[] = {
    {3, 2, 4}, {3, 2, 32}, {3, 2, 16}, {0, 2, 8}, {3, 0, 8}, {-3, 2, 8}, {3, -2, 24},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(0u, PackedDibBytes(c.width, c.height, c.bits));
    EXPECT_FALSE(AllocPackedDib(c.width, c.height, c.bits, 72));
  }
}

TEST_F(PackedDibTest, LocateDibPartsFollowsTheHeader)
{
  // The colour count is biClrUsed when it is set, otherwise 2 to the power of the bit count up to
  // 8 bits and none above that. With BI_BITFIELDS three DWORD masks follow the 40-byte header, so
  // the table or the pixels start at 52 instead of 40.
  struct { WORD bits; DWORD compression; DWORD clrUsed; int colours; size_t tableOffset; } const cases[] = {
    {1, BI_RGB, 0, 2, 40},
    {4, BI_RGB, 0, 16, 40},
    {8, BI_RGB, 0, 256, 40},
    {8, BI_RGB, 17, 17, 40},
    {24, BI_RGB, 0, 0, 40},
    {24, BI_RGB, 3, 3, 40},
    {16, BI_BITFIELDS, 0, 0, 52},
    {32, BI_BITFIELDS, 0, 0, 52},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, clrUsed " << c.clrUsed);
    // Zeroed and aligned so that a header can be laid over it; LocateDibParts works from the
    // header fields set below.
    alignas(8) BYTE memory[2048] = {};
    TDibParts p;
    p.Info = reinterpret_cast<BITMAPINFOHEADER*>(memory);
    p.Info->biSize = 40;
    p.Info->biBitCount = c.bits;
    p.Info->biCompression = c.compression;
    p.Info->biClrUsed = c.clrUsed;
    LocateDibParts(p);
    EXPECT_EQ(c.colours, p.NumColors);
    // Mask points at the end of the header only when the compression is BI_BITFIELDS.
    EXPECT_EQ(c.compression == BI_BITFIELDS ? reinterpret_cast<DWORD*>(memory + 40) : nullptr, p.Mask);
    EXPECT_EQ(c.colours ? reinterpret_cast<RGBQUAD*>(memory + c.tableOffset) : nullptr, p.Colors);
    EXPECT_EQ(memory + c.tableOffset + 4 * c.colours, p.Bits);
  }
}

TEST_F(PackedDibTest, DibFitsBlockRefusesHeadersThatLieAboutTheBlock)
{
  // Each case spoils one field of a sound 3 x 2 8-bit block, and only the untouched case may pass.
  // A taller or wider header needs more row bytes than the block has, and a huge colour count
  // pushes the pixels past its end; another header size, top-down rows, 4 bits and RLE compression
  // are refused as well.
  struct { const char* what; void (*damage)(BITMAPINFOHEADER&); } const cases[] = {
    {"sound", [](BITMAPINFOHEADER&) {}},
    {"taller than the block", [](BITMAPINFOHEADER& h) { h.biHeight = 3; }},
    {"wider than the block", [](BITMAPINFOHEADER& h) { h.biWidth = 40; }},
    {"huge colour count", [](BITMAPINFOHEADER& h) { h.biClrUsed = 0xFFFFFFFF; }},
    {"other header size", [](BITMAPINFOHEADER& h) { h.biSize = 108; }},
    {"top-down", [](BITMAPINFOHEADER& h) { h.biHeight = -2; }},
    {"4 bits", [](BITMAPINFOHEADER& h) { h.biBitCount = 4; }},
    {"compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
  };
  for (const auto& c : cases) {
    owl::TGlobalHandle block = AllocPackedDib(3, 2, 8, 72);
    TDibLock lock(block.Get());
    c.damage(*lock.Get().Info);
    // The pointers are worked out again after the damage, so DibFitsBlock judges the header as it
    // now reads.
    LocateDibParts(lock.Get());
    EXPECT_EQ(std::string(c.what) == "sound", DibFitsBlock(lock.Get())) << c.what;
  }
}

TEST_F(PackedDibTest, ResizeDibMemoryKeepsContentAndRenewsPointers)
{
  owl::TGlobalHandle block = AllocPackedDib(3, 2, 24, 72);
  {
    TDibLock lock(block.Get());
    TDibParts& p = lock.Get();
    // Marks all 24 pixel bytes of the two 12-byte rows so that they can be found after the resize.
    std::memset(p.Bits, 0x5A, 24);
    // 24 bit to 8 bit in place, the way the image operations do it.
    ASSERT_TRUE(ResizeDibMemory(p, 40 + 1024 + 8));
    // Header, a 256-entry table and two 4-byte rows: 40 + 1024 + 8 = 1072 bytes.
    EXPECT_EQ(40u + 1024 + 8, ::GlobalSize(p.Handle));
    EXPECT_EQ(3, p.Info->biWidth);
    // The resize keeps the bytes but not their meaning, so the header is changed by hand and the
    // parts are located again.
    p.Info->biBitCount = 8;
    p.Info->biClrUsed = 256;
    LocateDibParts(p);
    EXPECT_EQ(reinterpret_cast<BYTE*>(p.Info) + 1064, p.Bits);
    // Byte 40 + 23 is the last pixel byte of the old layout, still in place because the header
    // stays at the start of the block.
    EXPECT_EQ(0x5A, reinterpret_cast<BYTE*>(p.Info)[40 + 23]);
    // Shrinking goes the same way; 60 bytes cut off most of the table.
    ASSERT_TRUE(ResizeDibMemory(p, 60));
    EXPECT_EQ(60u, ::GlobalSize(p.Handle));
    // The owner keeps the (possibly new) handle.
    block.Release();
    // Released first, so the old handle is not freed when the resize has moved the block.
    block.Reset(p.Handle);
  }
  // Once the lock's scope ends no lock is left on the block, so the resizes added none of their
  // own.
  EXPECT_EQ(0u, ::GlobalFlags(block.Get()) & GMEM_LOCKCOUNT) << "the lock is released once";
}

TEST_F(PackedDibTest, FailedResizeKeepsTheOldBlockLocked)
{
  owl::TGlobalHandle block = AllocPackedDib(3, 2, 8, 72);
  TDibLock lock(block.Get());
  TDibParts& p = lock.Get();
  p.Bits[0] = 0x77;
  // A quarter of the largest size_t cannot be allocated, so the resize fails and the parts keep
  // pointing into the original, still locked block.
  EXPECT_FALSE(ResizeDibMemory(p, std::numeric_limits<std::size_t>::max() / 4));
  EXPECT_EQ(block.Get(), p.Handle);
  ASSERT_NE(nullptr, p.Info);
  EXPECT_EQ(3, p.Info->biWidth);
  LocateDibParts(p);
  // The byte written before the failed resize is unchanged.
  EXPECT_EQ(0x77, p.Bits[0]);
}

TEST_F(PackedDibTest, ResolutionConversionsTruncate)
{
  // Both directions drop the fraction, so a round trip can lose a dot: 300 dpi gives 11811 and
  // 11811 gives back 299; 200 dpi gives 7874, which gives back 199.
  struct { int dpi, pelsPerMeter; } const toPels[] = {{300, 11811}, {72, 2834}, {96, 3779}, {200, 7874}, {0, 0}};
  for (const auto& c : toPels)
    EXPECT_EQ(c.pelsPerMeter, DpiToPelsPerMeter(c.dpi)) << c.dpi;
  struct { int pelsPerMeter, dpi; } const toDpi[] = {{11811, 299}, {2834, 71}, {2835, 72}, {3780, 96}, {0, 0}, {7874, 199}};
  for (const auto& c : toDpi)
    EXPECT_EQ(c.dpi, PelsPerMeterToDpi(c.pelsPerMeter)) << c.pelsPerMeter;
}

TEST_F(PackedDibTest, SetDibDpiWritesOnlyTheHorizontalField)
{
  BITMAPINFOHEADER h{};
  h.biYPelsPerMeter = 1234;
  SetDibDpi(h, 300);
  EXPECT_EQ(11811, h.biXPelsPerMeter);
  // The vertical resolution keeps the value it had before.
  EXPECT_EQ(1234, h.biYPelsPerMeter);
}

TEST_F(PackedDibTest, MemoryCheckLeavesAMillionBytes)
{
  // 100 x 100 at 24 bits: 300 x 100 = 30000 bytes, 1.5 x that = 45000.
  EXPECT_TRUE(ImageFitsInMemory(1045000, 100, 100, 24));
  // One byte short of the million plus 45000 is refused.
  EXPECT_FALSE(ImageFitsInMemory(1044999, 100, 100, 24));
  // No free memory is never enough.
  EXPECT_FALSE(ImageFitsInMemory(0, 100, 100, 24));
  // Sizes beyond 32 bits must not wrap around to a small need.
  EXPECT_FALSE(ImageFitsInMemory(4000000, 100000, 100000, 24));
}

TEST_F(PackedDibTest, CheckMemoryForImageAsksOnlyWhenShort)
{
  TRecordingReporter report;
  // With enough memory the answer is true and nothing is asked.
  EXPECT_TRUE(CheckMemoryForImage(100, 100, 24, report));
  EXPECT_EQ("", report.Summary());
  // When memory is short, the reporter's answer becomes the result and each call records one
  // question; 2e9 x 2e9 pixels at 24 bits is far more than any memory.
  for (bool answer : {true, false}) {
    report.Answer = answer;
    EXPECT_EQ(answer, CheckMemoryForImage(2000000000, 2000000000, 24, report));
  }
  EXPECT_EQ("ask 1033,ask 1033", report.Summary());
}

// BMP headers, built byte by byte.
std::string Bmp(DWORD infoSize, std::uint32_t field4, std::uint32_t field8, WORD planes, WORD bits,
                std::int32_t pelsPerMeter)
{
  std::string s = "BM";
  // Writes v in little-endian order over the given number of bytes.
  auto put = [&s](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The 14-byte file header: signature, a file size and a reserved field left at zero, then the
  // pixel offset just past the information header.
  put(0, 4); put(0, 4); put(14 + infoSize, 4);
  put(infoSize, 4);
  // A 12-byte core header has 2-byte width and height. Longer headers use 4-byte sizes followed by
  // compression, image size, both resolutions and both colour counts, then zeros up to infoSize.
  if (infoSize == 12) {
    put(field4, 2); put(field8, 2); put(planes, 2); put(bits, 2);
  } else {
    put(field4, 4); put(field8, 4); put(planes, 2); put(bits, 2);
    put(0, 4); put(0, 4);
    put(static_cast<std::uint32_t>(pelsPerMeter), 4); put(static_cast<std::uint32_t>(pelsPerMeter), 4);
    put(0, 4); put(0, 4);
    while (s.size() < 14 + infoSize)
      s += '\0';
  }
  return s;
}

// The information header's field at infoOffset set to value (4 bytes); the
// bytes are added when the header ends before it.
std::string WithInfo(std::string s, std::size_t infoOffset, std::uint32_t value)
{
  // Offsets count from the information header, which begins after the 14-byte file header.
  const std::size_t at = 14 + infoOffset;
  if (s.size() < at + 4)
    s.resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i)
    s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return s;
}
std::string BitFieldsBmp(DWORD infoSize, std::uint32_t red)
{
  // Sets compression at offset 16 to BI_BITFIELDS and the red, green and blue masks at 40, 44 and
  // 48; with a 40-byte header the masks land just after it and lengthen the data.
  return WithInfo(WithInfo(WithInfo(WithInfo(Bmp(infoSize, 3, 2, 1, 24, 0), 16, BI_BITFIELDS), 40, red), 44, 0xFF00),
                  48, 0xFF);
}

std::string TempFile(const std::string& name, const std::string& content)
{
  char dir[MAX_PATH];
  ::GetTempPathA(sizeof dir, dir);
  // The case name keeps each case's file apart.
  const std::string path = std::string(dir) + "velmora-packeddib-" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
  return path;
}

TEST_F(PackedDibTest, ReadBMPFileInfoReadsEveryHeaderSize)
{
  // On failure the outputs must stay at -1 and one message is expected; the dpi comes from pels
  // per metre, so 11811 reads as 299. Accepted: 40, 108 and 124-byte headers, the 12-byte form
  // with 2-byte sizes, a negative v5 height, and masks at offset 40 in the order red, green, blue.
  // Refused: two planes, other masks, an embedded profile, RLE coding, a 64-byte header, and
  // cut-short or foreign files.
  struct {
    const char* name;
    std::string content;
    bool result;
    int width, height, bits, dpi;
    const char* messages;
  } const cases[] = {
    {"300dpi", Bmp(40, 3, 2, 1, 24, 11811), true, 3, 2, 24, 299, ""},
    {"nodpi", Bmp(40, 7, 5, 1, 8, 0), true, 7, 5, 8, 0, ""},
    {"os2", Bmp(12, 640, 480, 9, 1, 0), true, 640, 480, 1, 0, ""},
    {"planes", Bmp(40, 3, 2, 2, 24, 11811), false, -1, -1, -1, -1, "file 1035"},
    {"v4", Bmp(108, 3, 2, 1, 24, 11811), true, 3, 2, 24, 299, ""},
    {"v5", Bmp(124, 7, -5, 1, 8, 0), true, 7, -5, 8, 0, ""},
    {"v5 with sRGB", WithInfo(Bmp(124, 3, 2, 1, 1, 0), 56, 0x73524742), true, 3, 2, 1, 0, ""},
    {"v4 bit fields", BitFieldsBmp(108, 0xFF0000), true, 3, 2, 24, 0, ""},
    {"v3 bit fields", BitFieldsBmp(56, 0xFF0000), true, 3, 2, 24, 0, ""},
    {"bit fields after 40 bytes", BitFieldsBmp(40, 0xFF0000), true, 3, 2, 24, 0, ""},
    {"v5 other bit fields", BitFieldsBmp(124, 0xFF), false, -1, -1, -1, -1, "file 1035"},
    {"other bit fields after 40 bytes", BitFieldsBmp(40, 0xFF), false, -1, -1, -1, -1, "file 1035"},
    {"v5 embedded profile", WithInfo(Bmp(124, 3, 2, 1, 24, 0), 56, 0x4D424544 /* 'MBED' */), false, -1, -1, -1, -1, "file 1035"},
    {"v5 run-length coded", WithInfo(Bmp(124, 3, 2, 1, 8, 0), 16, BI_RLE8), false, -1, -1, -1, -1, "file 1035"},
    {"odd header size", Bmp(64, 3, 2, 1, 24, 0), false, -1, -1, -1, -1, "file 1035"},
    {"v5 cut short", Bmp(124, 3, 2, 1, 24, 0).substr(0, 100), false, -1, -1, -1, -1, "file 1035"},
    {"notbm", "XX" + Bmp(40, 3, 2, 1, 24, 0).substr(2), false, -1, -1, -1, -1, "file 1035"},
    {"short", Bmp(40, 3, 2, 1, 24, 0).substr(0, 30), false, -1, -1, -1, -1, "file 1035"},
    {"tiny", "BM", false, -1, -1, -1, -1, "file 1035"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempFile(c.name, c.content);
    TRecordingReporter report;
    int width = -1, height = -1, bits = -1, dpi = -1;
    EXPECT_EQ(c.result, ReadBMPFileInfo(path.c_str(), &width, &height, &bits, &dpi, report));
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
    EXPECT_EQ(c.bits, bits);
    EXPECT_EQ(c.dpi, dpi);
    EXPECT_EQ(c.messages, report.Summary());
    // The first entry's text must be the file's path.
    if (!report.Entries.empty()) {
      EXPECT_EQ(path, report.Entries[0].Text);
    }
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(PackedDibTest, ReadBMPFileInfoReportsAMissingFile)
{
  TRecordingReporter report;
  int width, height, bits, dpi;
  // A missing file is reported under its own message number, again with the path.
  EXPECT_FALSE(ReadBMPFileInfo("C:\\no such folder\\x.bmp", &width, &height, &bits, &dpi, report));
  EXPECT_EQ("file 1034", report.Summary());
  EXPECT_EQ("C:\\no such folder\\x.bmp", report.Entries.at(0).Text);
}

} // namespace
