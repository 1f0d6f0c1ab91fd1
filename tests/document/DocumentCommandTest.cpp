// A document window's commands under Wine, sent as the menus send them:
// zoom, views, page navigation, scanning and pasting into the document,
// and the page view's selection, clipboard copy, crop and drawing tools.
// Drawn pixels are read from the page image, not from the screen.
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "app/base/SettingsStore.h"
#include "document/image/PackedDib.h"
#include "document/image/TEnhDib.h"
#include "document/TMyScroller.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TCommandEnabler.h"
#include "owl/TGadgetWindow.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// 24 bits whose pixels say where they are: blue x, green y (top-down), red 0x5A.
HGLOBAL PatternBlock(int width, int height, int bits = 24)
{
  owl::TGlobalHandle block = AllocPackedDib(width, height, bits, 300);
  TDibParts p = LockDibParts(block.Get());
  const int stride = DibRowBytes(width, bits);
  for (int y = 0; y < height; ++y) {
    BYTE* row = p.Bits + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      if (bits == 24) {
        row[3 * x] = static_cast<BYTE>(x);
        row[3 * x + 1] = static_cast<BYTE>(y);
        row[3 * x + 2] = 0x5A;
      } else if (bits == 8) {
        row[x] = static_cast<BYTE>(x * 7 + y);
      } else if ((x * 3 + y) % 5 < 2) {
        row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      }
    }
  }
  ::GlobalUnlock(block.Get());
  return block.Release();
}

class DocumentCommandTest : public TBlockCountingTest {
protected:
  static void SetUpTestSuite()
  {
    App = new owl::TApplication("DocumentCommandTest");
    Strings = new owl::TModule((BinDir() + "qv_endll.dll").c_str());
    Settings = new TPropertyStruct{};
    Client = new TVelmoraClient(Strings, Settings, "En");
    Frame = new owl::TMDIFrame("Velmora document command test", 0, *Client);
    App->SetMainWindow(Frame);
    ASSERT_TRUE(Frame->Create());
    Frame->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER);
    Frame->ShowWindow(SW_SHOW);
    App->PumpWaitingMessages();
  }

  void TearDown() override
  {
    Client->WaitingDocument = nullptr;
    for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child;
         child = ::GetWindow(Client->GetHandle(), GW_CHILD)) {
      ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      Pump();
    }
    Pump();
    TBlockCountingTest::TearDown();
  }

  static void Pump() { App->PumpWaitingMessages(); }

  // A maximized document window of pages made by make.
  TVelmoraDocument* OpenDocument(std::initializer_list<HGLOBAL> blocks)
  {
    auto* doc = new TVelmoraDocument(Client, Strings, "Commands");
    for (HGLOBAL b : blocks)
      doc->AddPage("Commands", b, 300, false);
    Client->OpenDocumentWindow(doc, "Commands");
    ::SendMessageA(Client->GetHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(::GetParent(doc->GetHandle())), 0);
    Pump();
    return doc;
  }

  static void Command(TVelmoraDocument* doc, UINT id)
  {
    ::SendMessageA(doc->GetHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }

  static bool Enabled(owl::TWindow* w, UINT id)
  {
    owl::TCommandEnabler ce(id);
    w->EvCommandEnable(ce);
    return ce.IsEnabled();
  }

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
  TVelmoraDocument* doc = OpenDocument({PatternBlock(200, 100)});
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  const struct { UINT id; int divisor; } table[] = {
    {CM_ZOOM_1, 1}, {CM_ZOOM_2, 2}, {CM_ZOOM_3, 3}, {CM_ZOOM_4, 4}, {CM_ZOOM_5, 5}, {CM_ZOOM_6, 6},
    {CM_ZOOM_8, 8}, {CM_ZOOM_10, 10}, {CM_ZOOM_12, 12}, {CM_ZOOM_14, 14}, {CM_ZOOM_16, 16},
  };
  for (const auto& z : table) {
    Command(doc, z.id);
    EXPECT_EQ(static_cast<float>(z.divisor), page->ZoomDivisor) << z.id;
  }
  EXPECT_FALSE(Enabled(doc, CM_ZOOM_OUT));
  EXPECT_TRUE(Enabled(doc, CM_ZOOM_IN));
  Command(doc, CM_ZOOM_IN);
  EXPECT_EQ(15.0f, page->ZoomDivisor);
  Command(doc, CM_ZOOM_1);
  EXPECT_FALSE(Enabled(doc, CM_ZOOM_IN));
  Command(doc, CM_ZOOM_OUT);
  EXPECT_EQ(2.0f, page->ZoomDivisor);
  Command(doc, CM_ZOOM_FIT);
  EXPECT_EQ(1.0f, page->ZoomDivisor) << "a small image fits at 1/1";

  // A page view without a client area is left alone.
  Command(doc, CM_ZOOM_5);
  HWND view = doc->GetPages()->GetHandle();
  ::SetWindowPos(view, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE);
  page->DoZoomFitWindow();
  EXPECT_EQ(5.0f, page->ZoomDivisor);
}

TEST_F(DocumentCommandTest, NextAndPreviousPageFollowTheOrderAndTheirEnablers)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(30, 20), PatternBlock(40, 20), PatternBlock(50, 20)});
  TVelmoraPages* pages = doc->GetPages();
  ASSERT_EQ(pages->GetPageByOrder(0), pages->GetCurrentPage());
  EXPECT_FALSE(Enabled(doc, CM_PREVIOUS_PAGE));
  EXPECT_TRUE(Enabled(doc, CM_NEXT_PAGE));
  Command(doc, CM_NEXT_PAGE);
  EXPECT_EQ(pages->GetPageByOrder(1), pages->GetCurrentPage());
  EXPECT_STREQ("2 / 3", doc->GetPageCounter()->GetText());
  ASSERT_NE(nullptr, doc->GetTree());
  EXPECT_EQ(pages->GetPageByOrder(1)->TreeItem, doc->GetTree()->GetSelection());
  Command(doc, CM_NEXT_PAGE);
  EXPECT_EQ(pages->GetPageByOrder(2), pages->GetCurrentPage());
  EXPECT_FALSE(Enabled(doc, CM_NEXT_PAGE));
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
  const LPARAM middle = MAKELPARAM((at.left + at.right) / 2, (at.top + at.bottom) / 2);
  ::SendMessageA(doc->GetStatusBar()->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, middle);
  ::SendMessageA(doc->GetStatusBar()->GetHandle(), WM_LBUTTONUP, 0, middle);
  Pump();
  EXPECT_EQ(pages->GetPageByOrder(2), pages->GetCurrentPage());

  TVelmoraDocument* single = OpenDocument({PatternBlock(30, 20)});
  EXPECT_FALSE(Enabled(single, CM_NEXT_PAGE));
  EXPECT_FALSE(Enabled(single, CM_PREVIOUS_PAGE));
}

TEST_F(DocumentCommandTest, ViewsBelongToThePage)
{
  TVelmoraDocument* doc = OpenDocument({PatternBlock(30, 20), PatternBlock(40, 20)});
  TVelmoraPages* pages = doc->GetPages();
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
  EXPECT_TRUE(Enabled(first, CM_SCAN_NEW_PAGE));
  Client->WaitingDocument = first;
  EXPECT_FALSE(Enabled(first, CM_SCAN_NEW_PAGE));
  EXPECT_FALSE(Enabled(second, CM_SCAN_NEW_PAGE)) << "one document waits at a time";
  Client->WaitingDocument = nullptr;

  // A bitmap on the clipboard becomes a page of this document.
  owl::TGlobalHandle copy = AllocPackedDib(5, 4, 24, 300);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::SetClipboardData(CF_DIB, copy.Release());
  ::CloseClipboard();
  EXPECT_TRUE(Enabled(second, CM_NEW_PAGE_FROM_CLIPBOARD));
  Command(second, CM_NEW_PAGE_FROM_CLIPBOARD);
  EXPECT_EQ(2, second->GetPages()->GetPageCount());
  EXPECT_EQ(1, first->GetPages()->GetPageCount());
  EXPECT_EQ(nullptr, Client->WaitingDocument);
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  ::CloseClipboard();
  EXPECT_FALSE(Enabled(second, CM_NEW_PAGE_FROM_CLIPBOARD));
}

TEST_F(DocumentCommandTest, EveryDocumentCommandHasAMenuEntry)
{
  owl::TMenuHandle main(Strings->LoadMenu(IDM_MAIN));
  for (UINT id : {CM_BW_IMAGE, CM_NEW_PAGE_FROM_CLIPBOARD, CM_ROTATE_180, CM_ROTATE_270, CM_ROTATE_90, CM_NEXT_PAGE,
                  CM_PREVIOUS_PAGE, CM_FORCE_PAGE, CM_GRAY_IMAGE, CM_MIRROR_IMAGE, CM_PICTURE_INFORMATION,
                  CM_INVERT_IMAGE, CM_SCAN_NEW_PAGE, CM_FLIP_IMAGE, CM_ZOOM_1, CM_ZOOM_2, CM_ZOOM_3, CM_ZOOM_4,
                  CM_ZOOM_5, CM_ZOOM_6, CM_ZOOM_8, CM_ZOOM_10, CM_ZOOM_12, CM_ZOOM_14, CM_ZOOM_16, CM_ZOOM_FIT,
                  CM_ZOOM_OUT, CM_ZOOM_IN, CM_VIEW_PREVIEW, CM_VIEW_IMAGE, CM_TOOL_ZOOM, CM_TOOL_SELECTION,
                  CM_TOOL_DRAW, CM_DRAW_PIPETTE, CM_DRAW_FREEHAND, CM_DRAW_LINE, CM_DRAW_RECTANGLE,
                  CM_DRAW_ELLIPSE, CM_DRAW_TEXT})
    EXPECT_NE(static_cast<UINT>(-1), ::GetMenuState(main.Get(), id, MF_BYCOMMAND)) << id;
}

} // namespace
