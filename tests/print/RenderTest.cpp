// The page renderer on the real printer: a black image printed through the
// spooler by the print settings, and where it landed on the sheet as poppler
// renders the PDF. Also the renderer's log c:\velmora.log.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "owl/TModule.h"
#include "owl/TPrintout.h"
#include "owl/TPrinter.h"
#include "print/PageRender.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/LanguageLibrary.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using namespace print_testing;

namespace {

// Resolution at which the printed PDF is rasterised for measuring; one pixel is 1/50 inch, so
// pixel positions divided by this give inches.
constexpr int RasterDpi = 50;

owl::TModule* Language()
{
  return EnglishLanguageLibrary();
}

// An 8-bit gray image, all black.
struct TBlackImage {
  TBlackImage(int w, int h)
  {
    // The header is followed by a 256-entry palette in which entry i is gray level i, so the
    // all-zero bits below map every pixel to black.
    Header.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* bi = reinterpret_cast<BITMAPINFO*>(Header.data());
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = w;
    bi->bmiHeader.biHeight = h;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 8;
    bi->bmiHeader.biCompression = BI_RGB;
    for (int i = 0; i < 256; ++i)
      bi->bmiColors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    // DIB rows are padded to a multiple of 4 bytes: a width of 10 gives 12 bytes per row, times h
    // rows.
    Bits.assign(static_cast<size_t>((w + 3) / 4 * 4) * h, 0);
  }
  // The reference points into this object's vectors, so it is valid only while the image lives and
  // is not resized.
  TPageImageRef Ref(int dpi) const
  {
    TPageImageRef r;
    r.Header = reinterpret_cast<const BITMAPINFO*>(Header.data());
    r.Bits = Bits.data();
    r.Dpi = dpi;
    return r;
  }
  std::vector<BYTE> Header, Bits;
};

class TImagePrintout : public owl::TPrintout {
public:
  TImagePrintout(TMyPrinter& printer, const TBlackImage& image, int dpi, const TPropertyStruct& settings)
    : owl::TPrintout("Render"), Printer(printer), Image(image), Dpi(dpi), Settings(settings) {}
  // A single page with no selection range, so the job prints page 1 only.
  void GetDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) override
  {
    minPage = maxPage = 1;
    selFrom = selTo = 0;
  }
  void PrintPage(int, owl::TRect&, unsigned) override
  {
    HDC dc = *GetPrintDC();
    // Where the printable area lies on the sheet, in inches.
    OffsetX = float(GetDeviceCaps(dc, PHYSICALOFFSETX)) / float(GetDeviceCaps(dc, LOGPIXELSX));
    OffsetY = float(GetDeviceCaps(dc, PHYSICALOFFSETY)) / float(GetDeviceCaps(dc, LOGPIXELSY));
    // HORZSIZE and VERTSIZE are in millimetres; multiplying by 1/25.4 gives the printable area in
    // inches.
    AreaW = GetDeviceCaps(dc, HORZSIZE) * 0.03937007874f;
    AreaH = GetDeviceCaps(dc, VERTSIZE) * 0.03937007874f;
    PrintImageOnSheet(dc, Printer.MinMargins, Printer.Margins, Image.Ref(Dpi), 0, Settings);
  }
  TMyPrinter& Printer;
  const TBlackImage& Image;
  int Dpi;
  TPropertyStruct Settings;
  float OffsetX = 0, OffsetY = 0, AreaW = 0, AreaH = 0;
};

class Rendering : public ::testing::Test {
protected:
  void SetUp() override
  {
    // A failed assert in SetUp skips the test body, so without the spooler fixture the test stops
    // with this message instead of failing while printing.
    ASSERT_FALSE(Env("CUPS_SERVER").empty()) << "run through CTest: the spooler fixture sets CUPS_SERVER";
    // Clearing the stored page settings makes the printer start from default margins and
    // alignment.
    DeleteRegistryTree(HKEY_CURRENT_USER, std::string(SettingsRootKey) + "PrintPage");
    // Tracing is off, so no log is written unless a test turns it on.
    WriteSettingInt("FilePage", "DoTrace", 0);
    ClearOutput();
    Printer.reset(CreatePrinterByName("Velmora_PDF", Language()));
    ASSERT_TRUE(Printer);
  }
  void TearDown() override
  {
    WriteSettingInt("FilePage", "DoTrace", 0);
    DeleteRegistryTree(HKEY_CURRENT_USER, std::string(SettingsRootKey) + "PrintPage");
  }
  // Prints and returns the dark box on the sheet in inches from the
  // printable area's corner.
  bool PrintAndLocate(const TBlackImage& image, int dpi, const TPropertyStruct& s, double box[4],
                      TImagePrintout** seen = nullptr)
  {
    // Cleared before every print so that the PDF read below comes from this print alone.
    ClearOutput();
    auto* out = new TImagePrintout(*Printer, image, dpi, s);
    // Last owns the printout and frees the previous one; a pointer handed out through seen stays
    // valid until the next call.
    Last.reset(out);
    if (!Printer->Print(nullptr, *out, false))
      return false;
    TPrintedPdf pdf;
    std::string why;
    if (!ReadPrintedPdf(&pdf, RasterDpi, &why)) {
      ADD_FAILURE() << why;
      return false;
    }
    EXPECT_EQ(pdf.Pages, 1);
    if (pdf.Sheets.empty())
      return false;
    // The dark box is in raster pixels on the whole sheet: a left edge of 25 at 50 dpi is 0.5
    // inch, and minus a 0.25 inch offset it lies 0.25 inch from the printable corner.
    RECT b = pdf.Sheets[0].DarkBox();
    box[0] = double(b.left) / RasterDpi - out->OffsetX;
    box[1] = double(b.top) / RasterDpi - out->OffsetY;
    box[2] = double(b.right) / RasterDpi - out->OffsetX;
    box[3] = double(b.bottom) / RasterDpi - out->OffsetY;
    if (seen)
      *seen = out;
    return true;
  }
  std::unique_ptr<TMyPrinter> Printer;
  std::unique_ptr<TImagePrintout> Last;
};

// At 50 dpi one pixel is 0.02 inch, so two pixels are 0.04 inch and the remainder covers rounding.
constexpr double Near = 0.05; // inches: two raster pixels and rounding

// The do/while(0) wrapper lets the macro stand as a single statement, for example after an if.
#define EXPECT_BOX(box, l, t, r, b) \
  do { \
    EXPECT_NEAR((box)[0], (l), Near); EXPECT_NEAR((box)[1], (t), Near); \
    EXPECT_NEAR((box)[2], (r), Near); EXPECT_NEAR((box)[3], (b), Near); \
  } while (0)

TEST_F(Rendering, PlacementAndZoom)
{
  TBlackImage image(200, 100); // 2 x 1 inches at 100 dpi
  TImagePrintout* out = nullptr;
  double box[4];

  // With the default left and top alignment and zoom 100, a 200 by 100 image at 100 dpi lands as a
  // 2 by 1 inch box at the corner of the printable area.
  TPropertyStruct s = DefaultPrintSettings();
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box, &out));
  EXPECT_BOX(box, 0, 0, 2, 1);
  const double w = out->AreaW, h = out->AreaH;

  // Centred both ways: in an area 8 inches wide, the box starts at (8 - 2) / 2 = 3 inches.
  s.PrintAlign = TPrintAlignStruct{false, true, false, false, true, false};
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box));
  EXPECT_BOX(box, (w - 2) / 2, (h - 1) / 2, (w + 2) / 2, (h + 1) / 2);

  s.PrintAlign = TPrintAlignStruct{false, false, true, false, false, true};
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box));
  EXPECT_BOX(box, w - 2, h - 1, w, h);

  s = DefaultPrintSettings();
  // Zoom 250 scales 2 by 1 inches to 5 by 2.5.
  s.PrintCopy.Zoom = 250;
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box));
  EXPECT_BOX(box, 0, 0, 5, 2.5);
}

TEST_F(Rendering, TooLargeClippedOrShrunk)
{
  TBlackImage image(2000, 100); // 20 x 1 inches
  TImagePrintout* out = nullptr;
  double box[4];
  TPropertyStruct s = DefaultPrintSettings();
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box, &out));
  const double w = out->AreaW;
  EXPECT_BOX(box, 0, 0, w, 1); // clipped: full height, area wide

  // With the first flag set, an image larger than the area is scaled down as a whole: the 20 by 1
  // inch image takes the area width w and keeps its 20 to 1 shape, so its height is w / 20.
  s.PrintClip = TPrintClipStruct{true, false, false};
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box));
  EXPECT_BOX(box, 0, 0, w, w / 20); // shrunk as a whole
}

TEST_F(Rendering, FillingTheAreaWithCopiesAndMargins)
{
  // Margins one inch above the printer's minimum all round.
  const std::string key = "PrintPage\\Velmora_PDF";
  // Defined and MeasureUnit are stored and loaded first; then the margins are written and loaded
  // again. The test reads margins as thousandths of an inch, so 1001 means 1.001 inches.
  WriteSettingInt(key.c_str(), "Defined", 1);
  WriteSettingInt(key.c_str(), "MeasureUnit", 1);
  Printer->LoadPageSetup();
  for (const char* side : {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"})
    WriteSettingInt(key.c_str(), side, 1000 + 1);
  Printer->LoadPageSetup();
  TBlackImage image(200, 300); // 2 x 3 inches
  TPropertyStruct s = DefaultPrintSettings();
  s.PrintCopy.MultiImages = true;
  TImagePrintout* out = nullptr;
  double box[4];
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box, &out));
  // Margins count from the sheet edge but the box counts from the printable area, so only the part
  // above the printer's minimum shows: a minimum of 250 gives 0.751 inch.
  const double left = (1001 - Printer->MinMargins.left) * 0.001, top = (1001 - Printer->MinMargins.top) * 0.001;
  const double aw = out->AreaW - left - (1001 - Printer->MinMargins.right) * 0.001;
  const double ah = out->AreaH - top - (1001 - Printer->MinMargins.bottom) * 0.001;
  // Copies are tiled with a 0.08 inch gap while another one fits: in an area 6.5 inches wide the
  // right edge goes 2, then 4.08, then 6.16 inches, which makes three across.
  int nx = 1, ny = 1;
  double tx = 2, ty = 3;
  while (tx + 2 + 0.08 < aw) { tx += 2.08; ++nx; }
  while (ty + 3 + 0.08 < ah) { ty += 3.08; ++ny; }
  // At least two copies across, so the test really covers repeated images.
  ASSERT_GT(nx, 1);
  EXPECT_BOX(box, left, top, left + tx, top + ty);
}

TEST_F(Rendering, TheLogIsWrittenOnlyUnderTheTraceSwitch)
{
  const char* log = "c:\\velmora.log";
  // Removes any log from an earlier run, so that its absence after the first print means nothing
  // was written.
  DeleteFileA(log);
  TBlackImage image(10, 10);
  TPropertyStruct s = DefaultPrintSettings();
  s.PrintCopy.Copies = 3;
  double box[4];
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box));
  EXPECT_FALSE(FileExists(log));

  // Trace is on for the second print; the alignment, clip and copy settings below are the ones the
  // log must report.
  WriteSettingInt("FilePage", "DoTrace", 1);
  s.PrintAlign = TPrintAlignStruct{false, true, false, false, false, true};
  s.PrintClip = TPrintClipStruct{true, false, true};
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(log, &text));
  // a text-mode file: each line ends in CR LF
  EXPECT_NE(text.find("\r\n  LOGPIXELSX: "), std::string::npos);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  // rfind starting at position 0 can only match at the start, so the log must begin with the blank
  // line and the printer header.
  EXPECT_EQ(text.rfind("\n\nPrinterInformation:\n  PHYSICALWIDTH: ", 0), 0u) << text;
  for (const char* part : {"\n  LOGPIXELSX: ", "\n  HORZSIZE: ", "\n  Size of pallette: ", "\n\n  Capable of:",
                           "\n\nPrinter settings\n    Horizontal alignment: Center\n    Vertical alignment: Bottom"
                           "\n    Zoom: 100\n    Number of copies: 3\n    Clip/Stretch: if too large then shrink, "
                           "if too small then stretch"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
  EXPECT_TRUE(text.size() > 0 && text.back() == 'h');
  std::string once;
  ASSERT_TRUE(ReadWholeFile(log, &once));
  ASSERT_TRUE(PrintAndLocate(image, 100, s, box));
  ASSERT_TRUE(ReadWholeFile(log, &text));
  // The second traced print adds the same text again, so the file doubles in size instead of being
  // rewritten.
  size_t first = once.size();
  EXPECT_EQ(text.size(), 2 * first); // appended per rendering
  DeleteFileA(log);
}

} // namespace
