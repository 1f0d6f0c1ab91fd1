// A document window's commands under Wine, sent as the menus send them:
// zoom, views, page navigation, scanning and pasting into the document,
// and the page view's selection, clipboard copy, crop and drawing tools.
// Drawn pixels are read from the page image, not from the screen.
#include <windows.h>
#include <functional>
#include <cstring>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "image/PackedDib.h"
#include "image/TEnhDib.h"
#include "document/DrawText.h"
#include "document/TUndoAction.h"
#include "document/SelectionCopy.h"
#include "document/TMyScroller.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "owl/GdiExceptions.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TCommandEnabler.h"
#include "owl/TGadgetWindow.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PageDriver.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// 24 bits whose pixels say where they are: blue x, green y (top-down), red 0x5A.
HGLOBAL PatternBlock(int width, int height, int bits = 24)
{
  // The 300 is the page resolution; 300 dpi shows up later as 11811 pixels per metre in the
  // clipboard and header checks. The handle frees the block unless it is released.
  owl::TGlobalHandle block = AllocPackedDib(width, height, bits, 300);
  TDibParts p = LockDibParts(block.Get());
  // Each row is padded to DibRowBytes. For example, 5 pixels at 24 bits give 15 bytes, padded to
  // 16, as the crop test checks.
  const int stride = DibRowBytes(width, bits);
  for (int y = 0; y < height; ++y) {
    // DIB rows are stored bottom-up, so image row y is stored at index height-1-y. For height 100,
    // image row 0 is the last stored row.
    BYTE* row = p.Bits + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      if (bits == 24) {
        // Blue holds x and green holds y, cut to a byte, so pattern values repeat past 255. Tests
        // that read the pattern back keep to pixels below 256.
        row[3 * x] = static_cast<BYTE>(x);
        row[3 * x + 1] = static_cast<BYTE>(y);
        row[3 * x + 2] = 0x5A;
      } else if (bits == 8) {
        // In 8-bit pages the value x*7+y makes neighbouring pixels differ, so a copy shifted by
        // one column would show up.
        row[x] = static_cast<BYTE>(x * 7 + y);
      } else if ((x * 3 + y) % 5 < 2) {
        // Any depth other than 24 or 8 is written as 1 bit per pixel, most significant bit first.
        // The (x*3+y)%5 rule sets two pixels in five, so set and clear bits fall across byte
        // boundaries.
        row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
  }
  ::GlobalUnlock(block.Get());
  // Release passes ownership of the block to the caller. OpenDocument then hands it to AddPage.
  return block.Release();
}

// One application, English string library, settings, client and MDI frame are shared by every test
// in the suite. Each test opens its own documents, and TearDown destroys them.
class DocumentCommandTest : public TBlockCountingTest {
protected:
  static void SetUpTestSuite()
  {
    // Made once in SetUpTestSuite and kept in the static pointers below, so every test works in
    // the same frame and client.
    App = new owl::TApplication("DocumentCommandTest");
    Strings = new owl::TModule((BinDir() + "qv_endll.dll").c_str());
    Settings = new TPropertyStruct{};
    // The client is given the English string library, the settings and "En"; DrawingToolTest
    // builds a second client the same way.
    Client = new TVelmoraClient(Strings, Settings, "En");
    Frame = new owl::TMDIFrame("Velmora document command test", 0, *Client);
    App->SetMainWindow(Frame);
    ASSERT_TRUE(Frame->Create());
    Frame->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    Frame->ShowWindow(SW_SHOW);
    // Pumping here handles the messages from creating and showing the frame before the first test
    // sends anything.
    App->PumpWaitingMessages();
  }

  void TearDown() override
  {
    // The first child is read again after each destroy, so the loop keeps taking whatever child is
    // first until the client has none.
    for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child;
         child = ::GetWindow(Client->GetHandle(), GW_CHILD)) {
      ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      // Pumping after each destroy lets the closing child's own messages run before the next child
      // is taken.
      Pump();
    }
    // A final pump handles what the last destroy posted before the block count is checked.
    Pump();
    // Only the base TearDown checks blocks, so skipping it is how a test leaves the count
    // unchecked.
    if (CountBlocks)
      TBlockCountingTest::TearDown();
  }

  // The clipboard frees the blocks put on it some time after it is emptied,
  // not within the test: those tests run last, uncounted.
  bool CountBlocks = true;

  // Commands are sent synchronously, but some of their effects are posted. Pumping after each step
  // lets those run before the test checks anything.
  static void Pump() { App->PumpWaitingMessages(); }

  // A maximized document window of pages made by make.
  TVelmoraDocument* OpenDocument(std::initializer_list<HGLOBAL> blocks)
  {
    // Each block becomes one page, in the order given. The first block is the page shown first.
    auto* doc = new TVelmoraDocument(Client, Strings, "Commands");
    for (HGLOBAL b : blocks)
      doc->AddPage("Commands", b, 300, false);
    // As read from a file: what marks a page changed is the test's command.
    doc->GetPages()->MarkSaved();
    // The document window's parent is the MDI child that gets maximized, which gives the page view
    // the frame's size.
    Client->OpenDocumentWindow(doc, "Commands");
    ::SendMessageA(Client->GetHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(::GetParent(doc->GetHandle())), 0);
    Pump();
    return doc;
  }

  // Sends a command the way a menu does, as WM_COMMAND with notification code 0, then pumps.
  static void Command(TVelmoraDocument* doc, UINT id)
  {
    ::SendMessageA(doc->GetHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }

  // Mouse messages at an image pixel of the current page, as the page view gets them.
  static LPARAM At(TVelmoraPage* page, int x, int y) { return PageViewPoint(page, x, y); }
  // A drag through the point halfway.
  static void Drag(TVelmoraPage* page, POINT from, POINT to)
  {
    // Drag passes three points: the start, the midpoint with integer halving, and the end. For
    // example, {10,10} to {5,3} passes through {7,6}.
    DragOnPage(page, {from, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    Pump();
  }
  static bool SelectionIs(TVelmoraPage* page, RECT r)
  {
    // A leftover SelectionRect does not count without HasSelection. The RECT is compared field by
    // field: left, top, right, bottom.
    return page->HasSelection && std::memcmp(&page->SelectionRect, &r, sizeof r) == 0;
  }

  static bool Enabled(owl::TWindow* w, UINT id)
  {
    owl::TCommandEnabler ce(id);
    // The enabler is handed to the window just as a menu or status bar would ask it before showing
    // the command, so this reports the command's current state.
    w->EvCommandEnable(ce);
    return ce.IsEnabled();
  }

  // Set once in SetUpTestSuite and used by every test and by the static helpers.
  static owl::TApplication* App;
  static owl::TModule* Strings;
  static TPropertyStruct* Settings;
  static TVelmoraClient* Client;
  static owl::TMDIFrame* Frame;
};

owl::TApplication* DocumentCommandTest::App = nullptr;
owl::TModule* DocumentCommandTest::Strings = nullptr;
TPropertyStruct* DocumentCommandTest::Settings = nullptr;
TVelmoraClient* DocumentCommandTest::Client = nullptr;
owl::TMDIFrame* DocumentCommandTest::Frame = nullptr;

TEST_F(DocumentCommandTest, ZoomCommandsSetTheirDivisorsAndTheStepsStop)
{
  // 200 x 100 is small enough that fitting it into the maximized view gives 1/1, as checked at the
  // end.
  TVelmoraDocument* doc = OpenDocument({PatternBlock(200, 100)});
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  const struct { UINT id; int divisor; } table[] = {
    {CM_ZOOM_1, 1}, {CM_ZOOM_2, 2}, {CM_ZOOM_3, 3}, {CM_ZOOM_4, 4}, {CM_ZOOM_5, 5}, {CM_ZOOM_6, 6},
    {CM_ZOOM_8, 8}, {CM_ZOOM_10, 10}, {CM_ZOOM_12, 12}, {CM_ZOOM_14, 14}, {CM_ZOOM_16, 16},
  };
  // Each zoom command sets the divisor to its own number, including the uneven steps from 8 to 16.
  for (const auto& z : table) {
    Command(doc, z.id);
    EXPECT_EQ(static_cast<float>(z.divisor), page->ZoomDivisor) << z.id;
  }
  // After CM_ZOOM_16, the largest divisor, zoom out is disabled. Zoom in then lowers the divisor
  // by one, from 16 to 15.
  EXPECT_FALSE(Enabled(doc, CM_ZOOM_OUT));
  EXPECT_TRUE(Enabled(doc, CM_ZOOM_IN));
  Command(doc, CM_ZOOM_IN);
  EXPECT_EQ(15.0f, page->ZoomDivisor);
  Command(doc, CM_ZOOM_1);
  EXPECT_FALSE(Enabled(doc, CM_ZOOM_IN));
  // At 1/1 zoom in is disabled, and zoom out raises the divisor from 1 to 2.
  Command(doc, CM_ZOOM_OUT);
  EXPECT_EQ(2.0f, page->ZoomDivisor);
  Command(doc, CM_ZOOM_FIT);
  EXPECT_EQ(1.0f, page->ZoomDivisor) << "a small image fits at 1/1";

  // A page view without a client area is left alone.
  Command(doc, CM_ZOOM_5);
  // The page view is resized to 0 x 0, so fitting has no client area to fit into and the divisor
  // stays at 5.
  HWND view = doc->GetPages()->GetHandle();
  ::SetWindowPos(view, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE);
  page->DoZoomFitWindow();
  EXPECT_EQ(5.0f, page->ZoomDivisor);
}

TEST_F(DocumentCommandTest, NextAndPreviousPageFollowTheOrderAndTheirEnablers)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(30, 20), PatternBlock(40, 20), PatternBlock(50, 20)});
  TVelmoraPages* pages = doc->GetPages();
  // A newly opened document shows its first page, so previous is disabled and next is enabled.
  ASSERT_EQ(pages->GetPageByOrder(0), pages->GetCurrentPage());
  EXPECT_FALSE(Enabled(doc, CM_PREVIOUS_PAGE));
  EXPECT_TRUE(Enabled(doc, CM_NEXT_PAGE));
  Command(doc, CM_NEXT_PAGE);
  EXPECT_EQ(pages->GetPageByOrder(1), pages->GetCurrentPage());
  // The counter shows the current page's position, starting at 1, over the page count. The outline
  // tree's selection follows the current page.
  EXPECT_STREQ("2 / 3", doc->GetPageCounter()->GetText());
  ASSERT_NE(nullptr, doc->GetTree());
  EXPECT_EQ(pages->GetPageByOrder(1)->TreeItem, doc->GetTree()->GetSelection());
  Command(doc, CM_NEXT_PAGE);
  EXPECT_EQ(pages->GetPageByOrder(2), pages->GetCurrentPage());
  EXPECT_FALSE(Enabled(doc, CM_NEXT_PAGE));
  // At the last page next is disabled, and sending it anyway leaves the current page where it is.
  Command(doc, CM_NEXT_PAGE);
  EXPECT_EQ(pages->GetPageByOrder(2), pages->GetCurrentPage());
  Command(doc, CM_PREVIOUS_PAGE);
  EXPECT_EQ(pages->GetPageByOrder(1), pages->GetCurrentPage());
  EXPECT_STREQ("2 / 3", doc->GetPageCounter()->GetText());

  // The status bar's buttons send the same commands to the document.
  // The status bar's button is clicked where it lies.
  owl::TGadget* next = doc->GetStatusBar()->GadgetWithId(CM_NEXT_PAGE);
  ASSERT_NE(nullptr, next);
  const owl::TRect at = next->GetBounds();
  // The gadget's bounds are in the status bar's client coordinates, so their middle is a point on
  // that button.
  const LPARAM middle = MAKELPARAM((at.left + at.right) / 2, (at.top + at.bottom) / 2);
  ::SendMessageA(doc->GetStatusBar()->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, middle);
  ::SendMessageA(doc->GetStatusBar()->GetHandle(), WM_LBUTTONUP, 0, middle);
  Pump();
  // The click moves from the second page, where the commands above left it, to the third.
  EXPECT_EQ(pages->GetPageByOrder(2), pages->GetCurrentPage());

  // With a single page, both next and previous are disabled.
  TVelmoraDocument* single = OpenDocument({PatternBlock(30, 20)});
  EXPECT_FALSE(Enabled(single, CM_NEXT_PAGE));
  EXPECT_FALSE(Enabled(single, CM_PREVIOUS_PAGE));
}

TEST_F(DocumentCommandTest, ViewsBelongToThePage)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(30, 20), PatternBlock(40, 20)});
  TVelmoraPages* pages = doc->GetPages();
  // The preview view is set only on the current page; the second page keeps its image view.
  Command(doc, CM_VIEW_PREVIEW);
  EXPECT_EQ(PreviewView, pages->GetCurrentPage()->GetView());
  EXPECT_EQ(ImageView, pages->GetPageByOrder(1)->GetView());
  Command(doc, CM_VIEW_IMAGE);
  EXPECT_EQ(ImageView, pages->GetCurrentPage()->GetView());
}

TEST_F(DocumentCommandTest, ScanNewPageWaitsOnceAndPasteGoesIntoTheDocument)
{
  TVelmoraDocument* first = OpenDocument({PatternBlock(30, 20)});
  TVelmoraDocument* second = OpenDocument({PatternBlock(30, 20)});
  // Scanning a new page is enabled for the first document even though a second one was opened
  // after it.
  EXPECT_TRUE(Enabled(first, CM_SCAN_NEW_PAGE));

  // A bitmap on the clipboard becomes a page of this document.
  owl::TGlobalHandle copy = AllocPackedDib(5, 4, 24, 300);
  // After SetClipboardData the clipboard owns the block, which is why the handle is released and
  // not freed here.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::SetClipboardData(CF_DIB, copy.Release());
  ::CloseClipboard();
  EXPECT_TRUE(Enabled(second, CM_NEW_PAGE_FROM_CLIPBOARD));
  Command(second, CM_NEW_PAGE_FROM_CLIPBOARD);
  // The pasted bitmap is added to the document the command was sent to, and the other document
  // still has one page.
  EXPECT_EQ(2, second->GetPages()->GetPageCount());
  EXPECT_EQ(1, first->GetPages()->GetPageCount());
  EXPECT_FALSE(Client->Road.WaitsForScan(second));
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  // Once the clipboard holds no bitmap, paste is disabled again.
  EXPECT_FALSE(Enabled(second, CM_NEW_PAGE_FROM_CLIPBOARD));
}

TEST(SelectionCopy, OneBitColumnsReadNothingBeyondTheRowAndClearTheirTail)
{
  // 40 pixels in 5 bytes, then padding that must not be read.
  const BYTE row[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xFF, 0xFF, 0xFF};
  BYTE out[8];
  std::memset(out, 0xEE, sizeof out);
  // The arguments are: a 5-byte row, an 8-byte output, start column 3, 32 columns, 1 bit. Trace
  // for the first byte: 0x12 0x34 is 00010010 00110100, and bits 3 to 10 are 10010001, which is
  // 0x91.
  TakeColumns(row, 5, out, 8, 3, 32, 1);
  // Each byte from two source bytes, shifted left by 3.
  EXPECT_EQ(0x91, out[0]);
  EXPECT_EQ(0xA2, out[1]);
  EXPECT_EQ(0xB3, out[2]);
  EXPECT_EQ(0xC4, out[3]);
  EXPECT_EQ(0, out[4]) << "the row's padding is cleared";
  // The last pixels: the byte after the row counts as 0, the bits after the 5th pixel are clear.
  TakeColumns(row, 5, out, 4, 35, 5, 1);
  EXPECT_EQ(0xD0, out[0]);
  EXPECT_EQ(0, out[1]);
  // Column 1 of 0x12, which is 00010010, for three pixels: 001 followed by clear bits gives 0x20.
  TakeColumns(row, 5, out, 4, 1, 3, 1);
  EXPECT_EQ(0x20, out[0]) << "three pixels, the rest of the byte clear";
  const BYTE rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // In 24 bits, column 1 is bytes 3 to 5, that is 4, 5, 6. The fourth output byte is cleared
  // padding.
  TakeColumns(rgb, 9, out, 4, 1, 1, 24);
  EXPECT_EQ((std::vector<BYTE>{4, 5, 6, 0}), std::vector<BYTE>(out, out + 4));
}

TEST(SelectionCopy, ToleranceHoverAndHeader)
{
  // The tolerance is three image pixels per step of the divisor: 3 at 1/1 and 12 at 1/4.
  EXPECT_EQ(3, SelectionTolerance(1.0f));
  EXPECT_EQ(12, SelectionTolerance(4.0f));
  const RECT r{10, 10, 100, 80};
  // The cases show these states: 0 outside, 1 on the top or bottom edge, 2 on the left or right
  // edge, 3 inside, 4 at the top-left or bottom-right corner, 5 at the other two corners. {50,81}
  // is one pixel below the bottom edge but within the tolerance of 3.
  const struct { int x, y, state; } cases[] = {
    {0, 0, 0}, {50, 40, 3}, {10, 40, 2}, {99, 40, 2}, {50, 10, 1}, {50, 81, 1},
    {10, 10, 4}, {100, 80, 4}, {100, 10, 5}, {10, 80, 5}, {200, 40, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.state, SelectionHoverState(r, c.x, c.y, 3)) << c.x << "," << c.y;
  // The arguments are 10 x 10 pixels, 8 bits, 300 dpi, 256 colours. 300 / 0.0254 gives 11811
  // pixels per metre, and 10 bytes per row padded to 12, times 10 rows, gives 120.
  const BITMAPINFOHEADER h = SelectionHeader(10, 10, 8, 300, 256);
  EXPECT_EQ(11811, h.biXPelsPerMeter);
  EXPECT_EQ(120u, h.biSizeImage);
  // 40 bytes of header, plus 1024 bytes of colour table, plus 120 bytes of pixels, gives 1184
  // bytes.
  EXPECT_EQ(1184u, sizeof h + 256 * 4 + h.biSizeImage) << "a 10 x 10 copy of an 8-bit page";
}

TEST_F(DocumentCommandTest, DragsMakeMoveAndRemoveTheSelection)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(300, 200)});
  Command(doc, CM_ZOOM_1);
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  // At 1/1 and not scrolled, image pixels map one to one onto view pixels, so the selection
  // rectangles below can be given in image pixels.
  ASSERT_EQ(0, page->Scroller->XPos);
  EXPECT_FALSE(Enabled(doc, CM_COPY_SELECTION));
  EXPECT_FALSE(Enabled(doc, CM_CROP_SELECTION));

  // Dragging up and to the left still gives an ordered rectangle, and copy and crop become
  // enabled.
  Drag(page, {10, 10}, {5, 3});
  EXPECT_TRUE(SelectionIs(page, {5, 3, 10, 10})) << "put in order";
  EXPECT_TRUE(Enabled(doc, CM_COPY_SELECTION));
  EXPECT_TRUE(Enabled(doc, CM_CROP_SELECTION));
  // When the drag ends the view lets the mouse capture go.
  EXPECT_FALSE(page->Dragging);
  EXPECT_EQ(nullptr, ::GetCapture());

  // A drag that ends where it began leaves a zero-size rectangle, which removes the selection.
  Drag(page, {50, 50}, {50, 50});
  EXPECT_FALSE(page->HasSelection) << "a drag that ends where it began";

  // Moving a 100 x 50 selection past the left edge and then the right edge.
  Drag(page, {20, 20}, {120, 70});
  ASSERT_TRUE(SelectionIs(page, {20, 20, 120, 70}));
  ::SendMessageA(page->Pages->GetHandle(), WM_MOUSEMOVE, 0, At(page, 60, 40));
  EXPECT_EQ(3, page->HoverState);
  EXPECT_EQ(::LoadCursorA(nullptr, IDC_SIZEALL), page->Pages->GetViewCursor());
  // Moving by -50 would put the left edge at -30. The move stops at 0 and keeps the 100 x 50 size,
  // giving {0,20,100,70}.
  Drag(page, {60, 40}, {10, 40});
  EXPECT_TRUE(SelectionIs(page, {0, 20, 100, 70}));
  // Moving by +240 would reach 340 on the right. The move stops at the image width of 300, giving
  // {200,20,300,70}.
  Drag(page, {50, 40}, {290, 40});
  EXPECT_TRUE(SelectionIs(page, {200, 20, 300, 70}));

  // The top-left corner is grabbed: the opposite corner stays.
  Drag(page, {200, 20}, {150, 10});
  EXPECT_TRUE(SelectionIs(page, {150, 10, 300, 70}));
  // The right edge.
  Drag(page, {299, 40}, {250, 40});
  EXPECT_TRUE(SelectionIs(page, {150, 10, 250, 70}));

  // A click beyond the image removes the selection and starts no drag.
  ::SendMessageA(page->Pages->GetHandle(), WM_MOUSEMOVE, 0, At(page, 280, 190));
  ::SendMessageA(page->Pages->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(page->OriginX - 3, page->OriginY + 5));
  EXPECT_FALSE(page->HasSelection);
  EXPECT_FALSE(page->Dragging);
  EXPECT_EQ(6, page->DragMode);
  EXPECT_EQ(nullptr, ::GetCapture());
  ::SendMessageA(page->Pages->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(page->OriginX - 3, page->OriginY + 5));

  // At 1/4 the edge tolerance is 12 image pixels.
  Command(doc, CM_SELECT_ALL);
  EXPECT_TRUE(SelectionIs(page, {0, 0, 300, 200}));
  Command(doc, CM_ZOOM_4);
  ::SendMessageA(page->Pages->GetHandle(), WM_MOUSEMOVE, 0, At(page, 20, 100));
  EXPECT_EQ(3, page->HoverState);
  ::SendMessageA(page->Pages->GetHandle(), WM_MOUSEMOVE, 0, At(page, 8, 100));
  EXPECT_EQ(2, page->HoverState);
}

TEST_F(DocumentCommandTest, InThePreviewTheMouseOnlyZooms)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(300, 200)});
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  Command(doc, CM_SELECT_ALL);
  Command(doc, CM_VIEW_PREVIEW);
  page->Tool = SelectionTool; // as a tool command would leave it
  const float before = page->ZoomDivisor;
  HWND view = page->Pages->GetHandle();
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 30));
  ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 80));
  ::SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(80, 80));
  Pump();
  EXPECT_TRUE(SelectionIs(page, {0, 0, 300, 200}));
  EXPECT_FALSE(page->Dragging);
  EXPECT_EQ(before - 1, page->ZoomDivisor) << "the click zoomed in";
}

TEST_F(DocumentCommandTest, TheOutlineMarchesThreeBlackFiveWhite)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(60, 40)});
  Command(doc, CM_ZOOM_1);
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  Command(doc, CM_SELECT_ALL);
  HWND view = page->Pages->GetHandle();
  // Reads ten view pixels along the image's top row, leftwards from column 59. This works only at
  // 1/1 and unscrolled, which CM_ZOOM_1 set up.
  auto topEdge = [&] {
    ::UpdateWindow(view);
    HDC dc = ::GetDC(view);
    std::string dots;
    for (int i = 1; i <= 10; ++i)
      dots += ::GetPixel(dc, page->OriginX + 60 - i, page->OriginY) == RGB(0, 0, 0) ? 'B' : 'w';
    ::ReleaseDC(view, dc);
    return dots;
  };
  page->AntsPhase = 0;
  ::InvalidateRect(view, nullptr, TRUE);
  // At phase 0 the outline repeats in a period of 8 pixels, 3 black then 5 white, counted from the
  // top-right corner.
  EXPECT_EQ("BBBwwwwwBB", topEdge()) << "from the top-right corner leftwards";
  // Each timer tick adds one to the phase, so the pattern moves one pixel. Phase 7 wraps to 0,
  // matching the period of 8.
  page->EvTimer();
  EXPECT_EQ(1, page->AntsPhase);
  EXPECT_EQ("BBwwwwwBBB", topEdge()) << "one pixel on per tick";
  page->AntsPhase = 7;
  page->EvTimer();
  EXPECT_EQ(0, page->AntsPhase);
}

TEST_F(DocumentCommandTest, CropKeepsTheSelectionsPixels)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(40, 30)});
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  Command(doc, CM_SELECT_ALL);
  // A selection of the whole image crops nothing, so the page is neither resized nor marked
  // changed.
  Command(doc, CM_CROP_SELECTION);
  EXPECT_EQ(40, page->Dib->Width()) << "the whole image stays as it was";
  EXPECT_EQ(30, page->Dib->Height());
  EXPECT_FALSE(page->Changed) << "nothing was cut off";
  // An undo step is added first so the test can check that a real crop empties the undo queue.
  page->AddToUndoQueue(owl::TRect(0, 0, 4, 4));
  page->HasSelection = true;
  // {7,9,12,14} is 5 x 5 pixels, so the cropped image is 5 x 5.
  page->SelectionRect = RECT{7, 9, 12, 14};
  Command(doc, CM_CROP_SELECTION);
  ASSERT_EQ(5, page->Dib->Width());
  ASSERT_EQ(5, page->Dib->Height());
  EXPECT_FALSE(page->HasSelection);
  EXPECT_FALSE(page->CanUndo()) << "crop empties the undo queue";
  EXPECT_TRUE(page->Changed) << "a cropped page is a change to save";
  EXPECT_EQ(page->GetDibHandle(), page->Dib->GetHandle());
  // Five 24-bit pixels take 15 bytes, rounded up to 16.
  const int D = DibRowBytes(5, 24);
  EXPECT_EQ(16, D);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      // Bottom-up rows: image row y is stored at index 4-y. The pattern's blue and green still
      // give the old column and row, which are 7+x and 9+y.
      const BYTE* px = page->Dib->GetBits() + (4 - y) * D + 3 * x;
      EXPECT_EQ(7 + x, px[0]);
      EXPECT_EQ(9 + y, px[1]);
      EXPECT_EQ(0x5A, px[2]);
    }
  for (int y = 0; y < 5; ++y)
    EXPECT_EQ(0, page->Dib->GetBits()[y * D + 15]) << "row padding";
}

// The text dialog the tests stand in for: it stores what the test asks for.
struct TTextAnswer {
  bool Confirm = true;
  int Calls = 0;
} TextAnswer;
// Installed as the text dialog through SetTextDialogFunction. It counts each call and answers with
// Confirm, without showing a window.
bool AnswerTextDialog(HWND, owl::TModule*)
{
  ++TextAnswer.Calls;
  return TextAnswer.Confirm;
}

class DrawingToolTest : public DocumentCommandTest {
protected:
  void SetUp() override
  {
    DocumentCommandTest::SetUp();
    // Stored Draw values from earlier tests are removed, so the pen, colour and font below are the
    // only ones in play.
    DeleteRegistryTree(HKEY_CURRENT_USER, std::string(SettingsRootKey) + "Draw");
    Client->PenWidth = 3;
    // The drawing colour and the remembered colour start the same, so a colour the pipette only
    // showed can be seen going back to red.
    Client->DrawingColor = Client->RememberedColor = RGB(255, 0, 0);
    Client->ShowingPipetteColor = false;
    SetTextDialogFunction(&AnswerTextDialog);
    TextAnswer = TTextAnswer{};
  }
  void TearDown() override
  {
    SetTextDialogFunction(nullptr);
    DocumentCommandTest::TearDown();
  }

  // A page at 1/1 with the drawing tool and draw tool chosen.
  TVelmoraPage* DrawingPage(HGLOBAL block, int drawTool)
  {
    Doc = OpenDocument({block});
    // Zoom 1/1 lets the At and Drag points be given in image pixels.
    Command(Doc, CM_ZOOM_1);
    TVelmoraPage* page = Doc->GetPages()->GetCurrentPage();
    Doc->GetPages()->SetTool(DrawingTool);
    Doc->GetPages()->SetDrawTool(drawTool);
    return page;
  }

  static const BYTE* Pixel24(TVelmoraPage* page, int x, int y)
  {
    const int stride = DibRowBytes(page->Dib->Width(), 24);
    // Only for 24-bit pages: rows are bottom-up, and each pixel is three bytes.
    return page->Dib->GetBits() + (page->Dib->Height() - 1 - y) * stride + 3 * x;
  }
  static bool IsRed(TVelmoraPage* page, int x, int y)
  {
    const BYTE* p = Pixel24(page, x, y);
    // DIB bytes are in blue, green, red order, so red is 0, 0, 255.
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
  }
  // The newest undo step in image pixels of a 24-bit page: left, top, right, bottom (included).
  static RECT NewestUndo(TVelmoraPage* page)
  {
    const TUndoAction* a = page->UndoQueue.back();
    // The undo step is kept in bytes. On a 24-bit page, dividing by 3 gives pixels, so LeftByte 21
    // is pixel 7.
    return RECT{a->LeftByte / 3, a->TopRow, a->RightByte / 3, a->BottomRow};
  }

  TVelmoraDocument* Doc = nullptr;
};

TEST_F(DrawingToolTest, LineIsDrawnIntoTheImageAfterItsUndoStep)
{
  TVelmoraPage* page = DrawingPage(PatternBlock(80, 40), 2);
  EXPECT_EQ(2, page->GetDrawToolNumber());
  // With pen width 3 the undo rectangle is the end points widened by 3 on each side: 10-3=7,
  // 53=50+3, 23=20+3.
  Drag(page, {10, 10}, {50, 20});
  ASSERT_EQ(1u, page->UndoQueue.size());
  const RECT u = NewestUndo(page);
  EXPECT_EQ(7, u.left);
  EXPECT_EQ(7, u.top);
  EXPECT_EQ(53, u.right);
  EXPECT_EQ(23, u.bottom);
  EXPECT_TRUE(IsRed(page, 10, 10));
  EXPECT_TRUE(IsRed(page, 30, 15));
  // Row 16 is one row below the line's centre at x=30, and it is still red because the pen is 3
  // pixels wide.
  EXPECT_TRUE(IsRed(page, 30, 16)) << "three pixels wide";
  EXPECT_FALSE(IsRed(page, 30, 25));
  EXPECT_TRUE(page->Changed);
  EXPECT_FALSE(page->Dragging);
  // Undo puts the pattern back.
  page->CmUndo();
  EXPECT_EQ(30, Pixel24(page, 30, 15)[0]);
  EXPECT_EQ(15, Pixel24(page, 30, 15)[1]);
}

TEST_F(DrawingToolTest, DrawValuesAreClampedToWhatGdiTakes)
{
  // Widths below 1 become 1, very large widths stop at MaxPenWidth, and 40 is kept as it is.
  EXPECT_EQ(1, ClampPenWidth(0));
  EXPECT_EQ(1, ClampPenWidth(-7));
  EXPECT_EQ(MaxPenWidth, ClampPenWidth(1 << 30));
  EXPECT_EQ(40, ClampPenWidth(40));
  WriteSettingString("Draw", "FontName", std::string(100, 'F').c_str());
  WriteSettingInt("Draw", "FontSize", -3);
  const TDrawTextSettings s = ReadDrawTextSettings();
  // A 100-character font name is cut to LF_FACESIZE-1 characters, and a negative size becomes 1.
  EXPECT_EQ(LF_FACESIZE - 1, static_cast<int>(std::strlen(s.FontName)));
  EXPECT_EQ(1, s.FontSize);
  // A line drawn with a width below 1 is one pixel wide.
  Client->PenWidth = -4;
  TVelmoraPage* page = DrawingPage(PatternBlock(80, 40), 2);
  Drag(page, {10, 10}, {50, 10});
  const RECT u = NewestUndo(page);
  // With the width clamped to 1, the undo rectangle widens the line by one pixel: 10-1=9.
  EXPECT_EQ(9, u.left);
  EXPECT_EQ(9, u.top);
  EXPECT_TRUE(IsRed(page, 30, 10));
  // Row 12 is two rows below the line, so a one-pixel line leaves it unpainted.
  EXPECT_FALSE(IsRed(page, 30, 12));
}

TEST_F(DrawingToolTest, FilledRectangleAndEllipseDraggedUpwards)
{
  TVelmoraPage* page = DrawingPage(PatternBlock(80, 60), 3);
  // Dragging from bottom-right to top-left gives an ordered rectangle. Its undo step is exactly
  // the dragged box, with no pen margin.
  Drag(page, {50, 40}, {10, 10});
  const RECT u = NewestUndo(page);
  EXPECT_EQ(10, u.left);
  EXPECT_EQ(10, u.top);
  EXPECT_EQ(50, u.right);
  EXPECT_EQ(40, u.bottom);
  EXPECT_TRUE(IsRed(page, 11, 11));
  EXPECT_TRUE(IsRed(page, 30, 25)) << "filled";
  EXPECT_TRUE(IsRed(page, 48, 38));
  EXPECT_FALSE(IsRed(page, 52, 25));
  EXPECT_FALSE(IsRed(page, 30, 42));

  // Undo removes the rectangle before the ellipse is drawn over the same box, so the corner check
  // below sees only the ellipse.
  page->CmUndo();
  Doc->GetPages()->SetDrawTool(4);
  Drag(page, {10, 10}, {50, 40});
  EXPECT_TRUE(IsRed(page, 30, 25)) << "the ellipse's middle";
  // The corner of the bounding box lies outside the ellipse, so it keeps the pattern, while a
  // point near the top middle is red.
  EXPECT_FALSE(IsRed(page, 11, 11)) << "its bounding corner";
  EXPECT_TRUE(IsRed(page, 30, 11));
}

TEST_F(DrawingToolTest, FreehandFollowsThePointer)
{
  TVelmoraPage* page = DrawingPage(PatternBlock(80, 60), 1);
  HWND view = page->Pages->GetHandle();
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 10, 10));
  ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(page, 40, 10));
  ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(page, 40, 50));
  ::SendMessageA(view, WM_LBUTTONUP, 0, At(page, 40, 50));
  Pump();
  EXPECT_TRUE(IsRed(page, 25, 10));
  EXPECT_TRUE(IsRed(page, 40, 30));
  EXPECT_FALSE(IsRed(page, 25, 30)) << "not the straight way";
  // The undo rectangle spans all the points, widened by 3: 7 to 43 across and 7 to 53 down.
  const RECT u = NewestUndo(page);
  EXPECT_EQ(7, u.left);
  EXPECT_EQ(7, u.top);
  EXPECT_EQ(43, u.right);
  EXPECT_EQ(53, u.bottom);
  EXPECT_TRUE(page->FreehandPoints.empty());
}

TEST_F(DrawingToolTest, OnAGrayPageTheNearestEntryIsDrawn)
{
  TVelmoraPage* page = DrawingPage(PatternBlock(40, 30, 8), 3);
  const RGBQUAD* table = page->Dib->GetColors();
  // The 8-bit pattern page has a 256-entry colour table, and entry 100 has red 100.
  ASSERT_EQ(256, page->Dib->NumColors());
  ASSERT_EQ(100, table[100].rgbRed);
  // The colour (101,99,100) has no exact match in the table, and the pixel gets index 100 as the
  // nearest entry.
  Client->DrawingColor = Client->RememberedColor = RGB(101, 99, 100);
  Drag(page, {5, 5}, {30, 20});
  const int stride = DibRowBytes(40, 8);
  // Pixel (15,10) of a 40 x 30 page: stored row 30-1-10, byte 15.
  EXPECT_EQ(100, page->Dib->GetBits()[(30 - 1 - 10) * stride + 15]);
}

TEST_F(DrawingToolTest, TextIsPlacedWithTheSecondClickAtTheDrawFontsSize)
{
  TVelmoraPage* page = DrawingPage(PatternBlock(600, 300), 7);
  WriteSettingInt("Draw", "FontSize", 24);
  WriteSettingString("Draw", "LastText", "Velmora");
  WriteSettingString("Draw", "FontName", "Arial");
  HWND view = page->Pages->GetHandle();
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 20, 30));
  ::SendMessageA(view, WM_LBUTTONUP, 0, At(page, 20, 30));
  EXPECT_EQ(1, TextAnswer.Calls);
  EXPECT_TRUE(page->Dragging) << "the text follows the pointer";
  EXPECT_TRUE(page->UndoQueue.empty());
  ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(page, 40, 50));
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 40, 50));
  Pump();
  EXPECT_FALSE(page->Dragging);
  ASSERT_EQ(1u, page->UndoQueue.size());
  const RECT u = NewestUndo(page);
  EXPECT_EQ(40, u.left);
  EXPECT_EQ(50, u.top);
  // 24 points at 300 dpi: 100 pixels high.
  EXPECT_NEAR(100, u.bottom - u.top, 2);
  const int width = u.right - u.left;
  // The text's width is kept so the bold check below can compare against it.
  EXPECT_GT(width, 100);
  int red = 0;
  for (int y = 50; y < 150; ++y)
    for (int x = 40; x < u.right; ++x)
      red += IsRed(page, x, y) ? 1 : 0;
  EXPECT_GT(red, 200) << "ink in the drawing colour";
  EXPECT_TRUE(page->Changed);

  // Only 1 makes bold: 2 draws as wide as the normal weight.
  WriteSettingInt("Draw", "FontStyleBold", 2);
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 20, 160));
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 20, 160));
  EXPECT_EQ(width, NewestUndo(page).right - NewestUndo(page).left);
  // A size GDI cannot take is clamped, and a missing text draws one space.
  WriteSettingInt("Draw", "FontSize", 2000000000);
  ::RegDeleteKeyValueA(HKEY_CURRENT_USER, (std::string(SettingsRootKey) + "Draw").c_str(), "LastText");
  EXPECT_EQ(MaxFontSize, ReadDrawTextSettings().FontSize);
  EXPECT_EQ(" ", ReadDrawTextSettings().Text);
  WriteSettingInt("Draw", "FontSize", 24);
  const std::size_t steps = page->UndoQueue.size();
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 300, 200));
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 300, 200));
  ASSERT_EQ(steps + 1, page->UndoQueue.size());
  EXPECT_LT(NewestUndo(page).right - NewestUndo(page).left, 40) << "one space";

  // The dialog cancelled: nothing happens.
  TextAnswer.Confirm = false;
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 20, 30));
  EXPECT_FALSE(page->Dragging);
  EXPECT_EQ(steps + 1, page->UndoQueue.size());
}

// Typed into the real text dialog, a text longer than the box keeps is
// cut as it is typed, and the tool places what the dialog stored.
TEST_F(DrawingToolTest, AThreeHundredCharacterTextIsPlacedAsTheDialogKeptIt)
{
  SetTextDialogFunction(nullptr);
  TVelmoraPage* page = DrawingPage(PatternBlock(600, 300), 7);
  WriteSettingInt("Draw", "FontSize", 8);
  WriteSettingString("Draw", "FontName", "Arial");
  std::string shown = "<no dialog>";
  // The lambda waits up to 15 s for a dialog titled "Text" in this process, types 300 letters into
  // control 305, keeps what the box shows, and presses OK.
  TDriver driver([&] {
    HWND dialog = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Text", 15000);
    if (!dialog)
      return;
    // If no dialog appeared, shown stays "<no dialog>", and the equality check below fails with
    // that text.
    HWND edit = ::GetDlgItem(dialog, 305);
    for (int i = 0; i < 300; ++i)
      ::SendMessageA(edit, WM_CHAR, 'a' + i % 26, 0);
    char text[512] = "";
    ::GetWindowTextA(edit, text, sizeof text);
    shown = text;
    PressDialogButton(dialog, IDOK);
  });
  HWND view = page->Pages->GetHandle();
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 5, 30));
  ::SendMessageA(view, WM_LBUTTONUP, 0, At(page, 5, 30));
  ASSERT_TRUE(page->Dragging) << "the dialog was not confirmed";
  std::string typed;
  // The expected text is the first 255 of the 300 typed letters, a to z repeated, since the box
  // keeps no more than that.
  for (int i = 0; i < 255; ++i)
    typed += static_cast<char>('a' + i % 26);
  EXPECT_EQ(typed, shown) << "the box takes what is kept, no more";
  char stored[512] = "";
  // The dialog stores the kept text under Draw\LastText, and the text settings read it back
  // unchanged.
  ReadSettingString("Draw", "LastText", "<none>", stored, sizeof stored);
  EXPECT_EQ(typed, stored);
  EXPECT_EQ(typed, ReadDrawTextSettings().Text);
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 5, 30));
  ASSERT_EQ(1u, page->UndoQueue.size());
  // 255 letters reach past the page's edge; one space would not.
  EXPECT_GT(NewestUndo(page).right - NewestUndo(page).left, 500);
}

TEST_F(DrawingToolTest, WithoutTheDialogsLibraryTheTextToolSaysSoAndDrawsNothing)
{
  SetTextDialogFunction(nullptr);
  // Other tests put the library beside the test programs: it is set aside
  // for this one and given back whatever happens.
  struct TSetAside {
    std::string File = testing_support::TestBinDir() + "qv_dialogs.dll";
    std::string Away = File + ".away";
    // The library is renamed aside, replacing any earlier ".away" copy, and Moved records whether
    // that worked.
    bool Moved = ::MoveFileExA(File.c_str(), Away.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    // The destructor puts the library back only if it was moved, so the later tests that load it
    // find it even if this test fails.
    ~TSetAside() { if (Moved) ::MoveFileExA(Away.c_str(), File.c_str(), MOVEFILE_REPLACE_EXISTING); }
  } aside;
  TVelmoraPage* page = DrawingPage(PatternBlock(60, 40), 7);
  TBoxAnswer box("Error");
  ::SendMessageA(page->Pages->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, At(page, 20, 20));
  // The text tool reports the missing library in a box titled "Error" and then starts no drag and
  // changes nothing.
  EXPECT_EQ("Can't load qv_dialogs.dll", box.Wait());
  EXPECT_FALSE(page->Dragging);
  EXPECT_FALSE(page->Changed);
}

TEST_F(DrawingToolTest, PipetteShowsTheColourUnderThePointerAndAClickKeepsIt)
{
  TVelmoraPage* page = DrawingPage(PatternBlock(60, 40), 3);
  Doc->GetPages()->SetDrawTool(0);
  HWND view = page->Pages->GetHandle();
  ::UpdateWindow(view);
  const COLORREF workspace = ::GetSysColor(COLOR_APPWORKSPACE);
  ::SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(page->OriginX - 5, page->OriginY + 5));
  EXPECT_EQ(workspace, Client->DrawingColor);
  // Another tool without a click: the colour from before.
  Doc->GetPages()->SetDrawTool(2);
  EXPECT_EQ(RGB(255, 0, 0), Client->DrawingColor);
  // A colour chosen elsewhere (the colour dialog) stays when a tool is chosen.
  Client->DrawingColor = RGB(0, 0, 255);
  Doc->GetPages()->SetDrawTool(3);
  EXPECT_EQ(RGB(0, 0, 255), Client->DrawingColor);
  Doc->GetPages()->SetDrawTool(2);

  Doc->GetPages()->SetDrawTool(0);
  ::SendMessageA(view, WM_MOUSEMOVE, 0, At(page, 20, 10));
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 20, 10));
  ::SendMessageA(view, WM_LBUTTONUP, 0, At(page, 20, 10));
  EXPECT_EQ(RGB(0x5A, 10, 20), Client->DrawingColor);
  // After the pick the draw tool goes back to the line, the tool chosen before the pipette. A pick
  // adds no undo step and no change.
  EXPECT_EQ(2, page->GetDrawTool()) << "back to the line";
  EXPECT_TRUE(page->UndoQueue.empty());
  EXPECT_FALSE(page->Changed);

  // In the preview the pipette takes nothing: a click there zooms.
  Doc->GetPages()->SetDrawTool(0);
  Command(Doc, CM_VIEW_PREVIEW);
  // Set directly because the preview view is in use, as the comment on the first preview test says
  // for a tool left by a command.
  page->Tool = DrawingTool;
  ::SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  ::SendMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(RGB(0x5A, 10, 20), Client->DrawingColor);
  EXPECT_EQ(0, page->GetDrawTool());
}

// A colour the pipette only showed is not taken away by the next choice:
// another tool, or another document, chosen without a click brings back the
// colour from before, and a line drawn then has that colour.
TEST_F(DrawingToolTest, AColourThePipetteOnlyShowedGoesWithAnotherToolOrDocument)
{
  // Builds a closure that sends a tool command to the client, not to a document, and then pumps.
  const auto clientCommand = [](UINT id) {
    return [id] {
      ::SendMessageA(Client->GetHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
      Pump();
    };
  };
  const struct {
    const char* Name;
    std::function<void()> Choose;
  } cases[] = {
    {"zoom tool", clientCommand(CM_TOOL_ZOOM)},
    {"selection tool", clientCommand(CM_TOOL_SELECTION)},
    {"drawing tool", clientCommand(CM_TOOL_DRAW)},
    {"another document", [this] { OpenDocument({PatternBlock(30, 20)}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts with a new page whose draw tool is the pipette, in the document that
    // becomes the active page view.
    TVelmoraPage* page = DrawingPage(PatternBlock(60, 40), 0);
    ASSERT_EQ(Doc->GetPages(), Client->ActivePageView);
    HWND view = page->Pages->GetHandle();
    ::UpdateWindow(view);
    ::SendMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(page->OriginX - 5, page->OriginY + 5));
    ASSERT_EQ(::GetSysColor(COLOR_APPWORKSPACE), Client->DrawingColor) << "the pipette shows";
    // For "another document" the choice is opening a new document, which becomes the active page
    // view.
    c.Choose();
    EXPECT_EQ(RGB(255, 0, 0), Client->DrawingColor);
    // KeptDrawingColor gives the colour from before the pipette, not the one it only showed.
    EXPECT_EQ(RGB(255, 0, 0), Client->KeptDrawingColor());
    // A line drawn now, here or in the document now active, is red.
    TVelmoraPage* active = Client->ActivePageView->GetCurrentPage();
    Client->ActivePageView->SetTool(DrawingTool);
    Client->ActivePageView->SetDrawTool(2);
    // Zoom 1/1 is set again, because the document that is now active may be one that DrawingPage
    // did not set up.
    Client->ActivePageView->DoZoom(1);
    Drag(active, {2, 2}, {12, 2});
    EXPECT_TRUE(IsRed(active, 7, 2));
    // All windows are destroyed, so the next case's DrawingPage becomes the active document again.
    for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child;
         child = ::GetWindow(Client->GetHandle(), GW_CHILD)) {
      ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      Pump();
    }
  }
}

// "Draw" keeps the colour from before one the pipette only shows when the
// client goes (the program ends with the pointer over a page).
TEST_F(DrawingToolTest, TheColourThePipetteOnlyShowsIsNotStored)
{
  // A client of its own, so deleting it stores its colour without touching the shared Client.
  auto* client = new TVelmoraClient(Strings, Settings, "En");
  // SetDrawingColor sets the colour to keep. ShowDrawingColor changes only DrawingColor, as the
  // pipette does while hovering.
  client->SetDrawingColor(RGB(10, 20, 30));
  client->ShowDrawingColor(RGB(200, 150, 100));
  EXPECT_EQ(RGB(200, 150, 100), client->DrawingColor);
  delete client;
  // Deleting the client writes the kept colour (10,20,30) to "Draw", not the colour it only
  // showed.
  EXPECT_EQ(10, ReadSettingInt("Draw", "ColorRed", -1));
  EXPECT_EQ(20, ReadSettingInt("Draw", "ColorGreen", -1));
  EXPECT_EQ(30, ReadSettingInt("Draw", "ColorBlue", -1));
}

// A drag that loses the mouse ends there: a cancelled mode (a box or a menu
// coming up), the capture taken by another window, or another page shown.
// The view lets the mouse go, a selection keeps what was dragged, a line is
// not drawn, and the next release or move does nothing more.
TEST_F(DrawingToolTest, ADragThatLosesTheMouseEndsThere)
{
  const struct {
    const char* Name;
    std::function<void(TVelmoraDocument*)> Interrupt;
  } interruptions[] = {
    {"WM_CANCELMODE", [](TVelmoraDocument* doc) { ::SendMessageA(doc->GetPages()->GetHandle(), WM_CANCELMODE, 0, 0); }},
    {"capture taken", [](TVelmoraDocument* doc) { ::SetCapture(::GetParent(doc->GetHandle())); }},
    {"next page", [](TVelmoraDocument* doc) { Command(doc, CM_NEXT_PAGE); }},
  };
  for (const auto& in : interruptions) {
    for (const int tool : {SelectionTool, DrawingTool}) {
      SCOPED_TRACE(std::string(in.Name) + (tool == SelectionTool ? ", selection" : ", line"));
      // Two pages, so the "next page" case has a page to move to while the drag is on the first.
      Doc = OpenDocument({PatternBlock(80, 40), PatternBlock(80, 40)});
      Command(Doc, CM_ZOOM_1);
      TVelmoraPage* page = Doc->GetPages()->GetCurrentPage();
      Doc->GetPages()->SetTool(tool);
      Doc->GetPages()->SetDrawTool(2);
      HWND view = page->Pages->GetHandle();
      ::SendMessageA(view, WM_MOUSEMOVE, 0, At(page, 10, 10));
      ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, At(page, 10, 10));
      ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(page, 30, 20));
      ASSERT_TRUE(page->Dragging);
      ASSERT_EQ(view, ::GetCapture());
      in.Interrupt(Doc);
      EXPECT_FALSE(page->Dragging);
      // Each case has to end the drag and leave the capture with some window other than the view.
      EXPECT_NE(view, ::GetCapture()) << "the view holds the mouse";
      if (tool == SelectionTool) {
        EXPECT_TRUE(SelectionIs(page, RECT{10, 10, 30, 20})) << "the selection keeps what was dragged";
      }
      // The release comes later, somewhere: nothing more happens.
      ::ReleaseCapture();
      ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, At(page, 50, 30));
      ::SendMessageA(view, WM_LBUTTONUP, 0, At(page, 50, 30));
      Pump();
      // After the "next page" case the first page is no longer current, so its selection is
      // checked only when it still is.
      if (tool == SelectionTool && Doc->GetPages()->GetCurrentPage() == page) {
        EXPECT_TRUE(SelectionIs(page, RECT{10, 10, 30, 20}));
      }
      // Neither page may end up with an undo step, a change or a drag in progress, whichever page
      // was current when the drag was cut off.
      for (int i = 0; i < 2; ++i) {
        TVelmoraPage* p = Doc->GetPages()->GetPage(i);
        EXPECT_TRUE(p->UndoQueue.empty()) << "page " << i;
        EXPECT_FALSE(p->Changed) << "page " << i;
        EXPECT_FALSE(p->Dragging) << "page " << i;
      }
      EXPECT_EQ(nullptr, ::GetCapture());
      for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child;
           child = ::GetWindow(Client->GetHandle(), GW_CHILD)) {
        ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
        Pump();
      }
    }
  }
}

TEST_F(DocumentCommandTest, EveryDocumentCommandHasAMenuEntry)
{
  // GetMenuState with MF_BYCOMMAND also searches submenus, and it returns -1 when no item has the
  // id.
  owl::TMenuHandle main(Strings->LoadMenu(IDM_MAIN));
  for (UINT id : {CM_BW_IMAGE, CM_NEW_PAGE_FROM_CLIPBOARD, CM_ROTATE_180, CM_ROTATE_270, CM_ROTATE_90, CM_NEXT_PAGE,
                  CM_PREVIOUS_PAGE, CM_FORCE_PAGE, CM_GRAY_IMAGE, CM_MIRROR_IMAGE, CM_PICTURE_INFORMATION,
                  CM_INVERT_IMAGE, CM_SCAN_NEW_PAGE, CM_FLIP_IMAGE, CM_ZOOM_1, CM_ZOOM_2, CM_ZOOM_3, CM_ZOOM_4,
                  CM_ZOOM_5, CM_ZOOM_6, CM_ZOOM_8, CM_ZOOM_10, CM_ZOOM_12, CM_ZOOM_14, CM_ZOOM_16, CM_ZOOM_FIT,
                  CM_ZOOM_OUT, CM_ZOOM_IN, CM_VIEW_PREVIEW, CM_VIEW_IMAGE, CM_TOOL_ZOOM, CM_TOOL_SELECTION,
                  CM_TOOL_DRAW, CM_DRAW_PIPETTE, CM_DRAW_FREEHAND, CM_DRAW_LINE, CM_DRAW_RECTANGLE,
                  CM_DRAW_ELLIPSE, CM_DRAW_TEXT, CM_COPY_SELECTION, CM_CROP_SELECTION, CM_SELECT_ALL})
    EXPECT_NE(static_cast<UINT>(-1), ::GetMenuState(main.Get(), id, MF_BYCOMMAND)) << id;
}

class ClipboardCopyTest : public DocumentCommandTest {
protected:
  void SetUp() override
  {
    DocumentCommandTest::SetUp();
    // Copy tests put blocks on the clipboard, which frees them only later, so TearDown skips the
    // base block check.
    CountBlocks = false;
  }
};

// The selection of a page of bits bits on the clipboard, read back with the
// clipboard API and compared pixel for pixel with the page image.
TEST_F(ClipboardCopyTest, SelectionGoesOnTheClipboardPixelForPixel)
{
  // 1, 8 and 24 bits each have their own column copy. A start at column 3 is not byte-aligned for
  // 1 bit.
  for (int bits : {1, 8, 24}) {
    SCOPED_TRACE(bits);
    const int W = 37, H = 23;
    TVelmoraDocument* doc = OpenDocument({PatternBlock(W, H, bits)});
    TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
    page->HasSelection = true;
    // 32 columns and 17 rows starting at pixel (3,4), inside the 37 x 23 page.
    page->SelectionRect = RECT{3, 4, 3 + 32, 4 + 17}; // from column 3, 32 wide
    Command(doc, CM_COPY_SELECTION);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HGLOBAL data = ::GetClipboardData(CF_DIB);
    ASSERT_NE(nullptr, data);
    const auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(data));
    ASSERT_NE(nullptr, info);
    const int colors = page->Dib->NumColors();
    EXPECT_EQ(32, info->biWidth);
    EXPECT_EQ(17, info->biHeight);
    EXPECT_EQ(bits, info->biBitCount);
    // 300 dpi is 11811 pixels per metre, the same value the header test checks.
    EXPECT_EQ(11811, info->biXPelsPerMeter);
    EXPECT_EQ(static_cast<DWORD>(colors), info->biClrUsed);
    // "At least", because the block on the clipboard can be larger than the header, colour table
    // and rows need.
    EXPECT_GE(::GlobalSize(data), sizeof *info + colors * 4u + DibRowBytes(32, bits) * 17u);
    // The pixel rows follow the header and a colour table of four bytes per entry. On a 24-bit
    // page the table has no entries.
    const BYTE* copy = reinterpret_cast<const BYTE*>(info) + sizeof *info + colors * 4;
    if (colors) {
      EXPECT_EQ(0, std::memcmp(reinterpret_cast<const BYTE*>(info) + sizeof *info, page->Dib->GetColors(), colors * 4u));
    }
    const int S = DibRowBytes(W, bits), D = DibRowBytes(32, bits);
    int wrong = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 32; ++x) {
        // Both images are bottom-up: source row 4+y of H rows, and copy row y of 17 rows.
        const BYTE* srow = page->Dib->GetBits() + (H - 1 - (4 + y)) * S;
        const BYTE* drow = copy + (17 - 1 - y) * D;
        const int sx = 3 + x;
        bool same;
        if (bits == 1)
          same = ((srow[sx / 8] >> (7 - sx % 8)) & 1) == ((drow[x / 8] >> (7 - x % 8)) & 1);
        else if (bits == 8)
          same = srow[sx] == drow[x];
        else
          same = std::memcmp(srow + 3 * sx, drow + 3 * x, 3) == 0;
        wrong += same ? 0 : 1;
      }
    EXPECT_EQ(0, wrong);
    ::GlobalUnlock(data);
    ::CloseClipboard();
  }
  // The clipboard is emptied so later tests start with no bitmap on it.
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
}

TEST_F(ClipboardCopyTest, ACopyWithoutMemoryLetsTheClipboardGo)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(200, 100)});
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  // Select all on a 200 x 100 page at 24 bits needs 600 bytes per row, or 60000 bytes of pixels.
  page->CmSelectAll();
  const std::size_t before = TGlobalBlockCounter::Live();
  // Allocations over 50000 bytes fail, so the copy's block for 60000 bytes cannot be made, while
  // smaller allocations still work.
  TGlobalBlockCounter::FailAllocationsOver(50000);
  EXPECT_THROW(page->CmCopy(), owl::TXOutOfMemory);
  // The maximum size_t lifts the limit again before the checks, so they and later tests can
  // allocate.
  TGlobalBlockCounter::FailAllocationsOver(static_cast<std::size_t>(-1));
  // The failed copy closes the clipboard, so other windows and the next test can open it.
  EXPECT_EQ(nullptr, ::GetOpenClipboardWindow());
  ASSERT_TRUE(::OpenClipboard(nullptr));
  EXPECT_FALSE(::IsClipboardFormatAvailable(CF_DIB)) << "emptied before the copy failed";
  ::CloseClipboard();
  // Any block made before the failure is freed, so the count is no higher than before the copy.
  EXPECT_LE(TGlobalBlockCounter::Live(), before) << "the failed copy keeps no block";
}

} // namespace
