// A document in use stays: an operation on a document (a zoom, a page
// change, an image operation, a question about it) holds it until it
// returns, and what arrives meanwhile through the operation's loop (the
// document's close, another page change, a page deletion) waits for it.
// Run under Wine's heap checking: a read of freed memory fails the test.
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "image/PackedDib.h"
#include "image/TEnhDib.h"
#include "document/ProgramEnd.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "owl/TApplication.h"
#include "owl/THandlerScope.h"
#include "owl/TMDIFrame.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TDocumentClientTest.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// Watches one window's destruction: how deep in our window procedures it
// happens, and what the test wants to know of the document at that moment.
class TDestroyWatch {
public:
  TDestroyWatch(HWND window, std::function<void()> atDestroy)
    : Window(window), AtDestroy(std::move(atDestroy))
  {
    Current = this;
    Hook = ::SetWindowsHookExA(WH_CBT, &TDestroyWatch::Proc, nullptr, ::GetCurrentThreadId());
  }
  ~TDestroyWatch()
  {
    ::UnhookWindowsHookEx(Hook);
    Current = nullptr;
  }
  TDestroyWatch(const TDestroyWatch&) = delete;
  TDestroyWatch& operator=(const TDestroyWatch&) = delete;

  bool Destroyed = false;
  int Depth = 0; // window procedures of ours running at the destruction

private:
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
  {
    TDestroyWatch* self = Current;
    if (self && code == HCBT_DESTROYWND && reinterpret_cast<HWND>(wParam) == self->Window && !self->Destroyed) {
      self->Destroyed = true;
      self->Depth = owl::THandlerScope::Depth();
      if (self->AtDestroy)
        self->AtDestroy();
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline TDestroyWatch* Current = nullptr;
  HWND Window;
  std::function<void()> AtDestroy;
  HHOOK Hook = nullptr;
};

class DocumentInUse : public TDocumentClientTest<DocumentInUse> {
protected:
  static void SetUpTestSuite()
  {
    StartClient("DocumentInUseTest", "Velmora document in use test");
    ASSERT_TRUE(Frame->GetHandle());
  }

  // A document of pages pixels wide and high, as read from a file, with
  // its first page shown.
  TVelmoraDocument* OpenDocument(int pages, int width, int height)
  {
    auto* doc = new TVelmoraDocument(Client, Strings, "In use");
    for (int i = 0; i < pages; ++i)
      doc->AddPage("In use", AllocPackedDib(width + i, height, 24, 300).Release(), 300, false);
    doc->GetPages()->MarkSaved();
    Client->OpenDocumentWindow(doc, "In use");
    Pump();
    return doc;
  }

  static HWND FrameOf(TVelmoraDocument* doc) { return ::GetParent(doc->GetHandle()); }

  // How deep a close from the frame's close box destroys the frame when
  // nothing else runs: a close taken later must not be deeper.
  int PlainCloseDepth()
  {
    TVelmoraDocument* doc = OpenDocument(1, 200, 200);
    TDestroyWatch watch(FrameOf(doc), nullptr);
    ::PostMessageA(FrameOf(doc), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_TRUE(watch.Destroyed);
    return watch.Depth;
  }

  static void ToFrame(UINT id) { ::PostMessageA(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }
};

// An operation under way on the document's first page, asked for as the
// menus and the page view ask; what it has done once it has returned.
struct TOperation {
  const char* Name;
  std::function<void(TVelmoraDocument*)> Start;
  std::function<bool(TVelmoraPage* first, TVelmoraPages* pages)> Done;
  bool Changes = false; // the close then asks, and is answered No
  UINT DialogCaption = 0; // the operation's dialog, ended with Cancel
};

std::vector<TOperation> Operations()
{
  return {
    {"zoom 1:1", [](TVelmoraDocument*) { ::PostMessageA(owl::TApplication::Current()->GetMainWindow()->GetHandle(), WM_COMMAND, CM_ZOOM_1, 0); },
     [](TVelmoraPage* first, TVelmoraPages*) { return first->ZoomDivisor == 1; }},
    {"zoom 1:8", [](TVelmoraDocument*) { ::PostMessageA(owl::TApplication::Current()->GetMainWindow()->GetHandle(), WM_COMMAND, CM_ZOOM_8, 0); },
     [](TVelmoraPage* first, TVelmoraPages*) { return first->ZoomDivisor == 8; }},
    {"next page", [](TVelmoraDocument* doc) { ::PostMessageA(doc->GetHandle(), WM_COMMAND, CM_NEXT_PAGE, 0); },
     [](TVelmoraPage*, TVelmoraPages* pages) { return pages->GetCurrentPage() && pages->GetCurrentPage()->Order == 1; }},
    {"rotate 90", [](TVelmoraDocument*) { ::PostMessageA(owl::TApplication::Current()->GetMainWindow()->GetHandle(), WM_COMMAND, CM_ROTATE_90, 0); },
     [](TVelmoraPage* first, TVelmoraPages*) { return first->Dib && first->Dib->Width() == 300; }, true},
    {"a zoom tool's press", [](TVelmoraDocument* doc) {
       doc->GetPages()->SetTool(ZoomTool);
       ::PostMessageA(doc->GetPages()->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20)); },
     [](TVelmoraPage* first, TVelmoraPages*) { return first->ZoomDivisor == 1; }},
    {"the pen width dialog", [](TVelmoraDocument*) { ::PostMessageA(owl::TApplication::Current()->GetMainWindow()->GetHandle(), WM_COMMAND, CM_CHANGE_PEN_SIZE, 0); },
     [](TVelmoraPage*, TVelmoraPages*) { return true; }, false, IDS_LINE_THICKNESS_CAPTION},
    {"the colour dialog", [](TVelmoraDocument*) { ::PostMessageA(owl::TApplication::Current()->GetMainWindow()->GetHandle(), WM_COMMAND, CM_CHANGE_COLOR, 0); },
     [](TVelmoraPage*, TVelmoraPages*) { return true; }, false, IDS_COLOR_CAPTION},
  };
}

// The document's close from its close box, queued behind the operation:
// the window goes only once the operation has returned, in the outermost
// loop, and nothing reads what it freed.
TEST_F(DocumentInUse, ACloseThatComesUnderAnOperationWaitsForIt)
{
  const int plainDepth = PlainCloseDepth();
  for (const TOperation& op : Operations()) {
    SCOPED_TRACE(op.Name);
    TVelmoraDocument* doc = OpenDocument(2, 2400, 300);
    TVelmoraPages* pages = doc->GetPages();
    TVelmoraPage* first = pages->GetPage(0);
    ASSERT_EQ(pages->GetCurrentPage(), first);
    ASSERT_EQ(first->ZoomDivisor, 2);
    bool doneAtClose = false;
    TDestroyWatch watch(FrameOf(doc), [&] { doneAtClose = op.Done(first, pages); });
    const std::string caption = op.DialogCaption ? Strings->LoadString(op.DialogCaption) : "";
    std::unique_ptr<TBoxAnswer> cancel(op.DialogCaption ? new TBoxAnswer(caption.c_str(), IDCANCEL) : nullptr);
    std::unique_ptr<TBoxAnswer> no(op.Changes ? new TBoxAnswer("Velmora", IDNO) : nullptr);
    op.Start(doc);
    ::PostMessageA(FrameOf(doc), WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    if (cancel)
      cancel->Wait();
    if (no) {
      EXPECT_EQ(no->Wait(), Strings->LoadString(IDS_SAVE_CHANGES));
    }
    EXPECT_TRUE(watch.Destroyed) << "the close never came";
    EXPECT_TRUE(doneAtClose) << "the window went before the operation was done";
    EXPECT_LE(watch.Depth, plainDepth) << "the window went inside the operation's loop";
  }
}

// A second page command that comes while the first is under way (its
// queue pump lets it in) is taken after it: the view and the tree end on
// the same page, and a page deleted is deleted only once the zoom that
// reads it has returned.
TEST_F(DocumentInUse, APageCommandThatComesUnderAnotherIsTakenAfterIt)
{
  struct {
    const char* Name;
    UINT First, Second;
    int Pages, EndPages, EndOrder;
  } rows[] = {
    {"next page twice", CM_NEXT_PAGE, CM_NEXT_PAGE, 3, 3, 2},
    {"zoom 1:1, then delete the page", CM_ZOOM_1, CM_DELETE_PAGE, 2, 1, 0},
    {"next page, then delete the page", CM_NEXT_PAGE, CM_DELETE_PAGE, 3, 2, 0},
    {"zoom 1:8, then next page", CM_ZOOM_8, CM_NEXT_PAGE, 2, 2, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TVelmoraDocument* doc = OpenDocument(row.Pages, 2400, 300);
    TVelmoraPages* pages = doc->GetPages();
    ASSERT_TRUE(doc->GetTree());
    // The tree's selection is the page a deletion takes.
    doc->GetTree()->SelectItem(pages->GetPage(0)->TreeItem);
    Pump();
    // As the status bar's buttons send them: to the document's window.
    ::PostMessageA(doc->GetHandle(), WM_COMMAND, row.First, 0);
    ::PostMessageA(doc->GetHandle(), WM_COMMAND, row.Second, 0);
    Pump();
    ASSERT_EQ(pages->GetPageCount(), row.EndPages);
    TVelmoraPage* current = pages->GetCurrentPage();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->Order, row.EndOrder);
    if (row.Second == CM_NEXT_PAGE) {
      EXPECT_EQ(doc->GetTree()->GetSelection(), current->TreeItem) << "the tree shows another page than the view";
    }
    ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(FrameOf(doc)), 0);
    Pump();
  }
}

// The main window's close messages are counted and dropped: the suite's
// frame stays.
class TMainCloseCatcher {
public:
  explicit TMainCloseCatcher(HWND main) : Main(main)
  {
    Current = this;
    Hook = ::SetWindowsHookExA(WH_GETMESSAGE, &TMainCloseCatcher::Proc, nullptr, ::GetCurrentThreadId());
  }
  ~TMainCloseCatcher()
  {
    ::UnhookWindowsHookEx(Hook);
    Current = nullptr;
  }
  TMainCloseCatcher(const TMainCloseCatcher&) = delete;
  TMainCloseCatcher& operator=(const TMainCloseCatcher&) = delete;
  int Closes = 0;

private:
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam)
  {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (Current && code == HC_ACTION && wParam == PM_REMOVE && msg->hwnd == Current->Main && msg->message == WM_CLOSE) {
      ++Current->Closes;
      msg->message = WM_NULL;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline TMainCloseCatcher* Current = nullptr;
  HWND Main;
  HHOOK Hook = nullptr;
};

// The program's close asks each document (EveryDocumentMayEnd); one that
// comes under a zoom gets "not now" from the document in use, and the
// close comes again once the zoom has returned.
TEST_F(DocumentInUse, TheProgramsCloseUnderAZoomWaitsForIt)
{
  TVelmoraDocument* doc = OpenDocument(1, 2400, 300);
  TMainCloseCatcher catcher(Frame->GetHandle());
  // The program's close as a message of its own, queued behind the zoom.
  static TVelmoraClient* client = nullptr;
  static int answers = 0, mayEnd = 0;
  client = Client;
  answers = mayEnd = 0;
  const HWND asker = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ::SetWindowLongPtrA(asker, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m != WM_APP)
      return ::DefWindowProcA(h, m, w, l);
    ++answers;
    mayEnd += EveryDocumentMayEnd(client) ? 1 : 0;
    return 0;
  }));
  ::PostMessageA(Frame->GetHandle(), WM_COMMAND, CM_ZOOM_1, 0);
  ::PostMessageA(asker, WM_APP, 0, 0);
  Pump();
  ::DestroyWindow(asker);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(mayEnd, 0) << "the program's close went on under the zoom";
  EXPECT_EQ(catcher.Closes, 1) << "the program's close did not come again";
  EXPECT_EQ(doc->GetPages()->GetPage(0)->ZoomDivisor, 1);
}

} // namespace
