// Window > Tile with several real document windows under Wine: the windows
// all move before any page is painted, each page view is then painted once,
// and the screen shows every document's own page in its window.
#include <windows.h>
#include <map>
#include <string>
#include <vector>
#include "image/PackedDib.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "tests/support/InProcessClient.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

const char* const PageViewClass = "Orvenwick.Velmora.Child";
const int Documents = 6;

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
  static const COLORREF colours[Documents] = {RGB(200, 30, 30),  RGB(30, 160, 40),  RGB(40, 60, 210),
                                              RGB(220, 200, 20), RGB(150, 30, 170), RGB(20, 180, 190)};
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

class TilingTest : public TBlockCountingTest {
protected:
  static void SetUpTestSuite()
  {
    StartInProcessClient("TilingTest", "Velmora tiling test", TPropertyStruct{}).Into(App, Strings, Settings, Client,
                                                                                     Frame);
    ASSERT_TRUE(Frame->GetHandle());
  }

  void TearDown() override
  {
    for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child;
         child = ::GetWindow(Client->GetHandle(), GW_CHILD)) {
      ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      Pump();
    }
    Pump();
    TBlockCountingTest::TearDown();
  }

  static void Pump() { App->PumpWaitingMessages(); }

  // Documents of one Letter-sized page each, in windows cascaded and drawn.
  static std::vector<HWND> OpenCascaded()
  {
    std::vector<HWND> views;
    for (int i = 0; i < Documents; ++i) {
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

  static owl::TApplication* App;
  static owl::TModule* Strings;
  static TPropertyStruct* Settings;
  static TVelmoraClient* Client;
  static owl::TMDIFrame* Frame;
};

owl::TApplication* TilingTest::App = nullptr;
owl::TModule* TilingTest::Strings = nullptr;
TPropertyStruct* TilingTest::Settings = nullptr;
TVelmoraClient* TilingTest::Client = nullptr;
owl::TMDIFrame* TilingTest::Frame = nullptr;

// A window that painted its page, or had its frame and scroll bars drawn,
// while the others were still to move would be drawn again at each later
// move, and the screen would show the half-tiled windows one after another.
TEST_F(TilingTest, EveryWindowMovesBeforeAnyPageIsPaintedAndEachPageViewIsPaintedOnce)
{
  const std::vector<HWND> views = OpenCascaded();
  for (HWND v : views)
    ASSERT_TRUE(v);
  TPaintLog log;
  Log = &log;
  HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, &CountPaints, nullptr, ::GetCurrentThreadId());
  ASSERT_TRUE(hook);
  HHOOK frames = ::SetWindowsHookExA(WH_CALLWNDPROC, &CountFrames, nullptr, ::GetCurrentThreadId());
  ASSERT_TRUE(frames);
  log.InCommand = true;
  ::SendMessageA(Client->GetHandle(), WM_COMMAND, CM_TILE_CHILDREN, 0);
  log.InCommand = false;
  Pump();
  ::UnhookWindowsHookEx(hook);
  ::UnhookWindowsHookEx(frames);
  Log = nullptr;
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
    HWND window = v;
    while (::GetParent(window) != Client->GetHandle())
      window = ::GetParent(window);
    ::GetWindowRect(window, &r);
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

} // namespace
