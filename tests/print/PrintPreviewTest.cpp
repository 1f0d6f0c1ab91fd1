// The page view's print preview under Wine with the spooler's PDF printer:
// the paper is the current printer object's printable page, its margins and
// the page on it are painted by the renderer that prints. Pixels are read
// back from the page view.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "image/PackedDib.h"
#include "document/PreviewLayout.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using namespace print_testing;

namespace {

// Blue, so the square can be told apart from the black edge, the white paper and the grey margin
// lines.
const COLORREF Ink = RGB(0, 0, 200);

// A square of one colour, side pixels at dpi.
HGLOBAL SolidBlock(int side, int dpi)
{
  owl::TGlobalHandle block = AllocPackedDib(side, side, 24, dpi);
  TDibParts p = LockDibParts(block.Get());
  const int stride = DibRowBytes(side, 24);
  // DIB pixels are stored blue first, hence the reversed channel order; the stride comes from
  // DibRowBytes rather than 3 * side.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      BYTE* px = p.Bits + static_cast<std::size_t>(y) * stride + 3 * x;
      px[0] = GetBValue(Ink);
      px[1] = GetGValue(Ink);
      px[2] = GetRValue(Ink);
    }
  ::GlobalUnlock(block.Get());
  // The handle goes to the caller, who hands it to the document's AddPage.
  return block.Release();
}

TEST(PreviewLayout, ReductionAndPaperPlace)
{
  // Arguments are image width and height, paper width and height, and scale.
  EXPECT_EQ(7, PreviewReduction(2480, 3508, 756, 1069, 2.0f));
  EXPECT_EQ(1, PreviewReduction(100, 100, 756, 1069, 1.0f));
  EXPECT_GE(PreviewReduction(10, 10, 0, 0, 1.0f), 11) << "an empty paper still ends";
  // At scale 2 the 1200 x 1600 page becomes 600 x 800 paper; once the paper plus 20 pixels does
  // not fit an axis, the paper sits 10 pixels in, on both axes of the second call.
  TPreviewPaper p = PreviewPaperPlace(1000, 800, 1200, 1600, 2.0f);
  EXPECT_EQ(600, p.Width);
  EXPECT_EQ(800, p.Height);
  EXPECT_EQ(210, p.Left);
  EXPECT_EQ(10, p.Top) << "800 + 20 is not less than 800";
  p = PreviewPaperPlace(300, 200, 1200, 1600, 2.0f);
  EXPECT_EQ(10, p.Left);
  EXPECT_EQ(10, p.Top);
}

// The application, frame and client are built once for the suite, so tests share one printer
// object and must put back whatever they change.
class PrintPreview : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    App = new owl::TApplication("PrintPreviewTest");
    Strings = new owl::TModule((BinDir() + "qv_endll.dll").c_str());
    Settings = new TPropertyStruct(DefaultPrintSettings());
    Client = new TVelmoraClient(Strings, Settings, "En");
    Frame = new owl::TMDIFrame("Velmora preview test", 0, *Client);
    App->SetMainWindow(Frame);
    ASSERT_TRUE(Frame->Create());
    // A fixed frame size keeps the page view's client area, and so the paper's place, the same
    // from run to run.
    Frame->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    Frame->ShowWindow(SW_SHOW);
    App->PumpWaitingMessages();
  }

  void SetUp() override
  {
    ASSERT_FALSE(Env("CUPS_SERVER").empty()) << "run through CTest: the spooler fixture sets CUPS_SERVER";
    ASSERT_TRUE(Client->Printer) << "the client found no default printer";
  }

  void TearDown() override
  {
    // The first child is fetched again after each destroy, because destroying it changes the child
    // list; pumping lets the destruction finish before the next test.
    for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child;
         child = ::GetWindow(Client->GetHandle(), GW_CHILD)) {
      ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      App->PumpWaitingMessages();
    }
  }

  // Maximised, the document's view fills the client area that PreviewPaperPlace measures, and the
  // pump lets it paint before pixels are read.
  TVelmoraDocument* OpenDocument(HGLOBAL block, int dpi)
  {
    auto* doc = new TVelmoraDocument(Client, Strings, "Preview");
    doc->AddPage("Preview", block, dpi, false);
    Client->OpenDocumentWindow(doc, "Preview");
    ::SendMessageA(Client->GetHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(::GetParent(doc->GetHandle())), 0);
    App->PumpWaitingMessages();
    return doc;
  }

  static COLORREF Pixel(HWND view, int x, int y)
  {
    HDC dc = ::GetDC(view);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(view, dc);
    return c;
  }

  static owl::TApplication* App;
  static owl::TModule* Strings;
  static TPropertyStruct* Settings;
  static TVelmoraClient* Client;
  static owl::TMDIFrame* Frame;
};

owl::TApplication* PrintPreview::App = nullptr;
owl::TModule* PrintPreview::Strings = nullptr;
TPropertyStruct* PrintPreview::Settings = nullptr;
TVelmoraClient* PrintPreview::Client = nullptr;
owl::TMDIFrame* PrintPreview::Frame = nullptr;

TEST_F(PrintPreview, PaperMarginsAndThePageRenderedAsPrinted)
{
  TMyPrinter* printer = Client->Printer;
  // One-inch margins on every side, which must be at least the printer's minimum to take effect as
  // given.
  printer->Margins = owl::TRect(1000, 1000, 1000, 1000);
  const owl::TRect minimum = printer->MinMargins;
  ASSERT_LE(minimum.left, 1000);
  TVelmoraDocument* doc = OpenDocument(SolidBlock(300, 300), 300); // one inch square
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* page = pages->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  // Half size: below, one inch on paper is sx / 2 screen pixels.
  pages->DoZoom(2);
  pages->SetView(PreviewView);
  EXPECT_EQ(ZoomTool, page->GetTool()) << "the preview zooms";
  HWND view = pages->GetHandle();
  ::InvalidateRect(view, nullptr, TRUE);
  ::UpdateWindow(view);
  App->PumpWaitingMessages();

  RECT client;
  ::GetClientRect(view, &client);
  ASSERT_GT(Client->PageWidth, 0);
  // The paper's place is recomputed here and must match the page's origin, so the pixel probes
  // below land where the view drew.
  const TPreviewPaper paper = PreviewPaperPlace(client.right, client.bottom, Client->PageWidth, Client->PageHeight, 2.0f);
  EXPECT_EQ(paper.Left, page->OriginX);
  EXPECT_EQ(paper.Top, page->OriginY);
  HDC screen = ::GetDC(view);
  const int sx = ::GetDeviceCaps(screen, LOGPIXELSX), sy = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(view, screen);
  const int innerLeft = paper.Left + 1, innerTop = paper.Top + 1;
  // The margin lines lie one inch in from the paper's inner edge, which at half size is half the
  // screen's dpi.
  const int lineX = innerLeft + sx / 2, lineY = innerTop + sy / 2; // one inch at 1/2
  const int innerBottom = paper.Top + paper.Height - 3;
  EXPECT_EQ(RGB(0, 0, 0), Pixel(view, paper.Left, paper.Top + 5)) << "the paper's edge";
  EXPECT_EQ(RGB(0, 0, 0), Pixel(view, paper.Left + paper.Width - 1, paper.Top + 20)) << "the shadow";
  EXPECT_EQ(RGB(255, 255, 255), Pixel(view, lineX - 1, innerBottom - 2)) << "the left margin";
  EXPECT_EQ(RGB(224, 224, 224), Pixel(view, lineX, innerBottom - 2)) << "the left margin line";
  EXPECT_EQ(RGB(224, 224, 224), Pixel(view, paper.Left + paper.Width / 2, lineY)) << "the top margin line";
  // The square sits at the top left inside the margins, half an inch wide at 1/2.
  EXPECT_EQ(Ink, Pixel(view, lineX + 4, lineY + 4));
  // Probes stay 4 to 8 pixels clear of the square's edges, which leaves room for rounding between
  // screen and printer scales.
  EXPECT_EQ(Ink, Pixel(view, lineX + sx / 2 - 6, lineY + sy / 2 - 6));
  EXPECT_EQ(RGB(255, 255, 255), Pixel(view, lineX + sx / 2 + 8, lineY + 4));
  EXPECT_EQ(RGB(255, 255, 255), Pixel(view, lineX + 4, lineY + sy / 2 + 8));
  EXPECT_EQ(::GetSysColor(COLOR_APPWORKSPACE), Pixel(view, paper.Left - 1, paper.Top + 5));

  pages->SetView(ImageView);
  EXPECT_EQ(SelectionTool, page->GetTool()) << "the image view's tool comes back";
  // The shared printer gets its minimum margins back for the tests that follow.
  printer->Margins = minimum;
}

TEST_F(PrintPreview, PaperFollowsThePrinterObjectsDeviceMode)
{
  TMyPrinter* printer = Client->Printer;
  DEVMODEA* mode = printer->GetSetup().GetDevMode();
  ASSERT_NE(nullptr, mode);
  const short before = mode->dmPaperSize;
  // Without DM_PAPERSIZE in dmFields the paper size field may be ignored.
  mode->dmFields |= DM_PAPERSIZE;
  mode->dmPaperSize = DMPAPER_LETTER;
  Client->CalculatePageSize();
  const int letter = Client->PaperHeight;
  mode->dmPaperSize = DMPAPER_LEGAL;
  Client->CalculatePageSize();
  const int legal = Client->PaperHeight;
  // The original paper is put back and measured again, so later tests see the printer as it was.
  mode->dmPaperSize = before;
  Client->CalculatePageSize();
  EXPECT_GT(legal - letter, 250) << "Legal is 3 inches longer than Letter: " << letter << " " << legal;
}

} // namespace
