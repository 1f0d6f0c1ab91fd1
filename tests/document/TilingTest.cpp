// Window > Tile and Window > Cascade with several real document windows
// under Wine: the windows all move before any page is painted, each page view
// is then painted once, and the screen shows every document's own page in
// its window.
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "image/PackedDib.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/MdiTiling.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TDocumentClientTest.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

const char* const PageViewClass = "Orvenwick.Velmora.Child";
const int Documents = 6;
const int ManyDocuments = 11;

// A page of one colour, so that a piece of it on the screen says whose it is.
HGLOBAL SolidPage(int width, int height, COLORREF colour)
{
  owl::TGlobalHandle block = AllocPackedDib(width, height, 24, 300);
  TDibParts p = LockDibParts(block.Get());
  const int stride = DibRowBytes(width, 24);
  for (int y = 0; y < height; ++y) {
    BYTE* row = p.Bits + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      row[3 * x] = GetBValue(colour);
      row[3 * x + 1] = GetGValue(colour);
      row[3 * x + 2] = GetRValue(colour);
    }
  }
  ::GlobalUnlock(block.Get());
  return block.Release();
}

COLORREF DocumentColour(int i)
{
  static const COLORREF colours[ManyDocuments] = {
    RGB(200, 30, 30), RGB(30, 160, 40), RGB(40, 60, 210),  RGB(220, 200, 20), RGB(150, 30, 170), RGB(20, 180, 190),
    RGB(240, 130, 20), RGB(90, 50, 20), RGB(250, 150, 200), RGB(120, 200, 120), RGB(60, 60, 60)};
  return colours[i];
}

bool IsPageView(HWND window)
{
  char name[64] = "";
  ::GetClassNameA(window, name, sizeof name);
  return std::string(name) == PageViewClass;
}

// The paints that page views take off the queue, counted apart while the
// tile command runs.
struct TPaintLog {
  bool InCommand = false;
  int DuringCommand = 0;
  std::map<HWND, int> After;
  std::map<HWND, int> FramesDuringCommand;
  std::map<HWND, int> Frames;
};
TPaintLog* Log = nullptr;

LRESULT CALLBACK CountPaints(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && Log && msg->message == WM_PAINT && IsPageView(msg->hwnd)) {
    if (Log->InCommand)
      ++Log->DuringCommand;
    else
      ++Log->After[msg->hwnd];
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Frames (the scroll bars) of page views drawn: while the command runs, and
// in all.
LRESULT CALLBACK CountFrames(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && Log && msg->message == WM_NCPAINT && IsPageView(msg->hwnd)) {
    ++Log->Frames[msg->hwnd];
    if (Log->InCommand)
      ++Log->FramesDuringCommand[msg->hwnd];
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class TilingTest : public TDocumentClientTest<TilingTest> {
protected:
  static void SetUpTestSuite()
  {
    StartClient("TilingTest", "Velmora tiling test");
    ASSERT_TRUE(Frame->GetHandle());
  }

  // Documents of one Letter-sized page each, each of its own colour, in
  // windows cascaded and drawn; their page views.
  static std::vector<HWND> OpenCascaded(int count = Documents)
  {
    std::vector<HWND> views;
    for (int i = 0; i < count; ++i) {
      auto* doc = new TVelmoraDocument(Client, Strings, "Tile");
      doc->AddPage("Tile", SolidPage(1275, 1650, DocumentColour(i)), 150, false);
      Client->OpenDocumentWindow(doc, ("Tile " + std::to_string(i + 1)).c_str());
      Pump();
      views.push_back(PageViewOf(doc->GetHandle()));
    }
    ::SendMessageA(Client->GetHandle(), WM_COMMAND, CM_CASCADE_CHILDREN, 0);
    Pump();
    return views;
  }

  static HWND PageViewOf(HWND window)
  {
    for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (IsPageView(c))
        return c;
      if (HWND inner = PageViewOf(c))
        return inner;
    }
    return nullptr;
  }

  // The document window around a page view.
  static HWND DocumentWindowOf(HWND view)
  {
    HWND window = view;
    while (window && ::GetParent(window) != Client->GetHandle())
      window = ::GetParent(window);
    return window;
  }

  // Sends an arranging command with the paints of the page views counted:
  // inside the command, and those the queue brings after it.
  static void CountedCommand(UINT command, TPaintLog& log)
  {
    Log = &log;
    HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, &CountPaints, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(hook);
    HHOOK frames = ::SetWindowsHookExA(WH_CALLWNDPROC, &CountFrames, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(frames);
    log.InCommand = true;
    ::SendMessageA(Client->GetHandle(), WM_COMMAND, command, 0);
    log.InCommand = false;
    Pump();
    ::UnhookWindowsHookEx(hook);
    ::UnhookWindowsHookEx(frames);
    Log = nullptr;
  }
};

// A window that painted its page, or had its frame and scroll bars drawn,
// while the others were still to move would be drawn again at each later
// move, and the screen would show the half-tiled windows one after another.
TEST_F(TilingTest, EveryWindowMovesBeforeAnyPageIsPaintedAndEachPageViewIsPaintedOnce)
{
  const std::vector<HWND> views = OpenCascaded();
  for (HWND v : views)
    ASSERT_TRUE(v);
  TPaintLog log;
  CountedCommand(CM_TILE_CHILDREN, log);
  EXPECT_EQ(0, log.DuringCommand) << "pages painted while the windows were being tiled";
  for (HWND v : views) {
    EXPECT_EQ(1, log.After[v]) << "paints of a page view after the tiling";
    // Its own move and layout draw it; moving one window at a time would
    // draw the first ones again at every later move (9 times of 6 windows).
    EXPECT_LE(log.FramesDuringCommand[v], 3) << "a page view's frame drawn again as other windows moved";
    // Its scroll bars are drawn once, with its page, when all are in place.
    EXPECT_EQ(1, log.Frames[v]) << "frame draws of a page view for one tiling";
  }
  // Tiled: side by side, none over another.
  std::vector<RECT> placed;
  for (HWND v : views) {
    RECT r;
    ::GetWindowRect(DocumentWindowOf(v), &r);
    for (const RECT& other : placed) {
      RECT both;
      EXPECT_FALSE(::IntersectRect(&both, &r, &other)) << "two document windows overlap";
    }
    placed.push_back(r);
  }
}

// What the screen shows once the tiling is done: in every page view its own
// page and the workspace around it, no piece of another document's page.
TEST_F(TilingTest, TheScreenShowsEachDocumentsOwnPageInItsWindow)
{
  ShowOnTop(Frame->GetHandle());
  Pump();
  const std::vector<HWND> views = OpenCascaded();
  ::SendMessageA(Client->GetHandle(), WM_COMMAND, CM_TILE_CHILDREN, 0);
  Pump();
  ::GdiFlush();
  KeepScreenshot(Frame->GetHandle(), "tiled_documents.bmp");
  for (int i = 0; i < Documents; ++i) {
    RECT r;
    ::GetClientRect(views[i], &r);
    ::MapWindowPoints(views[i], nullptr, reinterpret_cast<POINT*>(&r), 2);
    ASSERT_FALSE(::IsRectEmpty(&r));
    int own = 0, others = 0;
    const COLORREF mine = DocumentColour(i);
    for (const DWORD v : ScreenRectangle(r)) {
      const COLORREF c = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
      if (c == mine)
        ++own;
      for (int j = 0; j < Documents; ++j)
        others += j != i && c == DocumentColour(j) ? 1 : 0;
    }
    EXPECT_GT(own, (r.right - r.left) * (r.bottom - r.top) / 2) << "document " << i + 1 << " does not show its page";
    EXPECT_EQ(0, others) << "document " << i + 1 << " shows pieces of another page";
  }
  ::SetWindowPos(Frame->GetHandle(), HWND_NOTOPMOST, 0, 0, 900, 700, SWP_NOACTIVATE);
}

// Cascaded as the system cascades: the windows in one size, each a caption
// lower and further right than the one below it, the active one on top and
// whole; all of them moved before any is painted, then each painted once.
TEST_F(TilingTest, CascadeMovesEveryWindowBeforeAnyIsPaintedAndStepsThemByACaption)
{
  const std::vector<HWND> views = OpenCascaded();
  for (HWND v : views)
    ASSERT_TRUE(v);
  // From the tiled windows, so that every window moves and is sized.
  ::SendMessageA(Client->GetHandle(), WM_COMMAND, CM_TILE_CHILDREN, 0);
  Pump();
  TPaintLog log;
  CountedCommand(CM_CASCADE_CHILDREN, log);
  EXPECT_EQ(0, log.DuringCommand) << "pages painted while the windows were being cascaded";
  for (HWND v : views) {
    EXPECT_EQ(1, log.After[v]) << "paints of a page view after the cascade";
    EXPECT_LE(log.FramesDuringCommand[v], 3) << "a page view's frame drawn again as other windows moved";
    EXPECT_EQ(1, log.Frames[v]) << "frame draws of a page view for one cascade";
  }

  const HWND mdi = Client->GetHandle();
  const HWND active = Client->GetActiveMDIChildHandle();
  ASSERT_TRUE(active);
  EXPECT_EQ(active, ::GetWindow(mdi, GW_CHILD)) << "the active window is not on top";
  EXPECT_EQ(active, DocumentWindowOf(views.back())) << "the last document opened is no longer the active one";
  RECT area;
  ::GetClientRect(mdi, &area);
  const int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) - 1;
  const int steps = area.bottom / (3 * step);
  ASSERT_GE(steps, Documents) << "the client is too low for the windows not to start again at the top";
  // Top of the Z order first: the top one furthest down, the bottom one at
  // the top left.
  int i = 0;
  for (HWND w = ::GetWindow(mdi, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT), ++i) {
    RECT r;
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, mdi, reinterpret_cast<POINT*>(&r), 2);
    const int at = step * (Documents - 1 - i);
    EXPECT_EQ(at, r.left) << "window " << i << " from the top";
    EXPECT_EQ(at, r.top) << "window " << i << " from the top";
    EXPECT_EQ(area.right - steps * step, r.right - r.left) << "window " << i << " from the top";
    EXPECT_EQ(area.bottom - steps * step, r.bottom - r.top) << "window " << i << " from the top";
  }
  EXPECT_EQ(Documents, i);
}

// A minimized document stays an icon, lined up along the bottom, and the
// others cascade over the client above the row of icons.
TEST_F(TilingTest, CascadeLeavesAMinimizedWindowAnIconAndKeepsItsRowFree)
{
  const std::vector<HWND> views = OpenCascaded(3);
  const HWND icon = DocumentWindowOf(views[0]);
  ::ShowWindow(icon, SW_MINIMIZE);
  Pump();
  ::SendMessageA(Client->GetHandle(), WM_COMMAND, CM_CASCADE_CHILDREN, 0);
  Pump();
  EXPECT_TRUE(::IsIconic(icon));
  RECT area, iconRect;
  ::GetClientRect(Client->GetHandle(), &area);
  ::GetWindowRect(icon, &iconRect);
  ::MapWindowPoints(nullptr, Client->GetHandle(), reinterpret_cast<POINT*>(&iconRect), 2);
  EXPECT_EQ(area.bottom, iconRect.bottom) << "the icon is not along the bottom";
  const int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) - 1;
  const int iconRows = ::GetSystemMetrics(SM_CYICONSPACING) + ::GetSystemMetrics(SM_CYICON);
  const std::vector<owl::TRect> places = owl::MdiCascadeRects(2, area.right, area.bottom, step, iconRows);
  ASSERT_EQ(2u, places.size());
  for (int i = 0; i < 2; ++i) {
    RECT r;
    ::GetWindowRect(DocumentWindowOf(views[2 - i]), &r);
    ::MapWindowPoints(nullptr, Client->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(places[i].left, r.left) << "window " << i;
    EXPECT_EQ(places[i].top, r.top) << "window " << i;
    EXPECT_EQ(places[i].bottom, r.bottom) << "window " << i;
    EXPECT_LE(r.bottom, iconRect.top) << "a cascaded window covers the icons' row";
  }
}

// A maximized document is restored first and cascaded with the others, on
// top, since it is the active one.
TEST_F(TilingTest, CascadeRestoresAMaximizedWindowFirst)
{
  const std::vector<HWND> views = OpenCascaded(3);
  const HWND active = DocumentWindowOf(views.back());
  ::SendMessageA(Client->GetHandle(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(active), 0);
  Pump();
  ASSERT_TRUE(::IsZoomed(active));
  ::SendMessageA(Client->GetHandle(), WM_COMMAND, CM_CASCADE_CHILDREN, 0);
  Pump();
  EXPECT_FALSE(::IsZoomed(active));
  EXPECT_EQ(active, Client->GetActiveMDIChildHandle());
  RECT area, r;
  ::GetClientRect(Client->GetHandle(), &area);
  ::GetWindowRect(active, &r);
  ::MapWindowPoints(nullptr, Client->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
  const int step = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME) - 1;
  EXPECT_EQ(2 * step, r.left);
  EXPECT_EQ(2 * step, r.top);
  EXPECT_LT(r.right - r.left, area.right) << "the restored window still fills the client";
}

// What the screen shows of eleven cascaded documents: the top one's page
// whole in its view, and of every other window its caption strip.
TEST_F(TilingTest, TheScreenShowsTheTopCascadedDocumentsPageWhole)
{
  ShowOnTop(Frame->GetHandle());
  Pump();
  const std::vector<HWND> views = OpenCascaded(ManyDocuments);
  ::GdiFlush();
  KeepScreenshot(Frame->GetHandle(), "cascaded_documents.bmp");
  RECT r;
  ::GetClientRect(views.back(), &r);
  ::MapWindowPoints(views.back(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  ASSERT_FALSE(::IsRectEmpty(&r));
  int own = 0, others = 0;
  for (const DWORD v : ScreenRectangle(r)) {
    const COLORREF c = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    own += c == DocumentColour(ManyDocuments - 1) ? 1 : 0;
    for (int j = 0; j < ManyDocuments - 1; ++j)
      others += c == DocumentColour(j) ? 1 : 0;
  }
  EXPECT_GT(own, (r.right - r.left) * (r.bottom - r.top) / 2) << "the top document does not show its page";
  EXPECT_EQ(0, others) << "the top document shows pieces of another page";
  ::SetWindowPos(Frame->GetHandle(), HWND_NOTOPMOST, 0, 0, 900, 700, SWP_NOACTIVATE);
}

} // namespace
