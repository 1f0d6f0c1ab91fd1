// Opening image files written by other programs as documents: the reader by
// the name, resolutions and their questions, refused depths and tiles, and
// the pixels that arrive in the pages.
#include "image/PackedDib.h"
#include "image/TEnhDib.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/LanguageLibrary.h"
#include <gtest/gtest.h>
#include <cstring>

using namespace fixtures;
using namespace testing_support;

namespace {

owl::TModule* LanguageLibrary()
{
  return EnglishLanguageLibrary();
}

std::string String(UINT id) { return LanguageLibrary()->LoadString(id); }

class LoadFileTest : public ::testing::Test {
protected:
  LoadFileTest() : Client(LanguageLibrary(), &Settings, "En"), Document(&Client, LanguageLibrary(), "") {}

  // Opens name with the box that must come (caption "Velmora") answered by
  // button; expectBox empty: no box may come.
  bool Open(const std::string& path, const std::string& expectBox = "", int button = IDOK)
  {
    TBoxAnswer box("Velmora", button, expectBox.empty() ? 3000 : 15000);
    const bool loaded = Document.LoadFile(path.c_str(), false);
    const std::string shown = box.Wait();
    EXPECT_EQ(expectBox.empty() ? "<no box>" : expectBox, shown) << path;
    return loaded;
  }
  int Pages() const { return Document.GetPages()->GetPageCount(); }
  void CloseAll()
  {
    while (Pages() > 0)
      Document.GetPages()->DeletePage(0);
  }
  TVelmoraPage* Page(int order) const { return Document.GetPages()->GetPageByOrder(order); }
  TDibParts Parts(int order) const
  {
    TDibParts parts;
    parts.Handle = Page(order)->GetDibHandle();
    parts.Info = Page(order)->Dib->GetInfoHeader();
    LocateDibParts(parts);
    return parts;
  }

  TPropertyStruct Settings{};
  TVelmoraClient Client;
  TVelmoraDocument Document;
};

TEST_F(LoadFileTest, FilesOfOtherWritersOpenWithTheirPixelsAndResolution)
{
  ASSERT_TRUE(Open(InputPath("bw.pcx")));
  ASSERT_TRUE(Open(InputPath("gray-150dpi.jpg")));
  ASSERT_TRUE(Open(InputPath("colour-300dpi.jpg")));
  ASSERT_TRUE(Open(InputPath("colour.bmp")));
  ASSERT_EQ(4, Pages());
  // The BMP's pels per metre convert back truncated.
  const int dpi[4] = {120, 150, 300, 299};
  const int bits[4] = {1, 8, 24, 24};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(dpi[i], Page(i)->Dpi) << i;
    EXPECT_EQ(bits[i], Parts(i).Info->biBitCount) << i;
    EXPECT_TRUE(Page(i)->OwnFile) << "a file of one image is the page's own";
  }
  // ImageMagick sets the bits of black pixels but states the palette black,
  // white: the page takes the bits and the palette as the file has them.
  const TDibParts bw = Parts(0);
  EXPECT_EQ(0, bw.Colors[0].rgbRed);
  EXPECT_EQ(255, bw.Colors[1].rgbRed);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(BwBlack(x, y), Bit(bw, x, y)) << x << "," << y;
  for (int y : {3, 12})
    for (int x : {3, 12}) {
      EXPECT_TRUE(Near(GrayLevel(x, y), Row(Parts(1), y)[x], 6));
      for (int i : {2, 3}) {
        const RGBQUAD want = Colour(x, y), got = Bgr(Parts(i), x, y);
        EXPECT_TRUE(Near(want.rgbRed, got.rgbRed, 8) && Near(want.rgbGreen, got.rgbGreen, 8) &&
                    Near(want.rgbBlue, got.rgbBlue, 8)) << i << ": " << x << "," << y;
      }
    }
}

TEST_F(LoadFileTest, ThreePageTiffGivesThreePagesInFileOrder)
{
  ASSERT_TRUE(Open(InputPath("three-pages.tif")));
  ASSERT_EQ(3, Pages());
  const int bits[3] = {1, 8, 24};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bits[i], Parts(i).Info->biBitCount);
    EXPECT_EQ(200, Page(i)->Dpi);
    EXPECT_FALSE(Page(i)->OwnFile) << "one file for several pages";
  }
  EXPECT_TRUE(Near(GrayLevel(12, 12), Row(Parts(1), 12)[12], 6));
  const RGBQUAD got = Bgr(Parts(2), 3, 3);
  EXPECT_TRUE(Near(255, got.rgbRed, 16) && Near(0, got.rgbBlue, 16));
  // Tiles as wide as the image read like strips (the file has no resolution).
  Settings.AssumeDPI = true;
  Settings.AssumedDPI = 150;
  ASSERT_TRUE(Open(InputPath("tiled-full-width.tif")));
  EXPECT_EQ(4, Pages());
  EXPECT_TRUE(Page(3)->OwnFile);
  EXPECT_EQ(150, Page(3)->Dpi);
  EXPECT_TRUE(Near(GrayLevel(12, 3), Row(Parts(3), 3)[12], 6));
}

TEST_F(LoadFileTest, FilesWithoutResolutionFollowTheSettingOrTheQuestion)
{
  const std::string noDensity = InputPath("colour-nodensity.jpg");
  // No: nothing is added.
  EXPECT_FALSE(Open(noDensity, String(IDS_ASK_FILE_DPI), IDNO));
  EXPECT_EQ(0, Pages());
  // Yes: the resolution the file settings name for files without one,
  // carried in the page's header.
  Settings.AssumedDPI = 150;
  EXPECT_TRUE(Open(noDensity, String(IDS_ASK_FILE_DPI), IDYES));
  ASSERT_EQ(1, Pages());
  EXPECT_EQ(150, Page(0)->Dpi);
  EXPECT_EQ(DpiToPelsPerMeter(150), Parts(0).Info->biXPelsPerMeter);
  // A value no page may have gives the settings' default.
  Settings.AssumedDPI = 0;
  EXPECT_TRUE(Open(noDensity, String(IDS_ASK_FILE_DPI), IDYES));
  ASSERT_EQ(2, Pages());
  EXPECT_EQ(DefaultAssumedDpi, Page(1)->Dpi);
  CloseAll();
  // With AssumeDPI, the assumed value and no question.
  Settings.AssumeDPI = true;
  Settings.AssumedDPI = 200;
  EXPECT_TRUE(Open(noDensity));
  EXPECT_TRUE(Open(InputPath("palette.tif")));
  ASSERT_EQ(2, Pages());
  EXPECT_EQ(200, Page(0)->Dpi);
  EXPECT_EQ(200, Page(1)->Dpi);
  // A palette page keeps its colours.
  const RGBQUAD c = Parts(1).Colors[Row(Parts(1), 5)[5]];
  EXPECT_EQ(80, c.rgbRed);
  EXPECT_EQ(80, c.rgbGreen);
  EXPECT_EQ(77, c.rgbBlue);
}

TEST_F(LoadFileTest, BmpWithoutResolutionAsksTheBmpQuestionAndTakes75)
{
  // A 2 x 1 24-bit BMP with 0 pels per metre.
  std::string bmp(54 + 8, '\0');
  const DWORD fileHeader[] = {0, 0, 54};
  bmp[0] = 'B';
  bmp[1] = 'M';
  std::memcpy(&bmp[2], fileHeader, 4);
  std::memcpy(&bmp[10], &fileHeader[2], 4);
  BITMAPINFOHEADER h{sizeof h, 2, 1, 1, 24, BI_RGB, 8, 0, 0, 0, 0};
  std::memcpy(&bmp[14], &h, sizeof h);
  const std::string path = TempPath("no-resolution.bmp");
  WriteFile(path, bmp);
  EXPECT_TRUE(Open(path, String(IDS_ASK_CLIPBOARD_DPI), IDYES));
  ASSERT_EQ(1, Pages());
  EXPECT_EQ(75, Page(0)->Dpi);
  EXPECT_EQ(DpiToPelsPerMeter(75), Parts(0).Info->biXPelsPerMeter);
  EXPECT_EQ(DpiToPelsPerMeter(75), Parts(0).Info->biYPelsPerMeter);
  // Saved as BMP and opened again: the file has its resolution now (the
  // conversion truncates, 75 dpi reads back as 74) and asks nothing.
  const std::string saved = TempPath("resolution-kept.bmp");
  ASSERT_TRUE(Page(0)->SaveFile(saved.c_str(), TVelmoraPage::SaveBmp, LanguageLibrary()));
  EXPECT_TRUE(Open(saved));
  ASSERT_EQ(2, Pages());
  EXPECT_EQ(PelsPerMeterToDpi(DpiToPelsPerMeter(75)), Page(1)->Dpi);
  ::DeleteFileA(saved.c_str());
  CloseAll();

  // 4 bits per pixel: refused.
  h.biBitCount = 4;
  h.biXPelsPerMeter = 3780;
  std::memcpy(&bmp[14], &h, sizeof h);
  WriteFile(path, bmp);
  EXPECT_FALSE(Open(path, String(IDS_DEPTH_REFUSED)));
  EXPECT_EQ(0, Pages());
  ::DeleteFileA(path.c_str());
}

TEST_F(LoadFileTest, BmpHeaderThatDescribesNoImageIsRefusedBeforeAnyQuestion)
{
  // No resolution, so a header that got past the probe would ask for one.
  struct { const char* name; LONG width, height; WORD planes; } const cases[] = {
    {"planes 0", 2, 1, 0}, {"negative width", -2, 1, 1}, {"height 0", 2, 0, 1}, {"side far over the limit", 2, 900000000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bmp(54 + 8, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    const DWORD offset = 54;
    std::memcpy(&bmp[10], &offset, 4);
    BITMAPINFOHEADER h{sizeof h, c.width, c.height, c.planes, 24, BI_RGB, 8, 0, 0, 0, 0};
    std::memcpy(&bmp[14], &h, sizeof h);
    const std::string path = TempPath("no-image.bmp");
    WriteFile(path, bmp);
    char text[300];
    std::snprintf(text, sizeof text, String(IDS_NOT_A_BMP_FILE).c_str(), path.c_str());
    EXPECT_FALSE(Open(path, text));
    EXPECT_EQ(0, Pages());
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(LoadFileTest, RefusedFilesAddNoPage)
{
  struct { const char* file; UINT message; } const cases[] = {
    {"gray4.tif", IDS_DEPTH_REFUSED},
    // The first page would do; the second refuses the whole file.
    {"two-pages-second-4bit.tif", IDS_DEPTH_REFUSED},
    {"tiled.tif", IDS_TILED_TIFF},
    {"cmyk.jpg", IDS_DEPTH_REFUSED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_FALSE(Open(InputPath(c.file), String(c.message)));
    EXPECT_EQ(0, Pages());
  }
  for (const char* name : {"picture.jpe", ".pcx"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Open(name, String(IDS_UNKNOWN_FILE_TYPE)));
  }
  // Endings in any case are known: a missing file is then named.
  const std::string missing = "C:\\no such folder\\PAGE.TIFF";
  char text[300];
  std::snprintf(text, sizeof text, String(IDS_CANNOT_OPEN_FILE).c_str(), missing.c_str());
  EXPECT_FALSE(Open(missing, text));
  EXPECT_EQ(0, Pages());
}

} // namespace
