#include "imagefile/JpegFile.h"
#include "imagefile/TJobProgress.h"
#include "imagefile/TSaveJPGWriter.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TRecordingReporter.h"
#include "tests/support/ImageFixtures.h"
#include <cstdint>
#include <vector>

using namespace fixtures;

namespace {

class JpegFileTest : public TBlockCountingTest {};

struct TLoaded {
  owl::TGlobalHandle Block;
  int Width = 0, Height = 0;
  unsigned Dpi = 0;
  bool Colour = false;
  int Status = 1;
};

TLoaded Load(const std::string& path, TRecordingReporter& report)
{
  TLoaded out;
  if (!ReadJPGFileInfo(path.c_str(), &out.Width, &out.Height, &out.Dpi, &out.Colour, report))
    return out;
  out.Block = AllocPackedDib(out.Width, out.Height, out.Colour ? 24 : 8, static_cast<int>(out.Dpi));
  TDibLock lock(out.Block.Get());
  TJobProgress progress;
  out.Status = LoadJPGFile(path.c_str(), lock.Get(), progress, report);
  return out;
}

// Quadrant centres keep their colour through JPEG; the picture is upright.
void ExpectQuadrants(const TLoaded& image)
{
  TDibLock lock(image.Block.Get());
  for (int y : {3, 12})
    for (int x : {3, 12}) {
      if (image.Colour) {
        const RGBQUAD want = Colour(x, y), got = Bgr(lock.Get(), x, y);
        EXPECT_TRUE(Near(want.rgbRed, got.rgbRed, 8) && Near(want.rgbGreen, got.rgbGreen, 8) &&
                    Near(want.rgbBlue, got.rgbBlue, 8)) << x << "," << y;
      } else {
        EXPECT_TRUE(Near(GrayLevel(x, y), Row(lock.Get(), y)[x], 6)) << x << "," << y;
      }
    }
}

TEST_F(JpegFileTest, CopyLinesPlaceRowsBottomUp)
{
  BYTE bits[3 * 12] = {};
  const BYTE rgb[9] = {30, 20, 10, 1, 2, 3, 4, 5, 6};
  CopyRGBLine(rgb, 3, bits, 2);
  EXPECT_EQ(10, bits[24]);
  EXPECT_EQ(20, bits[25]);
  EXPECT_EQ(30, bits[26]);
  EXPECT_EQ(3, bits[27]);
  BYTE gray[2 * 8] = {};
  const BYTE samples[5] = {9, 8, 7, 6, 5};
  CopyGrayLine(samples, 5, gray, 1);
  EXPECT_EQ(9, gray[8]);
  EXPECT_EQ(5, gray[12]);
  EXPECT_EQ(0, gray[13]);
}

TEST_F(JpegFileTest, PagesRoundTripInGrayAndColour)
{
  struct { const char* name; bool colour; } const cases[] = {{"gray", false}, {"colour", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    owl::TGlobalHandle page = c.colour ? ColourPage(200) : GrayPage(200);
    const std::string path = TempPath(std::string(c.name) + ".jpg");
    TRecordingReporter report;
    {
      TDibLock lock(page.Get());
      TJobProgress progress;
      ASSERT_EQ(0, SaveJPGFile(path.c_str(), lock.Get(), 200, 95, progress, report));
      EXPECT_EQ(100, progress.Percent());
    }
    TLoaded image = Load(path, report);
    EXPECT_EQ(0, image.Status);
    EXPECT_EQ(16, image.Width);
    EXPECT_EQ(16, image.Height);
    EXPECT_EQ(200u, image.Dpi);
    EXPECT_EQ(c.colour, image.Colour);
    ExpectQuadrants(image);
    EXPECT_EQ("", report.Summary());
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(JpegFileTest, ColourPixelIsWrittenAsRgb)
{
  owl::TGlobalHandle page = AllocPackedDib(8, 8, 24, 72);
  TDibLock lock(page.Get());
  for (int i = 0; i < 8 * 8; ++i) {
    lock.Get().Bits[3 * i] = 10;
    lock.Get().Bits[3 * i + 1] = 20;
    lock.Get().Bits[3 * i + 2] = 30;
  }
  const std::string path = TempPath("pixel.jpg");
  TRecordingReporter report;
  TJobProgress progress;
  ASSERT_EQ(0, SaveJPGFile(path.c_str(), lock.Get(), 72, 100, progress, report));
  TLoaded image = Load(path, report);
  TDibLock loaded(image.Block.Get());
  const RGBQUAD px = Bgr(loaded.Get(), 4, 4);
  EXPECT_TRUE(Near(10, px.rgbBlue, 3) && Near(20, px.rgbGreen, 3) && Near(30, px.rgbRed, 3));
  ::DeleteFileA(path.c_str());
}

TEST_F(JpegFileTest, QualityIsClampedToOneAndAHundred)
{
  owl::TGlobalHandle page = ColourPage(72);
  TDibLock lock(page.Get());
  auto saved = [&](int quality) {
    const std::string path = TempPath("quality.jpg");
    TRecordingReporter report;
    TJobProgress progress;
    EXPECT_EQ(0, SaveJPGFile(path.c_str(), lock.Get(), 72, quality, progress, report));
    std::string bytes;
    testing_support::ReadWholeFile(path, &bytes);
    ::DeleteFileA(path.c_str());
    return bytes;
  };
  EXPECT_EQ(saved(1), saved(0));
  EXPECT_EQ(saved(100), saved(150));
  EXPECT_NE(saved(1), saved(100));
}

TEST_F(JpegFileTest, ReadsFilesOfOtherWriters)
{
  struct { const char* file; bool colour; unsigned dpi; } const cases[] = {
    // No unit (or no JFIF marker) is no resolution; centimetres become inches.
    {"gray-150dpi.jpg", false, 150}, {"gray-nodensity.jpg", false, 0},
    {"colour-300dpi.jpg", true, 300}, {"colour-nodensity.jpg", true, 0},
    {"colour-40dpcm.jpg", true, 102},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TRecordingReporter report;
    TLoaded image = Load(InputPath(c.file), report);
    EXPECT_EQ(0, image.Status);
    EXPECT_EQ(16, image.Width);
    EXPECT_EQ(c.colour, image.Colour);
    EXPECT_EQ(c.dpi, image.Dpi);
    ExpectQuadrants(image);
  }
}

TEST_F(JpegFileTest, CmykFileIsRefusedAsADepth)
{
  TRecordingReporter report;
  int width = 0, height = 0;
  unsigned dpi = 0;
  bool colour = false;
  EXPECT_FALSE(ReadJPGFileInfo(InputPath("cmyk.jpg").c_str(), &width, &height, &dpi, &colour, report));
  EXPECT_EQ("id 1031", report.Summary());
  // Nor is it decoded into a page made for colour.
  owl::TGlobalHandle page = AllocPackedDib(16, 16, 24, 72);
  TDibLock lock(page.Get());
  TJobProgress progress;
  EXPECT_EQ(-1, LoadJPGFile(InputPath("cmyk.jpg").c_str(), lock.Get(), progress, report));
}

TEST_F(JpegFileTest, FailedSaveKeepsTheOldFile)
{
  const std::string path = TempPath("keep.jpg");
  WriteFile(path, "old contents");
  // A page that cannot be written (1 bit) and a save that is stopped part way.
  owl::TGlobalHandle bw = BwPage(20, 3, true, 72);
  owl::TGlobalHandle colour = ColourPage(72);
  TRecordingReporter report;
  {
    TDibLock lock(bw.Get());
    TJobProgress progress;
    EXPECT_EQ(-1, SaveJPGFile(path.c_str(), lock.Get(), 72, 90, progress, report));
  }
  {
    TDibLock lock(colour.Get());
    TJobProgress progress;
    progress.StopRequested = true;
    EXPECT_EQ(-1, SaveJPGFile(path.c_str(), lock.Get(), 72, 90, progress, report));
  }
  std::string bytes;
  ASSERT_TRUE(testing_support::ReadWholeFile(path, &bytes));
  EXPECT_EQ("old contents", bytes);
  {
    TDibLock lock(colour.Get());
    TJobProgress progress;
    EXPECT_EQ(0, SaveJPGFile(path.c_str(), lock.Get(), 72, 90, progress, report));
  }
  ASSERT_TRUE(testing_support::ReadWholeFile(path, &bytes));
  EXPECT_EQ("\xFF\xD8", bytes.substr(0, 2));
  ::DeleteFileA(path.c_str());
}

// Noise barely compresses: a file of several of the writer's buffers.
owl::TGlobalHandle NoisePage(int side)
{
  owl::TGlobalHandle block = AllocPackedDib(side, side, 24, 72);
  TDibLock lock(block.Get());
  unsigned state = 1;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < 3 * side; ++x) {
      state = state * 1103515245u + 12345u;
      Row(lock.Get(), y)[x] = static_cast<BYTE>(state >> 24);
    }
  return block;
}

// The names left in a folder besides the given one.
std::vector<std::string> OthersIn(const std::string& folder, const std::string& name)
{
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return names;
  do {
    const std::string n = found.cFileName;
    if (n != "." && n != ".." && n != name)
      names.push_back(n);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
  return names;
}

TEST_F(JpegFileTest, FailedWritesKeepTheOldFile)
{
  const std::string folder = TempPath("jpeg-writes\\");
  ::CreateDirectoryA(folder.c_str(), nullptr);
  for (const std::string& name : OthersIn(folder, ""))
    ::DeleteFileA((folder + name).c_str());
  const std::string path = folder + "keep.jpg";
  owl::TGlobalHandle page = NoisePage(900);
  TDibLock lock(page.Get());
  TJobProgress progress;
  std::string whole;
  {
    TRecordingReporter report;
    ASSERT_EQ(0, SaveJPGFile(path.c_str(), lock.Get(), 72, 100, progress, report));
    ASSERT_TRUE(testing_support::ReadWholeFile(path, &whole));
    ASSERT_GT(whole.size(), TSaveJPGWriter::Buffers * TSaveJPGWriter::BufferBytes) << "the page must fill the ring";
  }
  struct TResetLimit {
    ~TResetLimit() { TSaveJPGWriter::FailWritesBeyond(UINT64_MAX); }
  } reset;
  // A disk that is full from the start, part way through and at the last
  // byte, a target that another program holds open, and a stopped save.
  struct { const char* name; std::uint64_t limit; bool held, stop; const char* said; } const cases[] = {
    {"first write", 0, false, false, "jpeg"},
    {"part way", TSaveJPGWriter::BufferBytes + 1000, false, false, "jpeg"},
    {"last byte", whole.size() - 1, false, false, "jpeg"},
    {"target held open", UINT64_MAX, true, false, "file 1046"},
    {"stopped", UINT64_MAX, false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(path, "old contents");
    TSaveJPGWriter::FailWritesBeyond(c.limit);
    TRecordingReporter report;
    progress.StopRequested = c.stop;
    {
      owl::TFileHandle held;
      if (c.held)
        held.Reset(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      EXPECT_EQ(-1, SaveJPGFile(path.c_str(), lock.Get(), 72, 100, progress, report));
    }
    EXPECT_EQ(c.said, report.Summary());
    std::string bytes;
    ASSERT_TRUE(testing_support::ReadWholeFile(path, &bytes));
    EXPECT_TRUE(bytes == "old contents") << "the old file was replaced by " << bytes.size() << " bytes";
    // Nothing of the attempt is left beside it.
    EXPECT_EQ(std::vector<std::string>(), OthersIn(folder, "keep.jpg"));
  }
  // Once the disk has room again, the same save writes the same file.
  TSaveJPGWriter::FailWritesBeyond(UINT64_MAX);
  progress.StopRequested = false;
  TRecordingReporter report;
  EXPECT_EQ(0, SaveJPGFile(path.c_str(), lock.Get(), 72, 100, progress, report));
  std::string bytes;
  ASSERT_TRUE(testing_support::ReadWholeFile(path, &bytes));
  EXPECT_TRUE(bytes == whole) << "the file differs from the first save";
  EXPECT_EQ(std::vector<std::string>(), OthersIn(folder, "keep.jpg"));
  ::DeleteFileA(path.c_str());
  ::RemoveDirectoryA(folder.c_str());
}

TEST_F(JpegFileTest, BrokenFilesFail)
{
  TRecordingReporter report;
  TLoaded missing = Load("C:\\no such folder\\x.jpg", report);
  EXPECT_EQ("file 1034", report.Summary());
  report.Entries.clear();

  const std::string notJpeg = TempPath("not.jpg");
  WriteFile(notJpeg, "this is not a JPEG file");
  int width, height;
  unsigned dpi;
  bool colour;
  EXPECT_FALSE(ReadJPGFileInfo(notJpeg.c_str(), &width, &height, &dpi, &colour, report));
  EXPECT_EQ("jpeg", report.Summary());
  ::DeleteFileA(notJpeg.c_str());
  report.Entries.clear();

  // A truncated file: the rows decoded stay, the load fails.
  std::string whole;
  ASSERT_TRUE(testing_support::ReadWholeFile(InputPath("colour-nodensity.jpg"), &whole));
  const std::string cut = TempPath("cut.jpg");
  WriteFile(cut, whole.substr(0, whole.size() - 30));
  TLoaded truncated = Load(cut, report);
  EXPECT_EQ(16, truncated.Width) << "the header is whole";
  EXPECT_EQ(-1, truncated.Status);
  // The library's warning tells the user why the page is not added.
  EXPECT_EQ("jpeg", report.Summary());
  ::DeleteFileA(cut.c_str());
}

TEST_F(JpegFileTest, WarningsThatLeaveThePixelsWholeDoNotRefuseTheFile)
{
  std::string whole;
  ASSERT_TRUE(testing_support::ReadWholeFile(InputPath("colour-nodensity.jpg"), &whole));
  ASSERT_EQ("\xFF\xD9", whole.substr(whole.size() - 2));
  struct { const char* name; std::string bytes; } const cases[] = {
    {"no end marker", whole.substr(0, whole.size() - 2)},
    {"bytes before the end marker", whole.substr(0, whole.size() - 2) + std::string("\0\0\0", 3) + "\xFF\xD9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempPath("warned.jpg");
    WriteFile(path, c.bytes);
    TRecordingReporter report;
    TLoaded image = Load(path, report);
    EXPECT_EQ(0, image.Status);
    EXPECT_EQ("", report.Summary());
    if (image.Status == 0)
      ExpectQuadrants(image);
    ::DeleteFileA(path.c_str());
  }
}

// Where the n-th start of scan (0-based) begins; npos when there are fewer.
std::size_t StartOfScan(const std::string& bytes, int n)
{
  std::size_t at = 0;
  for (int i = 0; i <= n; ++i, ++at) {
    at = bytes.find("\xFF\xDA", at); // entropy data stuffs every 0xFF: only markers match
    if (at == std::string::npos)
      return at;
  }
  return at - 1;
}

// Data that ends before the image is complete, also between two scans where
// the library itself sees nothing cut, is a damaged file, whatever its
// coding; a sequential Huffman-coded image whose scans are all there and that
// lacks only its end marker opens.
TEST_F(JpegFileTest, DataThatEndsBeforeTheImageIsCompleteIsRefused)
{
  std::string progressive, threeScans, arithmetic;
  ASSERT_TRUE(testing_support::ReadWholeFile(InputPath("colour-progressive.jpg"), &progressive));
  ASSERT_TRUE(testing_support::ReadWholeFile(InputPath("colour-three-scans.jpg"), &threeScans));
  ASSERT_TRUE(testing_support::ReadWholeFile(InputPath("colour-arithmetic.jpg"), &arithmetic));
  ASSERT_NE(std::string::npos, StartOfScan(progressive, 3)) << "a progressive file of several scans";
  ASSERT_NE(std::string::npos, StartOfScan(threeScans, 2));
  ASSERT_EQ(std::string::npos, StartOfScan(threeScans, 3)) << "one scan a component";
  ASSERT_NE(std::string::npos, arithmetic.find("\xFF\xC9")) << "a sequential arithmetic-coded frame";
  const std::size_t arithmeticScan = StartOfScan(arithmetic, 0);
  ASSERT_NE(std::string::npos, arithmeticScan);
  // The decoder fills what is missing with zeros and warns only of the end of the file.
  const std::string arithmeticHalf = arithmetic.substr(0, arithmeticScan + (arithmetic.size() - arithmeticScan) / 2);
  struct { const char* name; std::string bytes; int status; } const cases[] = {
    {"arithmetic-coded, cut in the middle of its scan", arithmeticHalf, -1},
    {"arithmetic-coded, whole", arithmetic, 0},
    // Its coder leaves off trailing zeros that the decoder then takes from
    // where the end marker stands: without the marker the decoder meets the
    // end of the file within the last row, as it would in a file cut there.
    {"arithmetic-coded without its end marker", arithmetic.substr(0, arithmetic.size() - 2), -1},
    {"progressive, cut after its first two scans", progressive.substr(0, StartOfScan(progressive, 2)), -1},
    {"progressive, cut after all but its last scan", progressive.substr(0, StartOfScan(progressive, 9)), -1},
    {"progressive without its end marker", progressive.substr(0, progressive.size() - 2), -1},
    {"sequential, cut before its last component's scan", threeScans.substr(0, StartOfScan(threeScans, 2)), -1},
    {"sequential of three scans without its end marker", threeScans.substr(0, threeScans.size() - 2), 0},
    {"progressive, whole", progressive, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    const std::string path = TempPath("ends-early.jpg");
    WriteFile(path, c.bytes);
    TRecordingReporter report;
    TLoaded image = Load(path, report);
    EXPECT_EQ(16, image.Width) << "the header is whole";
    EXPECT_EQ(c.status, image.Status);
    // A refused page says why, in the library's words.
    EXPECT_EQ(c.status == 0 ? "" : "jpeg", report.Summary());
    if (image.Status == 0)
      ExpectQuadrants(image);
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(JpegFileTest, EightBitPagesKeepTheirColoursAndGrays)
{
  // A palette page: the four quadrants are entries 0 to 3 of a colour table.
  const RGBQUAD table[4] = {{0, 0, 200, 0}, {0, 200, 0, 0}, {200, 0, 0, 0}, {0, 200, 200, 0}};
  owl::TGlobalHandle palette = AllocPackedDib(16, 16, 8, 72);
  owl::TGlobalHandle whiteFirst = GrayPage(72);
  {
    TDibLock lock(palette.Get());
    for (int i = 0; i < 256; ++i)
      lock.Get().Colors[i] = i < 4 ? table[i] : RGBQUAD{0, 0, 0, 0};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        Row(lock.Get(), y)[x] = static_cast<BYTE>(Quadrant(x, y));
    TDibLock gray(whiteFirst.Get());
    for (int i = 0; i < 256; ++i) {
      const BYTE v = static_cast<BYTE>(255 - i);
      gray.Get().Colors[i] = RGBQUAD{v, v, v, 255};
    }
  }
  TRecordingReporter report;
  TJobProgress progress;
  const std::string path = TempPath("eight-bit.jpg");
  {
    TDibLock lock(palette.Get());
    ASSERT_EQ(0, SaveJPGFile(path.c_str(), lock.Get(), 72, 95, progress, report));
  }
  TLoaded colour = Load(path, report);
  ASSERT_TRUE(colour.Colour) << "a palette page is written in colour";
  {
    TDibLock lock(colour.Block.Get());
    for (int y : {3, 12})
      for (int x : {3, 12}) {
        const RGBQUAD want = table[Quadrant(x, y)], got = Bgr(lock.Get(), x, y);
        EXPECT_TRUE(Near(want.rgbRed, got.rgbRed, 10) && Near(want.rgbGreen, got.rgbGreen, 10) &&
                    Near(want.rgbBlue, got.rgbBlue, 10)) << x << "," << y;
      }
  }
  // A white-first gray page stays gray, with the levels its table shows.
  {
    TDibLock lock(whiteFirst.Get());
    ASSERT_EQ(0, SaveJPGFile(path.c_str(), lock.Get(), 72, 95, progress, report));
  }
  TLoaded gray = Load(path, report);
  ASSERT_FALSE(gray.Colour);
  {
    TDibLock lock(gray.Block.Get());
    for (int y : {3, 12})
      for (int x : {3, 12})
        EXPECT_TRUE(Near(255 - GrayLevel(x, y), Row(lock.Get(), y)[x], 6)) << x << "," << y;
  }
  EXPECT_EQ("", report.Summary());
  ::DeleteFileA(path.c_str());
}

TEST_F(JpegFileTest, LoadRefusesAPageThatDoesNotMatch)
{
  struct { int width, height, bits; } const pages[] = {{8, 16, 24}, {16, 16, 8}, {16, 8, 24}, {16, 16, 1}};
  for (const auto& pg : pages) {
    owl::TGlobalHandle page = AllocPackedDib(pg.width, pg.height, pg.bits, 72);
    TDibLock lock(page.Get());
    TRecordingReporter report;
    TJobProgress progress;
    EXPECT_EQ(-1, LoadJPGFile(InputPath("colour-300dpi.jpg").c_str(), lock.Get(), progress, report));
    EXPECT_EQ(0, lock.Get().Bits[0]);
  }
}

TEST_F(JpegFileTest, SaveRefusesWhatItCannotWrite)
{
  TRecordingReporter report;
  TJobProgress progress;
  owl::TGlobalHandle colour = ColourPage(72);
  TDibLock colourLock(colour.Get());
  const std::string missing = "C:\\no such folder\\out.jpg";
  EXPECT_EQ(-1, SaveJPGFile(missing.c_str(), colourLock.Get(), 72, 75, progress, report));
  EXPECT_FALSE(testing_support::FileExists(missing));
  EXPECT_EQ("file 1046", report.Summary());
  EXPECT_EQ(missing, report.Entries[0].Text);
  owl::TGlobalHandle bw = BwPage(16, 16, true, 72);
  TDibLock bwLock(bw.Get());
  const std::string path = TempPath("bw.jpg");
  EXPECT_EQ(-1, SaveJPGFile(path.c_str(), bwLock.Get(), 72, 75, progress, report));
  EXPECT_FALSE(testing_support::FileExists(path));
}

TEST_F(JpegFileTest, WritesTheFilesForTheIndependentCheck)
{
  TRecordingReporter report;
  TJobProgress progress;
  owl::TGlobalHandle colour = ColourPage(200);
  owl::TGlobalHandle gray = GrayPage(150);
  TDibLock colourLock(colour.Get());
  TDibLock grayLock(gray.Get());
  EXPECT_EQ(0, SaveJPGFile(OutputPath("colour.jpg").c_str(), colourLock.Get(), 200, 90, progress, report));
  EXPECT_EQ(0, SaveJPGFile(OutputPath("gray.jpg").c_str(), grayLock.Get(), 150, 90, progress, report));
}

} // namespace
