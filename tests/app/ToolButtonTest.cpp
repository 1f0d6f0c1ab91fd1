// The tool bar buttons as a user sees them follow the program: the view and
// tool of the page shown, the drawing tool, the drawing colour on the colour
// button, disabled glyphs drawn grayed on the face, and the page arrows of a
// document window's status bar. Checked on the screen's own pixels.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "app/TMyDockableControlBar.h"
#include "app/TVelmoraApp.h"
#include "widgets/QFButtonGadget.h"
#include "base/SettingsStore.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "document/TMyScroller.h"
#include "owl/TCelArray.h"
#include "owl/TFrameWindow.h"
#include "owl/TGadgetWindow.h"
#include "resources/CommandIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/InProcessApp.h"
#include "tests/support/PageDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

using namespace testing_support;

namespace {

const COLORREF StoredColour = RGB(10, 200, 30);
const COLORREF PageColour = RGB(220, 40, 40);

// A capture of what a window shows, read pixel by pixel in screen
// coordinates.
class TScreenShot {
public:
  explicit TScreenShot(HWND window)
  {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The window's own pixels, as drawn, whatever the X server has shown yet.
    ::GetClientRect(window, &Rect);
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    ::OffsetRect(&Rect, origin.x, origin.y);
    HDC own = ::GetDC(window);
    Dc = ::CreateCompatibleDC(own);
    Shot = ::CreateCompatibleBitmap(own, Rect.right - Rect.left, Rect.bottom - Rect.top);
    Old = ::SelectObject(Dc, Shot);
    ::BitBlt(Dc, 0, 0, Rect.right - Rect.left, Rect.bottom - Rect.top, own, 0, 0, SRCCOPY);
    ::ReleaseDC(window, own);
  }
  ~TScreenShot()
  {
    ::SelectObject(Dc, Old);
    ::DeleteObject(Shot);
    ::DeleteDC(Dc);
  }
  TScreenShot(const TScreenShot&) = delete;
  TScreenShot& operator=(const TScreenShot&) = delete;
  COLORREF At(POINT screenPoint) const { return ::GetPixel(Dc, screenPoint.x - Rect.left, screenPoint.y - Rect.top); }
  // A copy in a BMP file of the test folder, for whoever wants to look.
  void Save(const char* fileName) const
  {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = Rect.right - Rect.left;
    bi.bmiHeader.biHeight = Rect.bottom - Rect.top;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<DWORD> bits(static_cast<std::size_t>(bi.bmiHeader.biWidth) * bi.bmiHeader.biHeight);
    ::SelectObject(Dc, Old); // the bits of a bitmap that no DC holds
    ::GetDIBits(Dc, Shot, 0, static_cast<UINT>(bi.bmiHeader.biHeight), bits.data(), &bi, DIB_RGB_COLORS);
    ::SelectObject(Dc, Shot);
    const std::string path = TestBinDir() + "/" + fileName;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      const DWORD size = static_cast<DWORD>(bits.size() * 4);
      BITMAPFILEHEADER fh{};
      fh.bfType = 0x4D42;
      fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
      fh.bfSize = fh.bfOffBits + size;
      std::fwrite(&fh, sizeof fh, 1, f);
      std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
      std::fwrite(bits.data(), size, 1, f);
      std::fclose(f);
    }
  }

private:
  RECT Rect;
  HDC Dc;
  HBITMAP Shot;
  HGDIOBJ Old;
};

// A gadget's point (gadget window coordinates) on the screen.
POINT OnScreen(QFButtonGadget* b, int x, int y)
{
  POINT p{x, y};
  ::ClientToScreen(b->GetGadgetWindow()->GetHandle(), &p);
  return p;
}

class ToolButtonTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    PrepareInProcessStart();
    StoreDrawingColour(StoredColour);
    App = StartInProcessAppOnTop();
  }
  static void TearDownTestSuite()
  {
    EndInProcessApp(App);
    ForgetInProcessStart();
  }
  void TearDown() override
  {
    for (TVelmoraDocument* doc : Documents)
      if (TVelmoraMDIChild* child = doc->GetParentMDIChild())
        child->Destroy(0);
    Documents.clear();
    Pump();
  }
  static void Pump() { PumpWithIdle(*App); }
  static bool WaitUntil(const std::function<bool()>& condition, DWORD ms)
  {
    return testing_support::WaitUntil(condition, ms, Pump);
  }
  static TVelmoraClient* Client() { return App->GetClient(); }
  static void Command(UINT id)
  {
    ::SendMessageA(App->GetMainWindow()->GetHandle(), WM_COMMAND, id, 0);
    Pump();
  }
  // A document of pages in one colour, its window open and focused.
  TVelmoraDocument* Open(const char* name, int pages)
  {
    auto* doc = new TVelmoraDocument(Client(), App->GetLanguageModule(), name);
    for (int i = 0; i < pages; ++i) {
      owl::TGlobalHandle block = AllocPackedDib(400, 400, 24, 100);
      TDibLock lock(block.Get());
      const TDibParts& p = lock.Get();
      const int stride = DibRowBytes(400, 24);
      for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
          BYTE* px = p.Bits + y * stride + 3 * x;
          px[0] = GetBValue(PageColour);
          px[1] = GetGValue(PageColour);
          px[2] = GetRValue(PageColour);
        }
      doc->AddPage(name, block.Release(), 100, false);
    }
    Client()->OpenDocumentWindow(doc, name);
    Documents.push_back(doc);
    Pump();
    Focus(doc);
    return doc;
  }
  // The user brings the document's window to the front.
  static void Focus(TVelmoraDocument* doc)
  {
    Client()->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(doc->GetParentMDIChild()->GetHandle()));
    Pump();
  }
  static QFButtonGadget* DropDown()
  {
    TMyDockableControlBar* main = App->GetToolbar(CM_TOGGLE_MAIN_BAR);
    return dynamic_cast<QFButtonGadget*>(main->GetGadget(main->GadgetCount() - 1));
  }
  // Down on the screen: the sunken edge's shadow at the button's top left.
  static bool LooksDown(QFButtonGadget* b)
  {
    TScreenShot shot(b->GetGadgetWindow()->GetHandle());
    const owl::TRect r = b->GetBounds();
    return shot.At(OnScreen(b, r.left, r.top)) == ::GetSysColor(COLOR_3DSHADOW);
  }
  // The buttons that are down and those that are up, as the screen shows them.
  static void ExpectDown(std::vector<QFButtonGadget*> down, std::vector<QFButtonGadget*> up, const char* step)
  {
    for (QFButtonGadget* b : down) {
      EXPECT_EQ(QFButtonGadget::Down, b->GetButtonState()) << step << ": button " << b->GetId();
      EXPECT_TRUE(LooksDown(b)) << step << ": button " << b->GetId();
    }
    for (QFButtonGadget* b : up) {
      EXPECT_EQ(QFButtonGadget::Up, b->GetButtonState()) << step << ": button " << b->GetId();
      EXPECT_FALSE(LooksDown(b)) << step << ": button " << b->GetId();
    }
  }
  // The colour inside the colour button, on the screen.
  static COLORREF SwatchOnScreen()
  {
    QFButtonGadget* b = Client()->ColorButton;
    TScreenShot shot(b->GetGadgetWindow()->GetHandle());
    const owl::TRect r = b->GetInnerRect();
    return shot.At(OnScreen(b, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
  }
  static QFButtonGadget* DrawingButton(int command)
  {
    return command == CM_DRAW_TEXT ? Client()->TextToolButton : Client()->DrawingToolButtons[command - CM_DRAW_PIPETTE];
  }

  static TVelmoraApp* App;
  std::vector<TVelmoraDocument*> Documents;
};

TVelmoraApp* ToolButtonTest::App = nullptr;

TEST_F(ToolButtonTest, AChosenToolSetsItsButtonDownAndTheDropDownStaysApart)
{
  Open("Tools", 1);
  QFButtonGadget* zoom = Client()->ZoomButton;
  QFButtonGadget* selection = Client()->SelectionButton;
  QFButtonGadget* draw = Client()->DrawButton;
  ASSERT_NE(nullptr, zoom);
  ASSERT_NE(nullptr, selection);
  ASSERT_NE(nullptr, draw);
  ASSERT_NE(zoom, DropDown());
  Command(CM_TOOL_ZOOM);
  ExpectDown({zoom}, {selection, draw, DropDown()}, "zoom");
  Command(CM_TOOL_SELECTION);
  ExpectDown({selection}, {zoom, draw, DropDown()}, "selection");
  Command(CM_TOOL_DRAW);
  ExpectDown({draw}, {zoom, selection, DropDown()}, "draw");
  // The drawing bar's buttons, chosen from the menu.
  const int tools[] = {CM_DRAW_LINE, CM_DRAW_ELLIPSE, CM_DRAW_TEXT, CM_DRAW_FREEHAND};
  for (int t : tools) {
    Command(CM_TOOL_ZOOM);
    Command(static_cast<UINT>(t));
    std::vector<QFButtonGadget*> up;
    for (int other : tools)
      if (other != t)
        up.push_back(DrawingButton(other));
    up.push_back(zoom);
    ExpectDown({DrawingButton(t), draw}, up, "drawing tool");
  }
}

TEST_F(ToolButtonTest, ViewSwitchTreeSelectionAndFocusShowThePagesState)
{
  TVelmoraDocument* first = Open("First", 2);
  QFButtonGadget* preview = Client()->PreviewButton;
  QFButtonGadget* image = Client()->ImageViewButton;
  QFButtonGadget* zoom = Client()->ZoomButton;
  QFButtonGadget* selection = Client()->SelectionButton;
  QFButtonGadget* draw = Client()->DrawButton;
  ASSERT_NE(nullptr, preview);
  ASSERT_NE(nullptr, image);
  Command(CM_TOOL_SELECTION);
  ExpectDown({image, selection}, {preview, zoom}, "image view");
  // The preview zooms; back in the image the page's own tool returns.
  Command(CM_VIEW_PREVIEW);
  ExpectDown({preview, zoom}, {image, selection}, "preview");
  Command(CM_VIEW_IMAGE);
  ExpectDown({image, selection}, {preview, zoom}, "image view again");

  // The first page in its preview, the second in its image: the tree's
  // selection shows each page's view.
  Command(CM_VIEW_PREVIEW);
  TVelmoraTreeView* tree = first->GetTree();
  ASSERT_NE(nullptr, tree);
  TVelmoraPage* second = first->GetPages()->GetPageByOrder(1);
  TVelmoraPage* one = first->GetPages()->GetPageByOrder(0);
  ASSERT_NE(nullptr, second);
  tree->SelectItem(second->TreeItem);
  Pump();
  ASSERT_EQ(second, first->GetPages()->GetCurrentPage());
  ExpectDown({image, selection}, {preview, zoom}, "second page");
  tree->SelectItem(one->TreeItem);
  Pump();
  ExpectDown({preview, zoom}, {image, selection}, "first page");

  // Another document drawing; focus going back and forth shows each one's.
  TVelmoraDocument* other = Open("Other", 1);
  ASSERT_EQ(other->GetPages(), Client()->ActivePageView);
  Command(CM_DRAW_RECTANGLE);
  ExpectDown({image, draw, DrawingButton(CM_DRAW_RECTANGLE)}, {preview, zoom, selection}, "other document");
  Focus(first);
  ASSERT_EQ(first->GetPages(), Client()->ActivePageView);
  ExpectDown({preview, zoom}, {image, selection, draw}, "first document again");
  Focus(other);
  ExpectDown({image, draw, DrawingButton(CM_DRAW_RECTANGLE)}, {preview, zoom, selection}, "other again");
}

// Two documents drawing with different tools, one of them left for the
// selection and back: the drawing bar shows the tool that a click on the
// page then draws with.
TEST_F(ToolButtonTest, TheDrawingBarShowsTheToolAClickDrawsWith)
{
  TVelmoraDocument* lines = Open("Lines", 1);
  Command(CM_DRAW_LINE);
  TVelmoraDocument* ellipses = Open("Ellipses", 1);
  Command(CM_DRAW_ELLIPSE);
  Command(CM_TOOL_SELECTION);
  Focus(lines);
  Focus(ellipses);
  Command(CM_TOOL_DRAW);
  int shown = -1, down = 0;
  for (int t : {CM_DRAW_PIPETTE, CM_DRAW_FREEHAND, CM_DRAW_LINE, CM_DRAW_RECTANGLE, CM_DRAW_ELLIPSE, CM_DRAW_TEXT})
    if (DrawingButton(t)->GetButtonState() == QFButtonGadget::Down) {
      shown = t;
      ++down;
    }
  ASSERT_EQ(1, down);
  ASSERT_TRUE(shown == CM_DRAW_LINE || shown == CM_DRAW_ELLIPSE) << shown;

  // A drag from (20, 20) to (120, 80) in image pixels.
  TVelmoraPage* page = ellipses->GetPages()->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  DragOnPage(page, {{20, 20}, {120, 80}});
  Pump();
  EXPECT_EQ(shown - CM_DRAW_PIPETTE, page->GetDrawTool());
  // (40, 50) lies inside the ellipse and off the line.
  const int stride = DibRowBytes(page->Dib->Width(), 24);
  const BYTE* p = page->Dib->GetBits() + (page->Dib->Height() - 1 - 50) * stride + 3 * 40;
  const bool painted = RGB(p[2], p[1], p[0]) != PageColour;
  EXPECT_EQ(shown == CM_DRAW_ELLIPSE, painted) << "the bar shows " << shown;
  EXPECT_EQ(QFButtonGadget::Down, DrawingButton(shown)->GetButtonState());
}

TEST_F(ToolButtonTest, TheColourButtonShowsTheDrawingColour)
{
  TVelmoraDocument* doc = Open("Colour", 1);
  ASSERT_NE(nullptr, Client()->ColorButton);
  // From "Draw" at set-up.
  EXPECT_EQ(StoredColour, Client()->ColorButton->SwatchColor);
  EXPECT_EQ(StoredColour, SwatchOnScreen());

  // The pipette shows the colour under the pointer live; another tool
  // chosen without a click brings the colour back.
  Command(CM_DRAW_LINE);
  Command(CM_DRAW_PIPETTE);
  HWND view = doc->GetPages()->GetHandle();
  RECT client;
  ::GetClientRect(view, &client);
  const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
  ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ::SendMessageA(view, WM_MOUSEMOVE, 0, centre);
  Pump();
  EXPECT_EQ(PageColour, SwatchOnScreen());
  Command(CM_DRAW_ELLIPSE);
  EXPECT_EQ(StoredColour, SwatchOnScreen());

  // A click takes the colour and returns to the shape tool.
  Command(CM_DRAW_LINE);
  Command(CM_DRAW_PIPETTE);
  ExpectDown({DrawingButton(CM_DRAW_PIPETTE)}, {DrawingButton(CM_DRAW_LINE)}, "pipette");
  ::SendMessageA(view, WM_MOUSEMOVE, 0, centre);
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  ::SendMessageA(view, WM_LBUTTONUP, 0, centre);
  Pump();
  ExpectDown({DrawingButton(CM_DRAW_LINE)}, {DrawingButton(CM_DRAW_PIPETTE)}, "pipette's return");
  EXPECT_EQ(PageColour, Client()->DrawingColor);
  Command(CM_DRAW_FREEHAND);
  EXPECT_EQ(PageColour, SwatchOnScreen());

  // A colour set for good is shown and kept when the pipette is left.
  Client()->SetDrawingColor(StoredColour);
  Command(CM_DRAW_PIPETTE);
  ::SendMessageA(view, WM_MOUSEMOVE, 0, centre);
  Pump();
  Client()->SetDrawingColor(RGB(0, 0, 255));
  Command(CM_DRAW_LINE);
  EXPECT_EQ(RGB(0, 0, 255), SwatchOnScreen());

  // The colour dialog's OK: the button shows the colour at once.
  {
    TDriver driver([] {
      HWND dialog = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Colour", 15000);
      if (!dialog)
        return;
      ::SetDlgItemTextA(dialog, 201, "40");  // red
      ::SetDlgItemTextA(dialog, 202, "90");  // green
      ::SetDlgItemTextA(dialog, 203, "160"); // blue
      PressDialogButton(dialog, IDOK);
    });
    Command(CM_CHANGE_COLOR);
  }
  Pump();
  EXPECT_EQ(RGB(40, 90, 160), SwatchOnScreen());
  Command(CM_DRAW_ELLIPSE);
  EXPECT_EQ(RGB(40, 90, 160), SwatchOnScreen());
  Client()->SetDrawingColor(StoredColour);
}

// Without a document the drawing tools are disabled: each glyph grayed on
// the button face, the transparent gray of its bitmap left as face.
TEST_F(ToolButtonTest, DisabledButtonsGrayOnlyTheirGlyphs)
{
  Pump();
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  const COLORREF shadow = ::GetSysColor(COLOR_3DSHADOW);
  int checked = 0;
  for (UINT bar : {CM_TOGGLE_DRAWING_BAR, CM_TOGGLE_MAIN_BAR}) {
    TMyDockableControlBar* gadgets = App->GetToolbar(bar);
    TScreenShot shot(gadgets->GetHandle());
    shot.Save(bar == CM_TOGGLE_MAIN_BAR ? "tool_button_main_bar.bmp" : "tool_button_drawing_bar.bmp");
    for (int i = 0; i < gadgets->GadgetCount(); ++i) {
      auto* b = dynamic_cast<QFButtonGadget*>(gadgets->GetGadget(i));
      if (!b || b->GetEnabled())
        continue;
      ++checked;
      const owl::TRect r = b->GetInnerRect();
      int faces = 0, shadows = 0, all = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          const COLORREF c = shot.At(OnScreen(b, x, y));
          faces += c == face;
          shadows += c == shadow;
          ++all;
        }
      // The face shows around the glyph (every glyph leaves its corner
      // transparent); the glyph itself is in the shadow.
      EXPECT_GT(faces, all / 8) << "button " << b->GetId() << " is a gray square";
      EXPECT_GT(shadows, 3) << "button " << b->GetId() << " shows no glyph";
      EXPECT_EQ(face, shot.At(OnScreen(b, r.left, r.top))) << "button " << b->GetId();
    }
  }
  EXPECT_GE(checked, 10);
}

// The page arrows are flat tool buttons with their own pictures: they follow
// the page's enablers and move through the pages.
TEST_F(ToolButtonTest, ThePageArrowsAreFlatButtonsWithTheirPictures)
{
  TVelmoraDocument* doc = Open("Arrows", 2);
  owl::TStatusBar* status = doc->GetStatusBar();
  ASSERT_NE(nullptr, status);
  auto* previous = dynamic_cast<QFButtonGadget*>(status->GadgetWithId(CM_PREVIOUS_PAGE));
  auto* next = dynamic_cast<QFButtonGadget*>(status->GadgetWithId(CM_NEXT_PAGE));
  ASSERT_NE(nullptr, previous);
  ASSERT_NE(nullptr, next);
  EXPECT_LT(status->IndexOf(previous), status->IndexOf(doc->GetPageCounter()));
  EXPECT_GT(status->IndexOf(next), status->IndexOf(doc->GetPageCounter()));
  Pump();
  EXPECT_FALSE(previous->GetEnabled());
  EXPECT_TRUE(next->GetEnabled());
  {
    TScreenShot shot(status->GetHandle());
    shot.Save("tool_button_page_arrows.bmp");
    const owl::TRect r = next->GetBounds();
    EXPECT_EQ(::GetSysColor(COLOR_3DFACE), shot.At(OnScreen(next, r.left, r.top))); // flat
    // The black arrow, pointing right: its base left of its tip.
    const owl::TRect in = next->GetInnerRect();
    int black = 0, leftHalf = 0;
    for (int y = in.top; y < in.bottom; ++y)
      for (int x = in.left; x < in.right; ++x)
        if (shot.At(OnScreen(next, x, y)) == RGB(0, 0, 0)) {
          ++black;
          leftHalf += x < (in.left + in.right) / 2;
        }
    EXPECT_GE(black, 20);
    EXPECT_GT(leftHalf, black / 2);
  }
  const owl::TRect r = next->GetBounds();
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  status->SendMessage(WM_MOUSEMOVE, 0, at);
  status->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  status->SendMessage(WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(doc->GetPages()->GetPageByOrder(1), doc->GetPages()->GetCurrentPage());
  EXPECT_EQ("2 / 2", std::string(doc->GetPageCounter()->GetText()));
  Pump();
  EXPECT_TRUE(previous->GetEnabled());
  EXPECT_FALSE(next->GetEnabled());
}

} // namespace

namespace {

// The commands sent to a window while the hook below is installed.
std::vector<UINT> CommandsSent;
HWND CommandReceiver = nullptr;

LRESULT CALLBACK RecordCommandsSent(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && m->hwnd == CommandReceiver && m->message == WM_COMMAND)
    CommandsSent.push_back(LOWORD(m->wParam));
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The user's double click at the middle of button: the commands its bar
// sent to receiver meanwhile.
std::vector<UINT> CommandsOfADoubleClick(QFButtonGadget* button, HWND receiver, const std::function<void()>& pump)
{
  const owl::TRect r = button->GetBounds();
  CommandsSent.clear();
  CommandReceiver = receiver;
  HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, RecordCommandsSent, nullptr, ::GetCurrentThreadId());
  const bool taken = TakeUserInput(LeftDoubleClickAt(OnScreen(button, (r.left + r.right) / 2, (r.top + r.bottom) / 2)), pump);
  ::UnhookWindowsHookEx(hook);
  EXPECT_TRUE(taken) << "the double click never arrived";
  return CommandsSent;
}

// A double click on a tool button, the user's two quick clicks, is two
// clicks: the status bar's page arrow moves two pages (the second step
// arrives while the first page is being shown), a bar's Undo undoes two
// steps.
TEST_F(ToolButtonTest, ADoubleClickOnAToolButtonIsTwoClicks)
{
  TVelmoraDocument* doc = Open("Double arrows", 3);
  TVelmoraPages* pages = doc->GetPages();
  auto* next = dynamic_cast<QFButtonGadget*>(doc->GetStatusBar()->GadgetWithId(CM_NEXT_PAGE));
  ASSERT_NE(nullptr, next);
  Pump();
  ASSERT_TRUE(next->GetEnabled());
  EXPECT_EQ((std::vector<UINT>{CM_NEXT_PAGE, CM_NEXT_PAGE}),
            CommandsOfADoubleClick(next, doc->GetParentMDIChild()->GetHandle(), [] { Pump(); }));
  EXPECT_EQ(pages->GetPageByOrder(2), pages->GetCurrentPage());
  EXPECT_EQ("3 / 3", std::string(doc->GetPageCounter()->GetText()));

  // Two strokes on the first page, then a double click on the bar's Undo.
  while (pages->GetCurrentPage()->Order > 0)
    Command(CM_PREVIOUS_PAGE);
  TVelmoraPage* page = pages->GetCurrentPage();
  Command(CM_ZOOM_2);
  Command(CM_TOOL_DRAW);
  Command(CM_DRAW_FREEHAND);
  HWND view = pages->GetHandle();
  for (int x : {40, 100}) {
    ::SendMessageA(view, WM_MOUSEMOVE, 0, PageViewPoint(page, x, 40));
    ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, PageViewPoint(page, x, 40));
    ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, PageViewPoint(page, x + 10, 40));
    ::SendMessageA(view, WM_LBUTTONUP, 0, PageViewPoint(page, x + 10, 40));
  }
  Pump();
  ASSERT_TRUE(page->CanUndo());
  TMyDockableControlBar* bar = App->GetToolbar(CM_TOGGLE_DRAWING_BAR);
  ASSERT_NE(nullptr, bar);
  if (!bar->IsWindowVisible())
    Command(CM_TOGGLE_DRAWING_BAR);
  ASSERT_TRUE(bar->IsWindowVisible());
  auto* undo = dynamic_cast<QFButtonGadget*>(bar->GadgetWithId(CM_UNDO));
  ASSERT_NE(nullptr, undo);
  Pump();
  ASSERT_TRUE(undo->GetEnabled());
  EXPECT_EQ((std::vector<UINT>{CM_UNDO, CM_UNDO}),
            CommandsOfADoubleClick(undo, App->GetMainWindow()->GetHandle(), [] { Pump(); }));
  EXPECT_FALSE(page->CanUndo()) << "a step was left";
}

// The second press of a double click is a press: two quick zoom clicks zoom
// two steps, each button, and a second quick stroke of the freehand pen is
// drawn.
TEST_F(ToolButtonTest, TheSecondPressOfADoubleClickActsAsAPress)
{
  TVelmoraDocument* doc = Open("Double", 1);
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  HWND view = page->Pages->GetHandle();
  RECT client;
  ::GetClientRect(view, &client);
  const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
  Command(CM_TOOL_ZOOM);
  const struct {
    UINT Down, DoubleClick, Up, From;
  } zooms[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP, CM_ZOOM_8},
    {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK, WM_RBUTTONUP, CM_ZOOM_1},
  };
  for (const auto& z : zooms) {
    auto click = [&](UINT press) {
      ::SendMessageA(view, press, 0, middle);
      ::SendMessageA(view, z.Up, 0, middle);
      Pump();
    };
    Command(z.From);
    click(z.Down);
    const float oneStep = page->ZoomDivisor;
    click(z.Down);
    const float twoSteps = page->ZoomDivisor;
    ASSERT_NE(oneStep, twoSteps);
    Command(z.From);
    click(z.Down);
    click(z.DoubleClick);
    EXPECT_EQ(twoSteps, page->ZoomDivisor) << "double click of message " << z.Down;
  }

  Command(CM_ZOOM_2);
  Command(CM_TOOL_DRAW);
  Command(CM_DRAW_FREEHAND);
  auto at = [page](int x, int y) { return PageViewPoint(page, x, y); };
  // Two short strokes, the second begun by the double click's second press.
  for (const UINT press : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_LBUTTONDBLCLK)}) {
    const int x = press == WM_LBUTTONDOWN ? 40 : 100;
    ::SendMessageA(view, WM_MOUSEMOVE, 0, at(x, 40));
    ::SendMessageA(view, press, MK_LBUTTON, at(x, 40));
    ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, at(x + 10, 40));
    ::SendMessageA(view, WM_LBUTTONUP, 0, at(x + 10, 40));
  }
  Pump();
  const int stride = DibRowBytes(page->Dib->Width(), 24);
  for (int x : {44, 104}) {
    const BYTE* p = page->Dib->GetBits() + (page->Dib->Height() - 1 - 40) * stride + 3 * x;
    EXPECT_NE(PageColour, RGB(p[2], p[1], p[0])) << "no dot at x " << x;
  }
}

} // namespace
