// The page view of a real document window under Wine: what it paints is
// read back from the window's device context, zoom clicks and commands are
// sent as the window gets them. Every test leaves as many global blocks
// alive as it found: reduced copies go with their page.
#include <windows.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "image/PackedDib.h"
#include "image/TEnhDib.h"
#include "document/TMyScroller.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TDocumentClientTest.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// The zoom menu's commands, in the same order as ZoomDivisors below: entry i of one goes with
// entry i of the other, so both tables must keep their eleven entries in step.
const UINT ZoomCommands[] = {CM_ZOOM_1, CM_ZOOM_2, CM_ZOOM_3, CM_ZOOM_4, CM_ZOOM_5, CM_ZOOM_6,
                             CM_ZOOM_8, CM_ZOOM_10, CM_ZOOM_12, CM_ZOOM_14, CM_ZOOM_16};
const int ZoomDivisors[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16};

// 24 bits whose pixels say where they are: blue x, green y (top-down), red 0x5A.
HGLOBAL PatternBlock(int width, int height)
{
  owl::TGlobalHandle block = AllocPackedDib(width, height, 24, 300);
  TDibParts p = LockDibParts(block.Get());
  const int stride = DibRowBytes(width, 24);
  for (int y = 0; y < height; ++y) {
    // The block stores rows bottom-up, so top-down row y is stored row height - 1 - y, stepped by
    // DibRowBytes rather than 3 * width.
    BYTE* row = p.Bits + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      // Each channel is cast to a byte, so x and y wrap past 255; the 120 x 90 page read back
      // pixel by pixel stays below that, e.g. pixel (10, 20) reads back as RGB(0x5A, 20, 10).
      row[3 * x] = static_cast<BYTE>(x);
      row[3 * x + 1] = static_cast<BYTE>(y);
      row[3 * x + 2] = 0x5A;
    }
  }
  ::GlobalUnlock(block.Get());
  // Unlocked before the handle leaves the wrapper, so the caller hands AddPage an unlocked block.
  return block.Release();
}

class PageViewTest : public TDocumentClientTest<PageViewTest> {
protected:
  // Runs once for the suite: the menu bar with one item per zoom command is built before
  // StartClient so the frame is made with it; only the items' IDs and check marks are read later,
  // never their text.
  static void SetUpTestSuite()
  {
    HMENU bar = ::CreateMenu();
    HMENU zoom = ::CreatePopupMenu();
    for (UINT id : ZoomCommands)
      ::AppendMenuA(zoom, MF_STRING, id, "zoom");
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(zoom), "Zoom");
    StartClient("PageViewTest", "Velmora page view test", bar);
    ASSERT_TRUE(Frame->GetHandle());
  }

  // A maximized document window of pages of these sizes.
  TVelmoraDocument* OpenDocument(std::initializer_list<std::pair<int, int>> sizes)
  {
    auto* doc = new TVelmoraDocument(Client, Strings, "View");
    for (const auto& s : sizes)
      doc->AddPage("View", PatternBlock(s.first, s.second), 300, false);
    // The document's own window sits inside the MDI child, hence GetParent; maximizing gives the
    // page view the whole client, which the first test needs to be larger than its 120 x 90 page.
    Client->OpenDocumentWindow(doc, "View");
    ::SendMessageA(Client->GetHandle(), WM_MDIMAXIMIZE,
                   reinterpret_cast<WPARAM>(::GetParent(doc->GetHandle())), 0);
    // Lets the maximize, layout and first paint run before the caller reads sizes or pixels.
    Pump();
    return doc;
  }

  // InvalidateRect with erase and then UpdateWindow repaint the whole view, background included,
  // so ReadPixel sees both page and workspace; Pump then runs whatever the paint queued.
  static void Repaint(HWND view)
  {
    ::InvalidateRect(view, nullptr, TRUE);
    ::UpdateWindow(view);
    Pump();
  }

  // Reads the view's device context in client coordinates, so page->OriginX and OriginY apply
  // directly.
  static COLORREF ReadPixel(HWND view, int x, int y)
  {
    HDC dc = ::GetDC(view);
    const COLORREF c = ::GetPixel(dc, x, y);
    ::ReleaseDC(view, dc);
    return c;
  }

  // Writes the divisor of the last checked item to *divisor and leaves it unchanged when none is
  // checked; 11 is the length of both tables.
  static int CheckedZoomItems(int* divisor)
  {
    int count = 0;
    HMENU menu = ::GetMenu(Frame->GetHandle());
    for (int i = 0; i < 11; ++i)
      if (::GetMenuState(menu, ZoomCommands[i], MF_BYCOMMAND) & MF_CHECKED) {
        ++count;
        *divisor = ZoomDivisors[i];
      }
    return count;
  }
};

TEST_F(PageViewTest, WindowShowsTheSampledPixelsCentredOnTheWorkspaceAtEachDivisor)
{
  const int W = 120, H = 90;
  TVelmoraDocument* doc = OpenDocument({{W, H}});
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* page = pages->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  // Read before any DoZoom, so this is the divisor the window opens at.
  EXPECT_EQ(2.0f, page->ZoomDivisor) << "a new document opens at 1/2";
  HWND view = pages->GetHandle();
  RECT client;
  ::GetClientRect(view, &client);
  // The client must be larger than the undivided page so that at every divisor the page is centred
  // with workspace on all sides.
  ASSERT_GT(client.right, W);
  ASSERT_GT(client.bottom, H);
  const COLORREF workspace = ::GetSysColor(COLOR_APPWORKSPACE);

  // Undivided, one even divisor, two odd ones and the largest.
  for (int d : {1, 2, 3, 5, 16}) {
    SCOPED_TRACE("divisor " + std::to_string(d));
    pages->DoZoom(d);
    Repaint(view);
    // The shown size is the integer quotient, never below 1: at 1/16 the page shows 7 x 5, at 1/5
    // 24 x 18.
    const int sw = std::max(1, W / d), sh = std::max(1, H / d);
    ASSERT_EQ(sw, page->ShownWidth);
    ASSERT_EQ(sh, page->ShownHeight);
    // Centred with truncation: a client 800 wide at 1/16 puts the page at (800 - 7) / 2 = 396.
    EXPECT_EQ((client.right - sw) / 2, page->OriginX);
    EXPECT_EQ((client.bottom - sh) / 2, page->OriginY);
    // Top, middle and bottom rows by left, third and right columns, so both ends of each sampling
    // rule are read.
    for (int t : {0, sh / 2, sh - 1})
      for (int i : {0, sw / 3, sw - 1}) {
        // Column i shows source column (W / sw) * i, not i * d: at 1/16, W / sw is 120 / 7 = 17,
        // so view column 6 shows column 102.
        const int x = d == 1 ? i : (W / sw) * i;
        // Rows are sampled counted from the bottom: view row t is row sh - 1 - t from the bottom
        // and shows source row H * (sh - 1 - t) / sh from the bottom; at 1/16 (sh 5) view row 0
        // shows 90 * 4 / 5 = 72 from the bottom, row 17 from the top, and view row 4 shows row 89.
        const int y = d == 1 ? t : H - 1 - H * (sh - 1 - t) / sh;
        EXPECT_EQ(RGB(0x5A, y, x), ReadPixel(view, page->OriginX + i, page->OriginY + t))
          << "view " << i << "," << t << " should show image " << x << "," << y;
      }
    // The pixels just left of, right of and below the page are workspace, so the page covers
    // exactly sw x sh.
    EXPECT_EQ(workspace, ReadPixel(view, page->OriginX - 1, page->OriginY));
    EXPECT_EQ(workspace, ReadPixel(view, page->OriginX + sw, page->OriginY + sh - 1));
    EXPECT_EQ(workspace, ReadPixel(view, page->OriginX, page->OriginY + sh));
    int checked = 0;
    // Exactly one zoom item is checked, the one for the divisor just set.
    EXPECT_EQ(1, CheckedZoomItems(&checked));
    EXPECT_EQ(d, checked);
  }
}

TEST_F(PageViewTest, ZoomStepsStopAtOneAndSixteenAndANewCurrentPageKeepsTheDivisor)
{
  TVelmoraDocument* doc = OpenDocument({{60, 40}, {30, 20}});
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* first = pages->GetCurrentPage();
  ASSERT_NE(nullptr, first);
  // At 1 zooming in is disabled and DoZoomPlus leaves the divisor at 1.
  pages->DoZoom(1);
  EXPECT_FALSE(pages->GetCommandState(CM_ZOOM_IN));
  first->DoZoomPlus();
  EXPECT_EQ(1.0f, first->ZoomDivisor);
  // 15 has no menu item but is taken as given; one step out reaches 16, where zooming out is
  // disabled and a further step does nothing.
  pages->DoZoom(15);
  EXPECT_TRUE(pages->GetCommandState(CM_ZOOM_OUT));
  first->DoZoomMin();
  EXPECT_EQ(16.0f, first->ZoomDivisor);
  EXPECT_FALSE(pages->GetCommandState(CM_ZOOM_OUT));
  first->DoZoomMin();
  EXPECT_EQ(16.0f, first->ZoomDivisor);
  pages->DoZoom(40);
  EXPECT_EQ(16.0f, first->ZoomDivisor) << "clamped";

  // The second page, made current after DoZoom(5), takes the same divisor and shows 30 / 5 = 6
  // pixels wide.
  pages->DoZoom(5);
  TVelmoraPage* second = pages->GetPageByOrder(1);
  pages->SetClientWindow(second);
  EXPECT_EQ(5.0f, second->ZoomDivisor);
  EXPECT_EQ(std::max(1, 30 / 5), second->ShownWidth);
}

TEST_F(PageViewTest, ZoomClicksKeepTheClickedImagePointUnderThePointer)
{
  const int W = 3000, H = 2400;
  TVelmoraDocument* doc = OpenDocument({{W, H}});
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* page = pages->GetCurrentPage();
  HWND view = pages->GetHandle();
  pages->SetTool(0);
  // With tool 0, the zoom tool, the view's cursor is not the arrow.
  EXPECT_NE(::LoadCursorA(nullptr, IDC_ARROW), pages->GetViewCursor()) << "the zoom tool's cursor";
  pages->DoZoom(3);
  RECT client;
  ::GetClientRect(view, &client);
  // At 1/3 the 1000 x 800 page is larger than the client both ways, so both scroll positions can
  // move and the anchoring is seen on both axes.
  ASSERT_LT(client.right, W / 3);
  ASSERT_LT(client.bottom, H / 3);
  TMyScroller* scroller = pages->GetScroller();
  // A point off the centre, a third across and a quarter down, so a zoom about the centre would
  // fail the checks.
  const POINT at{client.right / 3, client.bottom / 4};

  // Left click: 1/3 to 1/2.
  const long beforeX = (at.x + scroller->XPos) * 3, beforeY = (at.y + scroller->YPos) * 3;
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ::SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  // The image point under the pointer is (view point + scroll position) * divisor; going from 1/3
  // to 1/2 it may drift up to 3 image pixels, one view pixel at 1/3.
  Pump();
  ASSERT_EQ(2.0f, page->ZoomDivisor);
  EXPECT_LE(std::labs((at.x + scroller->XPos) * 2 - beforeX), 3);
  EXPECT_LE(std::labs((at.y + scroller->YPos) * 2 - beforeY), 3);
  // The scroller's positions and the window's scroll bars agree after the zoom.
  EXPECT_EQ(scroller->XPos, ::GetScrollPos(view, SB_HORZ));
  EXPECT_EQ(scroller->YPos, ::GetScrollPos(view, SB_VERT));

  // Right click: back to 1/3, the point stays.
  const long midX = (at.x + scroller->XPos) * 2, midY = (at.y + scroller->YPos) * 2;
  ::SendMessageA(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
  // A right button-down alone zooms out one step; no button-up is sent.
  Pump();
  ASSERT_EQ(3.0f, page->ZoomDivisor);
  EXPECT_LE(std::labs((at.x + scroller->XPos) * 3 - midX), 4);
  EXPECT_LE(std::labs((at.y + scroller->YPos) * 3 - midY), 4);

  // With the selection tool a click does not zoom.
  pages->SetTool(1);
  // Tool 1 is the selection tool: arrow cursor, and clicks leave the divisor.
  EXPECT_EQ(::LoadCursorA(nullptr, IDC_ARROW), pages->GetViewCursor());
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  ::SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  Pump();
  EXPECT_EQ(3.0f, page->ZoomDivisor);
}

TEST_F(PageViewTest, RotatingAPageGivesTheScrollBarsItsNewSides)
{
  TVelmoraDocument* doc = OpenDocument({{3000, 300}});
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* page = pages->GetCurrentPage();
  HWND view = pages->GetHandle();
  // At 1:1 the 3000 x 300 page is wider than the view but not taller, so only the horizontal range
  // is set.
  pages->DoZoom(1);
  TMyScroller* scroller = pages->GetScroller();
  ASSERT_GT(scroller->XRange, 0);
  ASSERT_EQ(0, scroller->YRange);
  // Turned by 90 degrees the page is 300 x 3000.
  page->RotateImage(IDS_ROTATE_90_TITLE, 90.0f);
  Pump();
  // Read after rotating: the horizontal bar is gone, so this height is the one the vertical range
  // is measured against.
  RECT client;
  ::GetClientRect(view, &client);
  EXPECT_EQ(0, scroller->XRange);
  EXPECT_EQ(3000 - client.bottom, scroller->YRange);
  // cbSize first, as GetScrollInfo requires; only the range is asked for.
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  ::GetScrollInfo(view, SB_VERT, &si);
  // The bar's maximum is the last of the 3000 rows.
  EXPECT_EQ(2999, si.nMax);
}

TEST_F(PageViewTest, FitToWindowShowsTheWholeImageAtTheLargestSuchSize)
{
  TVelmoraDocument* doc = OpenDocument({{1600, 1200}});
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* page = pages->GetCurrentPage();
  // Starting at 1 so the fit command has to change the divisor.
  pages->DoZoom(1);
  pages->DoGeneralCommand(CM_ZOOM_FIT);
  RECT client;
  ::GetClientRect(pages->GetHandle(), &client);
  const int d = static_cast<int>(page->ZoomDivisor);
  // The view is smaller than the image, so the image cannot fit undivided.
  ASSERT_LT(client.right, 1600);
  // Checked before d - 1 is used as a divisor below, so that one is never zero.
  ASSERT_GT(d, 1) << "the image at full size does not fit the view";
  EXPECT_LE(1600 / d, client.right);
  EXPECT_LE(1200 / d, client.bottom);
  // d is the smallest divisor that fits: at d - 1 the page is too wide or too tall.
  EXPECT_TRUE(1600 / (d - 1) > client.right || 1200 / (d - 1) > client.bottom) << "divisor " << d;
  // The fitted page needs no scrolling, so both positions are back at 0.
  EXPECT_EQ(0, pages->GetScroller()->XPos);
  EXPECT_EQ(0, pages->GetScroller()->YPos);
}

// A gray gradient converted to black and white (black, a checkerboard, white
// by the level) and shown at Fit window is, on the screen, as gray as the
// page is there: the checkerboard's third is an even mid gray, not the wide
// bands of black and white that sampling the dither gave.
TEST_F(PageViewTest, AConvertedGradientAtFitWindowShowsTheGradient)
{
  const int W = 7000, H = 5000;
  owl::TGlobalHandle block = AllocPackedDib(W, H, 24, 300);
  {
    TDibParts p = LockDibParts(block.Get());
    const int stride = DibRowBytes(W, 24);
    std::vector<BYTE> row(static_cast<std::size_t>(stride));
    for (int x = 0; x < W; ++x)
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = static_cast<BYTE>(x * 255 / (W - 1));
    for (int y = 0; y < H; ++y)
      std::memcpy(p.Bits + static_cast<std::size_t>(y) * stride, row.data(), row.size());
    ::GlobalUnlock(block.Get());
  }
  auto* doc = new TVelmoraDocument(Client, Strings, "Gradient");
  doc->AddPage("Gradient", block.Release(), 300, false);
  Client->OpenDocumentWindow(doc, "Gradient");
  ::SendMessageA(Client->GetHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(::GetParent(doc->GetHandle())), 0);
  Pump();
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* page = pages->GetCurrentPage();
  ::SendMessageA(doc->GetHandle(), WM_COMMAND, MAKEWPARAM(CM_BW_IMAGE, 0), 0);
  Pump();
  ASSERT_EQ(1, page->Dib->BitsPixel());
  pages->DoGeneralCommand(CM_ZOOM_FIT);
  HWND view = pages->GetHandle();
  Repaint(view);
  const int d = static_cast<int>(page->ZoomDivisor);
  ASSERT_GT(d, 2);
  // Put on top and repainted again so the kept screenshot shows the view; the checks below read
  // the view's device context.
  ShowOnTop(Frame->GetHandle());
  Repaint(view);
  WaitForScreen();
  KeepScreenshot(Frame->GetHandle(), "page_view_converted_gradient.bmp");

  // The converted page's own mean over a run of columns: black up to level
  // 85, half white up to 170, white above.
  const auto pageMean = [W](int fromColumn, int toColumn) {
    double sum = 0;
    for (int x = fromColumn; x < toColumn; ++x) {
      const int level = x * 255 / (W - 1);
      sum += level <= 85 ? 0.0 : level <= 170 ? 127.5 : 255.0;
    }
    return sum / std::max(1, toColumn - fromColumn);
  };
  const int sw = page->ShownWidth;
  // Each tenth of the shown width, at three rows, is compared on green alone (the page is gray)
  // with the mean of the matching tenth of source columns, within 12 levels.
  for (int tenth = 0; tenth < 10; ++tenth) {
    long sum = 0;
    int count = 0;
    for (int i = sw * tenth / 10; i < sw * (tenth + 1) / 10; ++i)
      for (int t : {page->ShownHeight / 4, page->ShownHeight / 2, 3 * page->ShownHeight / 4}) {
        sum += GetGValue(ReadPixel(view, page->OriginX + i, page->OriginY + t));
        ++count;
      }
    EXPECT_NEAR(pageMean(W * tenth / 10, W * (tenth + 1) / 10), static_cast<double>(sum) / count, 12)
      << "tenth " << tenth << " at 1/" << d;
  }
  // Inside the checkerboard every shown pixel is mid gray.
  for (int i = 0; i < sw; ++i) {
    // View column i stands for source columns from about i * d; keeping to levels 95 to 160 leaves
    // some 270 source columns, far more than d, between each checked column and the band edges at
    // 85 and 170.
    const int level = i * d * 255 / (W - 1);
    if (level < 95 || level > 160)
      continue;
    const int g = GetGValue(ReadPixel(view, page->OriginX + i, page->OriginY + page->ShownHeight / 2));
    // 128 is half of 255, allowed 3 levels either way.
    ASSERT_NEAR(128, g, 3) << "column " << i << " at 1/" << d;
  }
  ::SetWindowPos(Frame->GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

TEST_F(PageViewTest, PreviewTakesTheZoomToolAndTheImageViewGetsItsToolBack)
{
  TVelmoraDocument* doc = OpenDocument({{80, 60}});
  TVelmoraPages* pages = doc->GetPages();
  TVelmoraPage* page = pages->GetCurrentPage();
  // Selection tool and divisor 3 are set in the image view before switching to the preview, view
  // 0.
  pages->SetTool(1);
  pages->DoZoom(3);
  pages->SetView(0);
  EXPECT_EQ(0, page->GetTool());
  EXPECT_NE(::LoadCursorA(nullptr, IDC_ARROW), pages->GetViewCursor());
  EXPECT_EQ(3.0f, page->ZoomDivisor) << "the preview takes the image view's divisor";
  // A divisor set in the preview is kept for it apart from the image view's, as the next checks
  // show.
  pages->DoZoom(4);
  pages->SetView(1);
  EXPECT_EQ(1, page->GetTool());
  EXPECT_EQ(::LoadCursorA(nullptr, IDC_ARROW), pages->GetViewCursor());
  EXPECT_EQ(3.0f, page->ZoomDivisor) << "the image view comes back at its own divisor";
  pages->SetView(0);
  EXPECT_EQ(4.0f, page->ZoomDivisor) << "and the preview at its own";
  pages->SetView(1);
}

TEST_F(PageViewTest, OnlyTheShownPageSetsTheViewCursor)
{
  TVelmoraDocument* doc = OpenDocument({{80, 60}});
  TVelmoraPages* pages = doc->GetPages();
  const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  pages->SetView(0);
  const HCURSOR preview = pages->GetViewCursor();
  ASSERT_NE(arrow, preview) << "the preview's zoom cursor";
  // The selection tool, chosen while the preview shows, waits for the image view.
  pages->SetTool(1);
  // The selection tool chosen while the preview shows leaves the preview's cursor.
  EXPECT_EQ(preview, pages->GetViewCursor());
  // Neither a page added meanwhile nor the tool reaching it changes the cursor.
  ASSERT_TRUE(doc->AddPage("View", PatternBlock(40, 30), 300, true));
  ASSERT_EQ(2, pages->GetPageCount());
  EXPECT_EQ(preview, pages->GetViewCursor()) << "the added page set the cursor";
  pages->SetTool(1);
  EXPECT_EQ(preview, pages->GetViewCursor()) << "the page not shown set the cursor";
  pages->SetView(1);
  // The tool is chosen again once the image view shows, and only then is the cursor the arrow.
  pages->SetTool(1);
  EXPECT_EQ(arrow, pages->GetViewCursor());
}

} // namespace
