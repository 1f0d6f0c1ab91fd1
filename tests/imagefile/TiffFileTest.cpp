/*
 * Tests the TIFF reader and writer in the order of calls the opener uses. ReadTIFFFileInfo gives
 * each page's size, depth, dpi, colour table flag and tile width; a packed DIB is allocated per
 * page and gathered in TPages; LoadTIFFFile fills those blocks, and SaveTIFFFile writes a TPages
 * document back. Inputs come from fixture files, a hand-built little-endian file, and multi-page
 * files written directly through libtiff. Failures are checked by the result code, progress
 * stopping short of 100, libtiff's reason text, and the target file left as it was.
 */
#include "imagefile/TiffFile.h"
#include "imagefile/TJobProgress.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TRecordingReporter.h"
#include "tests/support/ImageFixtures.h"
#include <tiffio.h>
#include <algorithm>
#include <vector>

using namespace fixtures;

namespace {

class TiffFileTest : public TBlockCountingTest {};

// Pages made by the caller and locked for the job, the way the document does it.
struct TPages {
  std::vector<owl::TGlobalHandle> Blocks;
  // Each lock lives on the heap, so references returned by Parts stay valid when later Add calls
  // grow the vector.
  std::vector<std::unique_ptr<TDibLock>> Locks;
  // The document record passed to the TIFF functions; its Dib and Header entries refer to the
  // blocks and locks beside it.
  ImagefileCharacteristics Info;

  // The lock is taken before the block is moved into Blocks. Size, depth, block and header come
  // from the locked header. HasColorTable and TileWidth are left for the caller. PageCount is kept
  // equal to the number of pages.
  void Add(owl::TGlobalHandle block, int dpi)
  {
    Locks.push_back(std::make_unique<TDibLock>(block.Get()));
    const BITMAPINFOHEADER* h = Locks.back()->Get().Info;
    ImageCharacteristics page;
    page.Width = h->biWidth;
    page.Height = h->biHeight;
    page.BitsPerPixel = h->biBitCount;
    page.Dpi = dpi;
    page.Dib = block.Get();
    page.Header = Locks.back()->Get().Info;
    Info.Pages.push_back(page);
    Info.PageCount = static_cast<std::uint32_t>(Info.Pages.size());
    Blocks.push_back(std::move(block));
  }
  const TDibParts& Parts(int i) const { return Locks[i]->Get(); }
};

// Reads the header and loads the file the way the opener does.
TPages Load(const std::string& path, int* status)
{
  TPages pages;
  ImagefileCharacteristics info;
  *status = 1;
  TRecordingReporter report;
  // status stays 1 when the header cannot be read, so a caller's ASSERT_EQ(0, status) stops before
  // the empty pages are used.
  if (!ReadTIFFFileInfo(path.c_str(), &info, report))
    return pages;
  // Blocks are sized from the header, as the opener does.
  for (const ImageCharacteristics& p : info.Pages)
    pages.Add(AllocPackedDib(p.Width, p.Height, p.BitsPerPixel, p.Dpi), p.Dpi);
  // Add leaves these two unset, and the loader needs them as the header gave them.
  for (std::size_t i = 0; i < info.Pages.size(); ++i) {
    pages.Info.Pages[i].HasColorTable = info.Pages[i].HasColorTable;
    pages.Info.Pages[i].TileWidth = info.Pages[i].TileWidth;
  }
  TJobProgress progress;
  *status = LoadTIFFFile(path.c_str(), pages.Info, progress);
  // A load ends at 100; a failed one never gets there.
  if (*status == 0)
    EXPECT_EQ(100, progress.Percent());
  else
    EXPECT_LT(progress.Percent(), 100);
  return pages;
}

// Each pixel is read through the palette, so either palette order passes as long as black shows
// red 0 and white 255.
void ExpectBw(const TDibParts& p)
{
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(BwBlack(x, y) ? 0 : 255, p.Colors[Bit(p, x, y)].rgbRed) << x << "," << y;
}
// Four sample points are checked against the fixture's gray levels, within 6 for JPEG loss.
void ExpectGray(const TDibParts& p)
{
  for (int y : {3, 12})
    for (int x : {3, 12})
      EXPECT_TRUE(Near(GrayLevel(x, y), p.Colors[Row(p, y)[x]].rgbRed, 6)) << x << "," << y;
}
// Chroma subsampling of other writers moves colours a little further.
void ExpectColour(const TDibParts& p, int tolerance = 8)
{
  for (int y : {3, 12})
    for (int x : {3, 12}) {
      const RGBQUAD want = Colour(x, y), got = Bgr(p, x, y);
      EXPECT_TRUE(Near(want.rgbRed, got.rgbRed, tolerance) && Near(want.rgbGreen, got.rgbGreen, tolerance) &&
                  Near(want.rgbBlue, got.rgbBlue, tolerance)) << x << "," << y;
    }
}

// A little-endian TIFF of one 8-bit gray PackBits strip and no RowsPerStrip
// tag, each row one literal run; rowsCoded rows of data are stored.
BYTE TestLevel(int x, int y) { return static_cast<BYTE>(x * 37 + y * 53 + 11); }
// Example: width 7 and 5 coded rows give 5 × (1 + 7) = 40 bytes of data, already even, so the
// directory begins at 8 + 40 = 48.
std::string PackBitsWithoutRowsPerStrip(int width, int height, int rowsCoded)
{
  std::string data;
  for (int y = 0; y < rowsCoded; ++y) {
    // A PackBits control byte n below 128 means n + 1 literal bytes follow, so width - 1 announces
    // the whole row; this holds for widths up to 128.
    data += static_cast<char>(width - 1);
    for (int x = 0; x < width; ++x)
      data += static_cast<char>(TestLevel(x, y));
  }
  // Padding to an even length keeps the directory that follows on a word boundary, as TIFF
  // requires.
  if (data.size() % 2)
    data += '\0';
  // "II" marks the file little-endian, and put writes every value low byte first to match.
  std::string b = "II";
  auto put = [&b](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(42, 2);
  // The data sits right after the 8-byte header, so the directory offset is 8 plus its length.
  put(static_cast<std::uint32_t>(8 + data.size()), 4);
  b += data;
  // The tags are in ascending order: width, length, bits per sample, compression, photometric,
  // strip offset 8, samples per pixel and strip byte count; RowsPerStrip (278) is absent.
  struct { std::uint16_t tag, type; std::uint32_t value; } const entries[] = {
    {256, 3, static_cast<std::uint32_t>(width)}, {257, 3, static_cast<std::uint32_t>(height)}, {258, 3, 8},
    {259, 3, COMPRESSION_PACKBITS}, {262, 3, PHOTOMETRIC_MINISBLACK}, {273, 4, 8}, {277, 3, 1},
    {279, 4, static_cast<std::uint32_t>(data.size())},
  };
  put(sizeof entries / sizeof entries[0], 2);
  for (const auto& e : entries) {
    put(e.tag, 2);
    put(e.type, 2);
    // Every entry has count 1 and its value in the 4-byte field; a SHORT value takes the low two
    // bytes, which come first in little-endian order.
    put(1, 4);
    put(e.value, 4);
  }
  // A next-directory offset of zero ends the file after one page.
  put(0, 4);
  return b;
}

// The load of path into pages fails short of 100% with libtiff's reason; the file goes.
void ExpectLoadFailsWithAReason(const std::string& path, const TPages& pages)
{
  // Passing &reason asks for libtiff's text. The load must fail with a non-empty reason and
  // progress below 100, and the file is then deleted.
  TJobProgress progress;
  std::string reason;
  EXPECT_EQ(-1, LoadTIFFFile(path.c_str(), pages.Info, progress, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_LT(progress.Percent(), 100);
  ::DeleteFileA(path.c_str());
}

TEST_F(TiffFileTest, StripsWithoutRowsPerStripReadAsOneStrip)
{
  const std::string path = TempPath("no-rows-per-strip.tif");
  WriteFile(path, PackBitsWithoutRowsPerStrip(7, 5, 5));
  int status = 1;
  TPages pages = Load(path, &status);
  ASSERT_EQ(0, status);
  ASSERT_EQ(1u, pages.Info.PageCount);
  const TDibParts& p = pages.Parts(0);
  // Every pixel must match: the palette maps each stored level back to TestLevel.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x)
      EXPECT_EQ(TestLevel(x, y), p.Colors[Row(p, y)[x]].rgbRed) << x << "," << y;
  ::DeleteFileA(path.c_str());
}

TEST_F(TiffFileTest, StripThatDoesNotDecodeFailsTheLoadWithLibtiffsReason)
{
  // Three of five rows coded: the strip ends early.
  const std::string path = TempPath("short-strip.tif");
  WriteFile(path, PackBitsWithoutRowsPerStrip(7, 5, 3));
  // The block is allocated for all five rows, so the sizes match and only decoding can fail.
  TPages pages;
  pages.Add(AllocPackedDib(7, 5, 8, 72), 72);
  ExpectLoadFailsWithAReason(path, pages);
}

// A value for each pixel of each page, different from page to page, so a
// page read into another page's block shows.
BYTE ManyLevel(int page, int x, int y) { return static_cast<BYTE>(x * 7 + y * 13 + page * 41); }

// pageCount LZW pages of depths 1, 8 and 24 in turn and sizes that differ;
// the strip of broken's page (when given) holds bytes that do not decode.
void WriteManyPages(const std::string& path, int pageCount, int broken = -1)
{
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(nullptr, tif);
  for (int page = 0; page < pageCount; ++page) {
    // The depth cycles through 1, 8 and 24, and each page is one pixel wider and two rows taller
    // than the one before (page index 13 is 53 × 56), so a block filled from another page cannot
    // match.
    const int bits = page % 3 == 0 ? 1 : page % 3 == 1 ? 8 : 24;
    const int width = 40 + page, height = 30 + 2 * page, samples = bits == 24 ? 3 : 1;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits == 1 ? 1 : 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, bits == 24 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Normal pages use four-row strips; the broken page gets one strip for all its rows, so its
    // single raw strip stands for the whole page.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, page == broken ? static_cast<uint32_t>(height) : 4u);
    if (page == broken) {
      const std::vector<BYTE> junk(64, 0xFF);
      // Written raw, bypassing the LZW encoder.
      TIFFWriteRawStrip(tif, 0, const_cast<BYTE*>(junk.data()), static_cast<tmsize_t>(junk.size()));
    } else {
      std::vector<BYTE> row(static_cast<std::size_t>(width) * samples);
      for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
          const BYTE v = ManyLevel(page, x, y);
          // 1-bit rows are packed most significant bit first, the pixel's low bit deciding; colour
          // pixels store v, v + 85 and v + 170, wrapping at 256, so the three channels differ.
          if (bits == 1)
            row[x / 8] |= static_cast<BYTE>((v & 1) << (7 - x % 8));
          else if (bits == 8)
            row[x] = v;
          else
            for (int c = 0; c < 3; ++c)
              row[3 * x + c] = static_cast<BYTE>(v + 85 * c);
        }
        TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
      }
    }
    // Closes the page so the next one starts a new directory.
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

TEST_F(TiffFileTest, ManyPagesEachLoadIntoTheirOwnBlock)
{
  const std::string path = TempPath("many-pages.tif");
  const int count = 14;
  WriteManyPages(path, count);
  int status = 1;
  TPages pages = Load(path, &status);
  ASSERT_EQ(0, status);
  ASSERT_EQ(static_cast<std::uint32_t>(count), pages.Info.PageCount);
  for (int page = 0; page < count; ++page) {
    const TDibParts& p = pages.Parts(page);
    ASSERT_EQ(40 + page, p.Info->biWidth);
    ASSERT_EQ(30 + 2 * page, p.Info->biHeight);
    // Counting mismatches gives one failure line per page instead of one per pixel.
    int wrong = 0;
    for (int y = 0; y < p.Info->biHeight; ++y)
      for (int x = 0; x < p.Info->biWidth; ++x) {
        const BYTE v = ManyLevel(page, x, y);
        if (p.Info->biBitCount == 1)
          wrong += p.Colors[Bit(p, x, y)].rgbRed != ((v & 1) ? 255 : 0);
        else if (p.Info->biBitCount == 8)
          wrong += p.Colors[Row(p, y)[x]].rgbRed != v;
        else
          wrong += Bgr(p, x, y).rgbRed != v || Bgr(p, x, y).rgbGreen != static_cast<BYTE>(v + 85) ||
                   Bgr(p, x, y).rgbBlue != static_cast<BYTE>(v + 170);
      }
    EXPECT_EQ(0, wrong) << "page " << page + 1;
  }
  ::DeleteFileA(path.c_str());
}

TEST_F(TiffFileTest, PageThatDoesNotDecodeAmongManyFailsTheLoadWithLibtiffsReason)
{
  const std::string path = TempPath("many-pages-broken.tif");
  // The broken page is index 6, a 1-bit page.
  WriteManyPages(path, 9, 6);
  TRecordingReporter report;
  ImagefileCharacteristics info;
  ASSERT_TRUE(ReadTIFFFileInfo(path.c_str(), &info, report));
  ASSERT_EQ(9u, info.PageCount);
  TPages pages;
  // Blocks match each page's size and depth, so the failure can only come from decoding.
  for (const ImageCharacteristics& p : info.Pages)
    pages.Add(AllocPackedDib(p.Width, p.Height, p.BitsPerPixel, 72), 72);
  ExpectLoadFailsWithAReason(path, pages);
}

TEST_F(TiffFileTest, FailedSaveGivesLibtiffsReasonNamingTheTarget)
{
  // Wider than a JPEG can be: libtiff's codec refuses the colour page.
  TPages doc;
  // 65501 columns is one more than the 65500 that the reason must name.
  doc.Add(AllocPackedDib(65501, 1, 24, 72), 72);
  const std::string path = TempPath("too-wide.tif");
  TJobProgress progress;
  std::string reason;
  EXPECT_EQ(-1, SaveTIFFFile(path.c_str(), doc.Info, 90, progress, &reason));
  EXPECT_NE(std::string::npos, reason.find("65500")) << reason;
  EXPECT_EQ(std::string::npos, reason.find(".tmp")) << "the temporary file is not named: " << reason;
  // No file is left at the target.
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(path.c_str()));
}

TEST_F(TiffFileTest, ThreePagesRoundTripWithTheirTags)
{
  for (bool whiteFirst : {true, false}) {
    SCOPED_TRACE(whiteFirst ? "white, black" : "black, white");
    TPages doc;
    doc.Add(BwPage(20, 3, whiteFirst, 200), 200);
    doc.Add(GrayPage(200), 200);
    doc.Add(ColourPage(200), 200);
    const std::string path = TempPath("three.tif");
    TJobProgress progress;
    ASSERT_EQ(0, SaveTIFFFile(path.c_str(), doc.Info, 90, progress));
    EXPECT_EQ(100, progress.Percent());

    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(nullptr, tif);
    // The 1-bit page uses PackBits with one row per strip, MinIsWhite only when white comes first;
    // the gray and colour pages use JPEG with eight-row strips.
    struct { uint16_t compression, photometric; uint32_t rowsPerStrip; } const tags[] = {
      {COMPRESSION_PACKBITS, static_cast<uint16_t>(whiteFirst ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK), 1},
      {COMPRESSION_JPEG, PHOTOMETRIC_MINISBLACK, 8},
      {COMPRESSION_JPEG, PHOTOMETRIC_RGB, 8},
    };
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      uint16_t compression = 0, photometric = 0, unit = 0, page = 0, count = 0;
      uint32_t rows = 0;
      float xres = 0, yres = 0;
      TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
      TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
      TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rows);
      TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
      TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
      TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
      // PageNumber holds the page index and the page total in one tag.
      TIFFGetField(tif, TIFFTAG_PAGENUMBER, &page, &count);
      EXPECT_EQ(tags[i].compression, compression);
      EXPECT_EQ(tags[i].photometric, photometric);
      EXPECT_EQ(tags[i].rowsPerStrip, rows);
      EXPECT_EQ(RESUNIT_INCH, unit);
      EXPECT_EQ(200.0f, xres);
      EXPECT_EQ(200.0f, yres);
      EXPECT_EQ(i, page);
      EXPECT_EQ(3, count);
      // Moving to the next directory succeeds after pages 0 and 1 and fails after the last.
      EXPECT_EQ(i < 2, TIFFReadDirectory(tif) == 1);
    }
    TIFFClose(tif);

    int status = 0;
    TPages back = Load(path, &status);
    ASSERT_EQ(0, status);
    ASSERT_EQ(3u, back.Info.PageCount);
    const int bits[3] = {1, 8, 24};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(bits[i], back.Info.Pages[i].BitsPerPixel);
      EXPECT_EQ(200, back.Info.Pages[i].Dpi);
      // Only the 1-bit and 8-bit pages come back with a colour table.
      EXPECT_EQ(i < 2 ? 1 : 0, back.Info.Pages[i].HasColorTable);
    }
    ExpectBw(back.Parts(0));
    ExpectGray(back.Parts(1));
    ExpectColour(back.Parts(2));
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(TiffFileTest, ReadsAFileMadeByTiffcp)
{
  int status = 0;
  TPages pages = Load(InputPath("three-pages.tif"), &status);
  ASSERT_EQ(0, status);
  ASSERT_EQ(3u, pages.Info.PageCount);
  const int bits[3] = {1, 8, 24};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bits[i], pages.Info.Pages[i].BitsPerPixel);
    EXPECT_EQ(200, pages.Info.Pages[i].Dpi);
    EXPECT_EQ(0u, pages.Info.Pages[i].TileWidth);
  }
  ExpectBw(pages.Parts(0));
  ExpectGray(pages.Parts(1));
  // Stored as YCbCr JPEG: the codec hands out RGB.
  ExpectColour(pages.Parts(2), 16);
}

TEST_F(TiffFileTest, PalettePageTakesTheHighBytesOfTheColorMap)
{
  int status = 0;
  TPages pages = Load(InputPath("palette.tif"), &status);
  ASSERT_EQ(0, status);
  ASSERT_EQ(1u, pages.Info.PageCount);
  EXPECT_EQ(8, pages.Info.Pages[0].BitsPerPixel);
  EXPECT_EQ(1, pages.Info.Pages[0].HasColorTable);
  // Dpi is 0 when the file gives no resolution.
  EXPECT_EQ(0, pages.Info.Pages[0].Dpi) << "no XResolution";
  const TDibParts& p = pages.Parts(0);
  for (int y = 0; y < 16; y += 5)
    for (int x = 0; x < 16; x += 5) {
      const RGBQUAD c = p.Colors[Row(p, y)[x]];
      // The colour map's 16-bit entries reach the DIB as their high bytes: red x × 16, green y ×
      // 16, blue 77.
      EXPECT_EQ(x * 16, c.rgbRed);
      EXPECT_EQ(y * 16, c.rgbGreen);
      EXPECT_EQ(77, c.rgbBlue);
    }
}

TEST_F(TiffFileTest, HeaderGivesDepthTilesAndInchesAsTheOpenerNeedsThem)
{
  // gray-40dpcm stores 40 dots per centimetre, and 40 × 2.54 = 101.6 is expected as 102 dpi; a
  // case's dpi of 72 means the dpi is not checked.
  struct { const char* file; int bits; std::uint32_t tileWidth; int dpi; } const cases[] = {
    {"gray4.tif", 4, 0, 72}, {"tiled.tif", 8, 16, 72}, {"gray-40dpcm.tif", 8, 0, 102},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ImagefileCharacteristics info;
    TRecordingReporter report;
    ASSERT_TRUE(ReadTIFFFileInfo(InputPath(c.file).c_str(), &info, report));
    EXPECT_EQ("", report.Summary());
    ASSERT_EQ(1u, info.PageCount);
    EXPECT_EQ(c.bits, info.Pages[0].BitsPerPixel);
    EXPECT_EQ(c.tileWidth, info.Pages[0].TileWidth);
    if (c.dpi != 72) {
      EXPECT_EQ(c.dpi, info.Pages[0].Dpi);
    }
  }
}

TEST_F(TiffFileTest, TilesAsWideAsTheImageReadLikeStrips)
{
  int status = 1;
  TPages pages = Load(InputPath("tiled-full-width.tif"), &status);
  ASSERT_EQ(0, status);
  EXPECT_EQ(16u, pages.Info.Pages[0].TileWidth);
  ExpectGray(pages.Parts(0));
  // Narrower tiles are not read into rows.
  pages = Load(InputPath("tiled.tif"), &status);
  EXPECT_EQ(-1, status);
}

TEST_F(TiffFileTest, PalettePageKeepsItsColours)
{
  int status = 1;
  TPages palette = Load(InputPath("palette.tif"), &status);
  ASSERT_EQ(0, status);
  const std::string path = TempPath("palette-saved.tif");
  TJobProgress progress;
  ASSERT_EQ(0, SaveTIFFFile(path.c_str(), palette.Info, 95, progress));
  TPages back = Load(path, &status);
  ASSERT_EQ(0, status);
  // A palette page is saved and read back as a 24-bit page; its colours are checked within 24.
  ASSERT_EQ(24, back.Info.Pages[0].BitsPerPixel);
  for (int y = 2; y < 16; y += 6)
    for (int x = 2; x < 16; x += 6) {
      const RGBQUAD got = Bgr(back.Parts(0), x, y);
      EXPECT_TRUE(Near(x * 16, got.rgbRed, 24) && Near(y * 16, got.rgbGreen, 24) && Near(77, got.rgbBlue, 24))
        << x << "," << y << ": " << int(got.rgbRed) << " " << int(got.rgbGreen) << " " << int(got.rgbBlue);
    }
  ::DeleteFileA(path.c_str());
}

TEST_F(TiffFileTest, WhiteFirstGrayPageStaysAnEightBitGrayPage)
{
  TPages doc;
  doc.Add(GrayPage(150), 150);
  // Reverses the gray palette, so index 0 is white and index 255 black.
  for (int i = 0; i < 256; ++i) {
    const BYTE v = static_cast<BYTE>(255 - i);
    doc.Parts(0).Colors[i] = RGBQUAD{v, v, v, 255};
  }
  const std::string path = TempPath("white-first.tif");
  TJobProgress progress;
  ASSERT_EQ(0, SaveTIFFFile(path.c_str(), doc.Info, 95, progress));
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(nullptr, tif);
  // photometric starts away from PHOTOMETRIC_MINISWHITE (0), so a missing tag cannot pass;
  // SamplesPerPixel is read with its default because the tag may be absent.
  uint16_t bits = 0, samples = 0, photometric = 9;
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  TIFFClose(tif);
  EXPECT_EQ(8, bits);
  EXPECT_EQ(1, samples);
  EXPECT_EQ(PHOTOMETRIC_MINISWHITE, photometric);
  int status = 1;
  TPages back = Load(path, &status);
  ASSERT_EQ(0, status);
  ASSERT_EQ(8, back.Info.Pages[0].BitsPerPixel);
  // Index 0 is still white after the round trip, and each pixel still shows 255 - GrayLevel, so
  // the displayed levels survive.
  EXPECT_EQ(255, back.Parts(0).Colors[0].rgbRed);
  for (int y : {3, 12})
    for (int x : {3, 12})
      EXPECT_TRUE(Near(255 - GrayLevel(x, y), back.Parts(0).Colors[Row(back.Parts(0), y)[x]].rgbRed, 6))
        << x << "," << y;
  ::DeleteFileA(path.c_str());
}

TEST_F(TiffFileTest, FailedSaveKeepsTheOldFile)
{
  const std::string path = TempPath("keep.tif");
  WriteFile(path, "old contents");
  TPages doc;
  doc.Add(GrayPage(72), 72);
  // A record whose block does not hold its rows fails its page.
  owl::TGlobalHandle broken(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BITMAPINFOHEADER) + 1024));
  {
    // The header claims 100 × 100 at 8 bits with 256 colours, but the 1024 bytes after it only
    // hold the 256 × 4 colour table and leave no room for rows.
    owl::TGlobalLock<BITMAPINFOHEADER> h(broken.Get());
    *h.Get() = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 100, 100, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  }
  doc.Add(std::move(broken), 72);
  doc.Add(GrayPage(72), 72);
  TJobProgress progress;
  EXPECT_EQ(-1, SaveTIFFFile(path.c_str(), doc.Info, 90, progress));
  // The save ends at the failed page: no file comes of it, so nothing after it is written.
  EXPECT_EQ(1, progress.PagesDone);
  std::string bytes;
  ASSERT_TRUE(testing_support::ReadWholeFile(path, &bytes));
  EXPECT_EQ("old contents", bytes);
  ::DeleteFileA(path.c_str());
}

TEST_F(TiffFileTest, RefusedInputs)
{
  ImagefileCharacteristics info;
  TRecordingReporter report;
  EXPECT_FALSE(ReadTIFFFileInfo("C:\\no such folder\\x.tif", &info, report));
  EXPECT_EQ("file 1034", report.Summary()) << "a file that does not open is named";
  // A file libtiff refuses is refused in libtiff's words.
  const std::string notTiff = TempPath("not-a-tiff.tif");
  WriteFile(notTiff, "II*\0 this is no image file directory at all");
  // Clears the earlier entry so the summary shows only the next read.
  report.Entries.clear();
  EXPECT_FALSE(ReadTIFFFileInfo(notTiff.c_str(), &info, report));
  ASSERT_EQ("tiff", report.Summary());
  EXPECT_FALSE(report.Entries[0].Text.empty());
  ::DeleteFileA(notTiff.c_str());
  TJobProgress progress;
  std::string reason;
  EXPECT_EQ(-1, LoadTIFFFile("C:\\no such folder\\x.tif", info, progress, &reason));
  EXPECT_FALSE(reason.empty()) << "libtiff's reason is kept for the message";
  EXPECT_EQ(-1, SaveTIFFFile("C:\\no such folder\\x.tif", info, 75, progress));

  // Blocks that do not match the file are not written into.
  struct { int width, height, bits; } const blocks[] = {{16, 16, 8}, {20, 2, 1}, {8, 3, 1}};
  // three-pages.tif's first page is 20 × 3 at 1 bit, as ExpectBw reads it, and each block differs
  // from it in depth, height or width.
  for (const auto& b : blocks) {
    TPages pages;
    pages.Add(AllocPackedDib(b.width, b.height, b.bits, 72), 72);
    TJobProgress p;
    EXPECT_EQ(-1, LoadTIFFFile(InputPath("three-pages.tif").c_str(), pages.Info, p));
    // Bits[0] stays 0, so nothing was written into the mismatched block.
    EXPECT_EQ(0, pages.Parts(0).Bits[0]);
  }
}

TEST_F(TiffFileTest, WritesTheFileForTheIndependentCheck)
{
  TPages doc;
  doc.Add(BwPage(20, 3, true, 200), 200);
  doc.Add(GrayPage(200), 200);
  doc.Add(ColourPage(200), 200);
  TJobProgress progress;
  // Unlike the temporary files, this output is not deleted.
  EXPECT_EQ(0, SaveTIFFFile(OutputPath("three.tif").c_str(), doc.Info, 90, progress));
}

} // namespace
