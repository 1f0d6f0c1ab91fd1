/*
 * Exercises the PCX code at two levels: the run coder (WritePCXRun, PutPCXByte, ReadPCXRun),
 * through bytes captured in temporary files, and whole files, through SavePCXFile,
 * ReadPCXFileInfo, ReadPCXPalette and LoadPCXFile. Hand-built headers from Header, followed by raw
 * run bytes, push the loader through its edge cases. Refused inputs are checked through the codes
 * a TRecordingReporter gathers. Loading follows the caller's order: read the header for size and
 * dpi, allocate a matching 1-bit packed DIB, read the palette into it, then load the rows.
 */
#include "imagefile/PcxFile.h"
#include "imagefile/TJobProgress.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TRecordingReporter.h"
#include "tests/support/ImageFixtures.h"
#include <cstring>
#include <functional>
#include <vector>

using namespace fixtures;

namespace {

class PcxFileTest : public TBlockCountingTest {};

// Each int is cut to its low 8 bits, so run bytes such as 0xC5 can be written as plain numbers.
std::string Bytes(std::initializer_list<int> values)
{
  std::string s;
  for (int v : values)
    s += static_cast<char>(v);
  return s;
}

// What the encoder writes into a file, as bytes.
std::string Encoded(const std::function<void(std::FILE*)>& write)
{
  // write runs against a fresh file opened in binary mode; everything it wrote is read back and
  // the file deleted, so each case compares exact encoder output.
  const std::string path = TempPath("encoded");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  write(f);
  std::fclose(f);
  std::string content;
  testing_support::ReadWholeFile(path, &content);
  ::DeleteFileA(path.c_str());
  return content;
}

// A 128-byte header with the fields the reader looks at.
std::string Header(int bitsPerPixel, int xmin, int ymin, int xmax, int ymax, int dpi, int bytesPerLine)
{
  // Starts from PcxHeaderBytes zero bytes; word stores a 16-bit value low byte first at the given
  // offset.
  std::string h(PcxHeaderBytes, '\0');
  auto word = [&h](int at, int v) { h[at] = static_cast<char>(v & 0xFF); h[at + 1] = static_cast<char>((v >> 8) & 0xFF); };
  h[0] = 0x0A; h[1] = 3; h[2] = 1; h[3] = static_cast<char>(bitsPerPixel);
  // The window corners are inclusive, so xmin 0 and xmax 15 describe a 16-pixel row; the same dpi
  // goes into both resolution fields.
  word(4, xmin); word(6, ymin); word(8, xmax); word(10, ymax); word(12, dpi); word(14, dpi);
  // Leaves palette entry 0 (bytes 16 to 18) black and makes entry 1 white, the layout the
  // round-trip test reads at offset 16.
  h[19] = h[20] = h[21] = static_cast<char>(0xFF);
  // One plane; the refusal test overwrites this byte with 4.
  h[65] = 1;
  word(66, bytesPerLine);
  return h;
}

TEST_F(PcxFileTest, WritePCXRunSplitsLongRunsAndEscapesHighBytes)
{
  // A run holds at most 63, so 100 zeros split into 0xFF (0xC0 + 63) and 0xE5 (0xC0 + 37). A lone
  // byte of 0xC0 or more, such as 0xC5, needs the count byte 0xC1 so it is not read as a count,
  // while a lone 0x3F goes out bare. Two equal bytes take a count byte, 64 splits into 63 plus a
  // counted 1, and a count of 0 writes nothing.
  struct { int value, count; std::string bytes; } const cases[] = {
    {0x00, 100, Bytes({0xFF, 0x00, 0xE5, 0x00})},
    {0xC5, 1, Bytes({0xC1, 0xC5})},
    {0x3F, 1, Bytes({0x3F})},
    {0x12, 2, Bytes({0xC2, 0x12})},
    {0x12, 63, Bytes({0xFF, 0x12})},
    {0x12, 64, Bytes({0xFF, 0x12, 0xC1, 0x12})},
    {0x12, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.bytes, Encoded([&](std::FILE* f) { EXPECT_TRUE(WritePCXRun(c.value, c.count, f)); }))
        << c.value << " x " << c.count;
}

TEST_F(PcxFileTest, PutPCXByteGathersEqualBytesIntoRuns)
{
  const std::string bytes = Encoded([](std::FILE* f) {
    // pending carries the run being gathered from one call to the next; -1 ends it.
    TPCXRun pending;
    for (int v : {1, 1, 1, 2, -1, 2, 0xC0, -1, -1})
      EXPECT_TRUE(PutPCXByte(pending, v, f));
  });
  // The three 1s flush as C3 01 when the 2 arrives. The first -1 writes that 2 bare and ends its
  // run, so the next 2 does not join it. 0xC0 flushes the 2 and, because of its value, later goes
  // out as C1 C0. The final -1 finds nothing pending.
  EXPECT_EQ(Bytes({0xC3, 0x01, 0x02, 0x02, 0xC1, 0xC0}), bytes);
}

TEST_F(PcxFileTest, ReadPCXRunCarriesARunIntoTheNextRow)
{
  const std::string path = TempPath("runs");
  // One run of five 0xAA bytes, then the literal 0x07.
  WriteFile(path, Bytes({0xC5, 0xAA, 0x07}));
  std::FILE* f = std::fopen(path.c_str(), "rb");
  TPCXRun pending;
  std::uint16_t value = 0, count = 0;
  // bytesLeft caps a run: the first read takes 3 of the 5 0xAA bytes and carries 2 in pending for
  // the next row. Past the end of the data the test expects a run of 63 0xFF bytes, not an error,
  // which the truncated load case also relies on.
  struct { unsigned bytesLeft; int value, count; } const reads[] = {
    {3, 0xAA, 3}, {4, 0xAA, 2}, {4, 0x07, 1}, {100, 0xFF, 63},
  };
  for (const auto& r : reads) {
    EXPECT_EQ(1, ReadPCXRun(pending, &value, &count, f, r.bytesLeft));
    EXPECT_EQ(r.value, value);
    EXPECT_EQ(r.count, count);
  }
  // With no bytes left the call fails without reading (the file is null) and drops the carried
  // run.
  pending.Count = 5;
  EXPECT_EQ(-1, ReadPCXRun(pending, &value, &count, nullptr, 0));
  EXPECT_EQ(0, pending.Count);
  std::fclose(f);
  ::DeleteFileA(path.c_str());
}

TEST_F(PcxFileTest, PagesRoundTripAtEveryWidth)
{
  // bytesPerLine is the width rounded up to whole bytes and not made even, so 17 pixels give 3 and
  // 33 give 5; whiteFirst swaps the palette order.
  struct { int width; int bytesPerLine; bool whiteFirst; } const cases[] = {
    {1, 1, false}, {8, 1, true}, {9, 2, false}, {17, 3, true}, {20, 3, true}, {33, 5, false}, {64, 8, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const std::string path = TempPath("roundtrip.pcx");
    owl::TGlobalHandle page = BwPage(c.width, 3, c.whiteFirst, 200);
    TRecordingReporter report;
    {
      TDibLock lock(page.Get());
      TJobProgress progress;
      ASSERT_EQ(0, SavePCXFile(path.c_str(), lock.Get(), 200, progress, report));
      EXPECT_EQ(100, progress.Percent());
    }
    std::string file;
    ASSERT_TRUE(testing_support::ReadWholeFile(path, &file));
    EXPECT_EQ(Bytes({0x0A, 3, 1, 1}), file.substr(0, 4));
    EXPECT_EQ(c.bytesPerLine, static_cast<BYTE>(file[66]) | (static_cast<BYTE>(file[67]) << 8));
    EXPECT_EQ(1, file[64]);
    EXPECT_EQ(1, file[65]);
    // A white-first page writes white as entry 0, so the palette order follows the page.
    EXPECT_EQ(c.whiteFirst ? Bytes({255, 255, 255, 0, 0, 0}) : Bytes({0, 0, 0, 255, 255, 255}), file.substr(16, 6));

    std::uint16_t width = 0, height = 0, dpi = 0;
    ASSERT_TRUE(ReadPCXFileInfo(path.c_str(), &width, &height, &dpi, report));
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(3, height);
    EXPECT_EQ(200, dpi);
    owl::TGlobalHandle loaded = AllocPackedDib(width, height, 1, dpi);
    TDibLock lock(loaded.Get());
    ASSERT_TRUE(ReadPCXPalette(path.c_str(), lock.Get().Colors, report));
    TJobProgress progress;
    ASSERT_EQ(0, LoadPCXFile(path.c_str(), lock.Get(), progress, report));
    EXPECT_EQ(100, progress.Percent());
    EXPECT_EQ(c.whiteFirst ? 255 : 0, lock.Get().Colors[0].rgbRed);
    EXPECT_EQ(c.whiteFirst ? 0 : 255, lock.Get().Colors[1].rgbBlue);
    // Pixels are compared as stored bits, whatever palette entry they index.
    TDibLock original(page.Get());
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(Bit(original.Get(), x, y), Bit(lock.Get(), x, y)) << x << "," << y;
    EXPECT_EQ("", report.Summary());
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(PcxFileTest, RowsNeverShareARun)
{
  const std::string path = TempPath("allset.pcx");
  owl::TGlobalHandle page = AllocPackedDib(64, 3, 1, 72);
  TDibLock lock(page.Get());
  // 64 pixels fill 8 bytes a row with no DIB padding, so 24 bytes cover the three rows.
  std::memset(lock.Get().Bits, 0xFF, 8 * 3);
  TRecordingReporter report;
  TJobProgress progress;
  ASSERT_EQ(0, SavePCXFile(path.c_str(), lock.Get(), 72, progress, report));
  std::string file;
  testing_support::ReadWholeFile(path, &file);
  // 24 equal bytes would fit in one run of up to 63, yet the body is three C8 FF pairs: each row
  // ends its own run.
  EXPECT_EQ(Bytes({0xC8, 0xFF, 0xC8, 0xFF, 0xC8, 0xFF}), file.substr(PcxHeaderBytes));
  ::DeleteFileA(path.c_str());
}

struct TLoadCase {
  const char* name;
  std::string file;
  int width, height;
  std::vector<std::string> rows;  // expected DIB row bytes, top row first
};

TEST_F(PcxFileTest, LoadsHandMadeFiles)
{
  // The rows are compared at DIB width, four bytes for every size here, after the page was filled
  // with 0x55, so the zero tail bytes show that padding is cleared. C4 0F gives four 0x0F bytes
  // split over two 2-byte rows. xmin 10 to xmax 19 gives width 10. After a lone 0x12 the rest
  // reads as 0xFF. With 5 bytes per line, only the 4 that fit a DIB row are kept.
  const TLoadCase cases[] = {
    {"run across rows", Header(1, 0, 0, 15, 1, 72, 2) + Bytes({0xC4, 0x0F}), 16, 2,
     {Bytes({0x0F, 0x0F, 0, 0}), Bytes({0x0F, 0x0F, 0, 0})}},
    {"offset origin", Header(1, 10, 5, 19, 5, 72, 2) + Bytes({0x81, 0x40}), 10, 1, {Bytes({0x81, 0x40, 0, 0})}},
    {"truncated data", Header(1, 0, 0, 15, 1, 72, 2) + Bytes({0x12}), 16, 2,
     {Bytes({0x12, 0xFF, 0, 0}), Bytes({0xFF, 0xFF, 0, 0})}},
    {"odd bytes per line wider than the row", Header(1, 0, 0, 7, 0, 72, 5) + Bytes({1, 2, 3, 4, 5}), 8, 1,
     {Bytes({1, 2, 3, 4})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("handmade.pcx");
    WriteFile(path, c.file);
    TRecordingReporter report;
    std::uint16_t width = 0, height = 0, dpi = 0;
    ASSERT_TRUE(ReadPCXFileInfo(path.c_str(), &width, &height, &dpi, report));
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
    owl::TGlobalHandle page = AllocPackedDib(width, height, 1, dpi);
    TDibLock lock(page.Get());
    std::memset(lock.Get().Bits, 0x55, DibRowBytes(width, 1) * height);
    TJobProgress progress;
    EXPECT_EQ(0, LoadPCXFile(path.c_str(), lock.Get(), progress, report));
    for (int y = 0; y < c.height; ++y)
      EXPECT_EQ(c.rows[y], std::string(reinterpret_cast<char*>(Row(lock.Get(), y)), DibRowBytes(width, 1))) << y;
    EXPECT_EQ("", report.Summary());
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(PcxFileTest, RefusedFilesAreReported)
{
  // Depth 8 and four planes share one code. A header cut to 100 bytes, an empty file, xmin above
  // xmax, ymin above ymax, and a width of 0xFFFF - 0 + 1 = 65536 share another.
  struct { const char* name; std::string file; const char* messages; } const cases[] = {
    {"8 bits", Header(8, 0, 0, 7, 0, 72, 8) + std::string(8, '\0'), "id 1037"},
    {"short header", Header(1, 0, 0, 7, 0, 72, 1).substr(0, 100), "file 1036"},
    {"empty", "", "file 1036"},
    {"inverted width", Header(1, 10, 0, 5, 0, 72, 1), "file 1036"},
    {"inverted height", Header(1, 0, 9, 7, 2, 72, 1), "file 1036"},
    {"width beyond 16 bits", Header(1, 0, 0, 0xFFFF, 0, 72, 1), "file 1036"},
    {"four planes", Header(1, 0, 0, 7, 0, 72, 1).replace(65, 1, "\x04") + std::string(8, '\0'), "id 1037"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("refused.pcx");
    WriteFile(path, c.file);
    TRecordingReporter report;
    std::uint16_t width, height, dpi;
    RGBQUAD colours[2];
    // Each of the three readers opens the file itself and reports once, so the summary holds the
    // code three times.
    EXPECT_FALSE(ReadPCXFileInfo(path.c_str(), &width, &height, &dpi, report));
    EXPECT_FALSE(ReadPCXPalette(path.c_str(), colours, report));
    owl::TGlobalHandle page = AllocPackedDib(8, 1, 1, 72);
    TDibLock lock(page.Get());
    TJobProgress progress;
    EXPECT_EQ(-1, LoadPCXFile(path.c_str(), lock.Get(), progress, report));
    EXPECT_EQ(std::string(c.messages) + "," + c.messages + "," + c.messages, report.Summary());
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(PcxFileTest, MissingFileIsReportedWithItsName)
{
  TRecordingReporter report;
  std::uint16_t width, height, dpi;
  const char* name = "C:\\no such folder\\page.pcx";
  EXPECT_FALSE(ReadPCXFileInfo(name, &width, &height, &dpi, report));
  // The entry's text is the path that failed to open.
  EXPECT_EQ("file 1034", report.Summary());
  EXPECT_EQ(name, report.Entries[0].Text);
}

TEST_F(PcxFileTest, LoadRefusesAPageOfAnotherSize)
{
  const std::string path = TempPath("mismatch.pcx");
  // A 64 × 4 file with 8 bytes a line. The 0x11 bytes are literals below 0xC0, so any write into
  // the page would show at Bits[0].
  WriteFile(path, Header(1, 0, 0, 63, 3, 72, 8) + std::string(32, '\x11'));
  // Too small, one row short, and the right size at 8 bits: each one is refused.
  struct { int width, height, bits; } const pages[] = {{8, 1, 1}, {64, 3, 1}, {64, 4, 8}};
  for (const auto& pg : pages) {
    owl::TGlobalHandle page = AllocPackedDib(pg.width, pg.height, pg.bits, 72);
    TDibLock lock(page.Get());
    TRecordingReporter report;
    TJobProgress progress;
    EXPECT_EQ(-1, LoadPCXFile(path.c_str(), lock.Get(), progress, report));
    EXPECT_EQ(0, lock.Get().Bits[0]) << "nothing written";
    EXPECT_EQ("file 1036", report.Summary());
  }
  ::DeleteFileA(path.c_str());
}

TEST_F(PcxFileTest, SaveRefusesWhatItCannotWrite)
{
  TRecordingReporter report;
  TJobProgress progress;
  owl::TGlobalHandle bw = BwPage(20, 3, true, 72);
  TDibLock bwLock(bw.Get());
  const std::string missing = "C:\\no such folder\\out.pcx";
  // The folder does not exist, so the save fails and no file is made.
  EXPECT_EQ(-1, SavePCXFile(missing.c_str(), bwLock.Get(), 72, progress, report));
  EXPECT_FALSE(testing_support::FileExists(missing));
  owl::TGlobalHandle gray = GrayPage(72);
  TDibLock grayLock(gray.Get());
  const std::string path = TempPath("gray.pcx");
  EXPECT_EQ(-1, SavePCXFile(path.c_str(), grayLock.Get(), 72, progress, report));
  EXPECT_FALSE(testing_support::FileExists(path));
  // The summary holds a single entry, naming the unreachable path; the gray refusal adds none.
  EXPECT_EQ("file 1046", report.Summary());
  EXPECT_EQ(missing, report.Entries[0].Text);
}

TEST_F(PcxFileTest, PageBeyondTheHeadersSizesIsRefusedBeforeAnyFile)
{
  // 65536 does not fit the header's 16-bit fields, in either direction.
  struct { int width, height; } const sizes[] = {{65536, 1}, {8, 65536}};
  for (const auto& size : sizes) {
    owl::TGlobalHandle page = AllocPackedDib(size.width, size.height, 1, 72);
    TDibLock lock(page.Get());
    TRecordingReporter report;
    TJobProgress progress;
    const std::string path = TempPath("huge.pcx");
    EXPECT_EQ(-1, SavePCXFile(path.c_str(), lock.Get(), 72, progress, report));
    EXPECT_EQ("id 1038", report.Summary());
    EXPECT_FALSE(testing_support::FileExists(path));
  }
}

TEST_F(PcxFileTest, ReadsImageMagicksBlackAndWhitePcx)
{
  const std::string path = InputPath("bw.pcx");
  TRecordingReporter report;
  std::uint16_t width = 0, height = 0, dpi = 0;
  ASSERT_TRUE(ReadPCXFileInfo(path.c_str(), &width, &height, &dpi, report));
  EXPECT_EQ(20, width);
  EXPECT_EQ(3, height);
  EXPECT_EQ(120, dpi);
  owl::TGlobalHandle page = AllocPackedDib(width, height, 1, dpi);
  TDibLock lock(page.Get());
  ASSERT_TRUE(ReadPCXPalette(path.c_str(), lock.Get().Colors, report));
  TJobProgress progress;
  ASSERT_EQ(0, LoadPCXFile(path.c_str(), lock.Get(), progress, report));
  // ImageMagick sets the bit of a black pixel but writes the palette black,
  // white; it ignores the palette when reading. Compare the bits, and the
  // palette as the file states it.
  EXPECT_EQ(0, lock.Get().Colors[0].rgbRed);
  EXPECT_EQ(255, lock.Get().Colors[1].rgbRed);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(BwBlack(x, y), Bit(lock.Get(), x, y)) << x << "," << y;
}

TEST_F(PcxFileTest, WritesTheFileForTheIndependentCheck)
{
  // White, black: set bits are black in the palette and for readers that
  // ignore it alike.
  owl::TGlobalHandle page = BwPage(20, 3, true, 120);
  TDibLock lock(page.Get());
  TRecordingReporter report;
  TJobProgress progress;
  // Unlike the temporary files, this output is not deleted.
  EXPECT_EQ(0, SavePCXFile(OutputPath("bw.pcx").c_str(), lock.Get(), 120, progress, report));
}

} // namespace
