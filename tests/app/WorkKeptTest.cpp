// What a user made is not lost without a question: closing the program, or
// the session's end, asks each document with pages in no file; an undo is a
// change; scanned, pasted and rearranged pages ask; and the drawing bar's
// tool is the one tool of a document's pages, the pipette acting only where
// the bar shows it. The application object runs in this process, with its
// real frame, bars and client.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "app/TVelmoraApp.h"
#include "base/SettingsStore.h"
#include "document/TMyScroller.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "widgets/QFButtonGadget.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/InProcessApp.h"
#include "tests/support/PageDriver.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

const COLORREF PageColour = RGB(220, 40, 40);
const COLORREF DrawColour = RGB(10, 200, 30);

// Answers the program's questions (boxes captioned "Velmora") one after the
// other with buttons, each gone before the next is looked for; after the
// last, one more is looked for a little while, and answered No. The search
// reads captions, which the main thread answers: Wait pumps meanwhile.
class TQuestions {
public:
  explicit TQuestions(std::vector<int> buttons) : Buttons(std::move(buttons))
  {
    Thread = ::CreateThread(nullptr, 0, &TQuestions::Entry, this, 0, nullptr);
  }
  ~TQuestions() { Wait(); }
  TQuestions(const TQuestions&) = delete;
  TQuestions& operator=(const TQuestions&) = delete;
  // The texts of the questions that came.
  std::vector<std::string> Wait()
  {
    if (Thread) {
      while (::MsgWaitForMultipleObjects(1, &Thread, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        owl::TApplication::Current()->PumpWaitingMessages();
      ::CloseHandle(Thread);
      Thread = nullptr;
    }
    return Texts;
  }

private:
  static DWORD WINAPI Entry(void* self)
  {
    static_cast<TQuestions*>(self)->Run();
    return 0;
  }
  void Run()
  {
    for (std::size_t i = 0; i <= Buttons.size(); ++i) {
      const bool extra = i == Buttons.size();
      HWND box = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Velmora", extra ? 1500 : 15000);
      if (!box)
        return;
      Texts.push_back(MessageBoxText(box));
      PressDialogButton(box, extra ? IDNO : Buttons[i]);
      testing_support::WaitUntil([box] { return !::IsWindow(box) || !::IsWindowVisible(box); }, 10000);
    }
  }
  std::vector<int> Buttons;
  std::vector<std::string> Texts;
  HANDLE Thread = nullptr;
};

// A dialog of this process on the screen that is not the close question:
// the save dialog.
HWND ShownDialogOtherThanTheQuestion()
{
  struct TSearch { DWORD Pid; HWND Found; } search{::GetCurrentProcessId(), nullptr};
  ::EnumWindows([](HWND w, LPARAM p) -> BOOL {
    auto* s = reinterpret_cast<TSearch*>(p);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    char cls[16] = "", caption[64] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    ::GetWindowTextA(w, caption, sizeof caption);
    if (pid == s->Pid && std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(w) &&
        std::strcmp(caption, "Velmora") != 0) {
      s->Found = w;
      return FALSE;
    }
    return TRUE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

class WorkKeptTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    PrepareInProcessStart();
    WriteSettingInt("DocumentWindow", "Pagelist", 1);
    StoreDrawingColour(DrawColour);
    App = StartInProcessAppOnTop();
  }
  static void TearDownTestSuite()
  {
    EndInProcessApp(App);
    ForgetInProcessStart();
  }
  void SetUp() override { Client()->SetDrawingColor(DrawColour); }
  void TearDown() override { CloseEveryDocument(*App); }
  static void Pump() { PumpWithIdle(*App); }
  static HWND Main() { return App->GetMainWindow()->GetHandle(); }
  static TVelmoraClient* Client() { return App->GetClient(); }
  static void Command(UINT id)
  {
    ::SendMessageA(Main(), WM_COMMAND, id, 0);
    Pump();
  }
  static void Command(TVelmoraDocument* doc, UINT id)
  {
    ::SendMessageA(doc->GetHandle(), WM_COMMAND, id, 0);
    Pump();
  }
  static HGLOBAL PageBlock(int height = 120)
  {
    owl::TGlobalHandle block = AllocPackedDib(160, height, 24, 100);
    TDibLock lock(block.Get());
    const int stride = DibRowBytes(160, 24);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 160; ++x) {
        BYTE* px = lock.Get().Bits + y * stride + 3 * x;
        px[0] = GetBValue(PageColour);
        px[1] = GetGValue(PageColour);
        px[2] = GetRValue(PageColour);
      }
    return block.Release();
  }
  // A document of pages as the scan and the clipboard add them (heights
  // 120, 121, ... tell them apart), its window open and in front.
  static TVelmoraDocument* Scanned(const std::string& name, int pages, bool hidden = false)
  {
    auto* doc = new TVelmoraDocument(Client(), App->GetLanguageModule(), name.c_str());
    for (int i = 0; i < pages; ++i)
      doc->AddPage(name.c_str(), PageBlock(120 + i), 100, false);
    if (hidden)
      doc->CopyMode = TCopyMode::Print;
    Client()->OpenDocumentWindow(doc, name.c_str(), hidden);
    Pump();
    if (!hidden)
      Focus(doc);
    return doc;
  }
  // The document's file written as it stands (a name ending in .tif, .bmp).
  static void SaveAsNamed(TVelmoraDocument* doc)
  {
    ASSERT_TRUE(doc->SaveFileRout(false, false, nullptr));
    Pump();
    ASSERT_FALSE(doc->HasUnsavedWork()) << doc->GetDocumentName();
  }
  static void Focus(TVelmoraDocument* doc)
  {
    Client()->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(doc->GetParentMDIChild()->GetHandle()));
    Pump();
    ::SetFocus(doc->GetHandle());
    Pump();
  }
  // Closing the document's window as its close box does; the questions
  // that came, each answered No.
  static std::vector<std::string> Close(TVelmoraDocument* doc)
  {
    HWND child = doc->GetParentMDIChild()->GetHandle();
    TQuestions questions({IDNO});
    ::SendMessageA(child, WM_CLOSE, 0, 0);
    std::vector<std::string> texts = questions.Wait();
    Pump();
    EXPECT_FALSE(::IsWindow(child)) << "the window stayed";
    return texts;
  }
  // The one document window there is.
  static TVelmoraDocument* OnlyDocument()
  {
    HWND w = ::GetWindow(Client()->GetHandle(), GW_CHILD);
    auto* child = w ? dynamic_cast<owl::TFrameWindow*>(owl::TWindow::GetWindowPtr(w)) : nullptr;
    EXPECT_TRUE(w && !::GetWindow(w, GW_HWNDNEXT)) << "not one document window";
    return child ? dynamic_cast<TVelmoraDocument*>(child->GetClientWindow()) : nullptr;
  }
  static std::string SaveQuestion() { return App->GetLanguageModule()->LoadString(IDS_SAVE_CHANGES); }
  static LPARAM At(TVelmoraPage* page, int x, int y) { return PageViewPoint(page, x, y); }
  static void Drag(TVelmoraPage* page, POINT from, POINT to)
  {
    DragOnPage(page, {from, to});
    Pump();
  }
  // A page dragged in the tree onto another, as the tree control reports it.
  static void DragInTree(TVelmoraDocument* doc, TVelmoraPage* dragged, TVelmoraPage* target)
  {
    DragPageInTree(doc, dragged, target->TreeItem);
    Pump();
  }
  static QFButtonGadget* DrawingButton(int drawTool)
  {
    return drawTool == 7 ? Client()->TextToolButton : Client()->DrawingToolButtons[drawTool];
  }
  // The drawing tools whose bar buttons are down.
  static std::vector<int> DrawingButtonsDown()
  {
    std::vector<int> down;
    for (int t : {0, 1, 2, 3, 4, 7})
      if (DrawingButton(t)->GetButtonState() == QFButtonGadget::Down)
        down.push_back(t);
    return down;
  }

  static TVelmoraApp* App;
};

TVelmoraApp* WorkKeptTest::App = nullptr;

TEST_F(WorkKeptTest, ClosingTheProgramAsksEachDocumentWithPagesInNoFile)
{
  const std::string folder = MakeScratchFolder("work_kept_program");
  // Pages in no file: two scans. In a file: one that was saved. And a
  // copy's hidden document, which is printed and goes.
  TVelmoraDocument* first = Scanned("Scan 1", 1);
  TVelmoraDocument* second = Scanned("Scan 2", 2);
  TVelmoraDocument* saved = Scanned(folder + "kept.bmp", 1);
  SaveAsNamed(saved);
  TVelmoraDocument* copy = Scanned("Copy", 1, true);
  ASSERT_FALSE(copy->HasUnsavedWork());

  // The close box (Alt+F4 and File > Exit end in the same close): Cancel
  // keeps the program and every document.
  {
    TQuestions questions({IDCANCEL});
    ::SendMessageA(Main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(std::vector<std::string>{SaveQuestion()}, questions.Wait());
    Pump();
  }
  ASSERT_TRUE(::IsWindow(Main())) << "Cancel closed the program";
  EXPECT_TRUE(first->HasUnsavedWork());
  EXPECT_TRUE(second->HasUnsavedWork());
  // The session's end asks the same; Cancel refuses it.
  {
    TQuestions questions({IDNO, IDCANCEL});
    EXPECT_EQ(FALSE, ::SendMessageA(Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
    EXPECT_EQ(2u, questions.Wait().size());
  }
  // No for each: the program may end, and only the two scans were asked.
  {
    TQuestions questions({IDNO, IDNO});
    EXPECT_EQ(TRUE, ::SendMessageA(Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
    EXPECT_EQ(2u, questions.Wait().size());
  }
  {
    TQuestions questions({IDNO, IDNO});
    EXPECT_TRUE(App->CanClose());
    EXPECT_EQ((std::vector<std::string>{SaveQuestion(), SaveQuestion()}), questions.Wait());
  }
  EXPECT_TRUE(first->HasUnsavedWork()) << "No leaves the pages to the end, it does not save them";
}

TEST_F(WorkKeptTest, YesAtTheProgramsCloseSavesAndASaveThatDidNotHappenKeepsTheProgram)
{
  const std::string folder = MakeScratchFolder("work_kept_yes");
  const std::string file = folder + "page.bmp";
  ::DeleteFileA(file.c_str());
  TVelmoraDocument* doc = Scanned(file, 1);
  // A page of its own file: Yes saves it without a dialog.
  doc->GetPages()->GetPage(0)->OwnFile = true;
  {
    TQuestions questions({IDYES});
    EXPECT_TRUE(App->CanClose());
    EXPECT_EQ(1u, questions.Wait().size());
  }
  EXPECT_TRUE(FileExists(file)) << "Yes did not save";
  EXPECT_FALSE(doc->HasUnsavedWork());

  // A scan has no file yet: Yes opens the save dialog, and its Cancel keeps
  // the program with the page unsaved.
  TVelmoraDocument* scan = Scanned("Scan", 1);
  {
    TQuestions questions({IDYES});
    TDriver cancel([] {
      HWND dialog = nullptr;
      testing_support::WaitUntil([&dialog] {
        dialog = ShownDialogOtherThanTheQuestion();
        return dialog != nullptr;
      }, 20000);
      if (dialog)
        PressDialogButton(dialog, IDCANCEL);
    });
    EXPECT_FALSE(App->CanClose());
    questions.Wait();
  }
  EXPECT_TRUE(scan->HasUnsavedWork());
}

TEST_F(WorkKeptTest, AnUndoAfterASaveIsAChangeToSave)
{
  const std::string file = MakeScratchFolder("work_kept_undo") + "drawn.bmp";
  TVelmoraDocument* doc = Scanned(file, 1);
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  page->OwnFile = true;
  Command(CM_ZOOM_1);
  Command(CM_TOOL_DRAW);
  Command(CM_DRAW_LINE);
  Drag(page, {10, 10}, {100, 60});
  ASSERT_TRUE(page->CanUndo());
  Command(doc, CM_SAVE_FILE);
  ASSERT_FALSE(doc->HasUnsavedWork()) << "the save did not take";
  Command(CM_UNDO);
  ASSERT_FALSE(page->CanUndo()) << "the undo did not run";
  EXPECT_TRUE(page->Changed);
  EXPECT_EQ(std::vector<std::string>{SaveQuestion()}, Close(doc));
}

TEST_F(WorkKeptTest, PagesInNoFileAsTheyStandAskOnClose)
{
  const std::string folder = MakeScratchFolder("work_kept_pages");
  struct TCase {
    const char* Name;
    bool Asks;
    std::function<TVelmoraDocument*()> Make;
  };
  auto written = [&folder](const char* file, int pages) {
    TVelmoraDocument* doc = Scanned(folder + file, pages);
    SaveAsNamed(doc);
    return doc;
  };
  const TCase cases[] = {
    {"scanned", true, [] { return Scanned("Scan", 2); }},
    {"pasted", true,
     [] {
       EXPECT_TRUE(PutBlackDibOnClipboard(2, 2, 3780));
       Command(CM_PASTE);
       return OnlyDocument();
     }},
    {"written", false, [&] { return written("written.tif", 3); }},
    {"read from its file", false,
     [&] {
       TVelmoraDocument* source = written("read.bmp", 1);
       source->GetParentMDIChild()->Destroy(0);
       Pump();
       Client()->LoadFile((folder + "read.bmp").c_str());
       Pump();
       return OnlyDocument();
     }},
    {"reordered", true,
     [&] {
       TVelmoraDocument* doc = written("reordered.tif", 3);
       TVelmoraPages* pages = doc->GetPages();
       DragInTree(doc, pages->GetPageByOrder(2), pages->GetPageByOrder(0));
       EXPECT_EQ(122, pages->GetPageByOrder(0)->Dib->Height()) << "the drag did not move the page";
       return doc;
     }},
    {"dropped where it was", false,
     [&] {
       TVelmoraDocument* doc = written("unmoved.tif", 3);
       TVelmoraPages* pages = doc->GetPages();
       DragInTree(doc, pages->GetPageByOrder(0), pages->GetPageByOrder(1));
       return doc;
     }},
    {"renumbered", true,
     [&] {
       TVelmoraDocument* doc = Scanned(folder + "renumbered.tif", 3);
       TVelmoraPages* pages = doc->GetPages();
       DragInTree(doc, pages->GetPageByOrder(2), pages->GetPageByOrder(0));
       SaveAsNamed(doc);
       Command(doc, CM_RENUMBER_PAGES);
       EXPECT_EQ(0, pages->GetPageByOrder(0)->Number) << "the renumbering did not run";
       return doc;
     }},
    {"a page deleted", true,
     [&] {
       TVelmoraDocument* doc = written("deleted.tif", 3);
       doc->GetTree()->SelectItem(doc->GetPages()->GetPageByOrder(1)->TreeItem);
       Pump();
       Command(doc, CM_DELETE_PAGE);
       EXPECT_EQ(2, doc->GetPages()->GetPageCount());
       return doc;
     }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVelmoraDocument* doc = c.Make();
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(c.Asks, doc->HasUnsavedWork());
    EXPECT_EQ(c.Asks ? std::vector<std::string>{SaveQuestion()} : std::vector<std::string>{}, Close(doc));
  }

  // A copy's hidden document holds scanned pages and is never asked about.
  TVelmoraDocument* copy = Scanned("Copy", 2, true);
  EXPECT_FALSE(copy->HasUnsavedWork());
  TQuestions none({});
  EXPECT_TRUE(copy->CanClose());
  EXPECT_TRUE(none.Wait().empty());
}

TEST_F(WorkKeptTest, ThePipetteTakesAColourOnlyOnThePageTheBarShows)
{
  TVelmoraDocument* a = Scanned("Pipette", 1);
  Command(CM_ZOOM_1);
  Command(CM_DRAW_PIPETTE);
  TVelmoraDocument* b = Scanned("Line", 1);
  Command(CM_ZOOM_1);
  Command(CM_DRAW_LINE);
  // Both windows on the screen side by side.
  ::SendMessageA(Client()->GetHandle(), WM_MDITILE, MDITILE_VERTICAL, 0);
  Pump();
  Focus(b);
  TVelmoraPage* pipette = a->GetPages()->GetCurrentPage();
  ASSERT_NE(nullptr, pipette);
  ASSERT_EQ(0, pipette->GetDrawTool());
  ::UpdateWindow(pipette->Pages->GetHandle());
  Client()->SetDrawingColor(DrawColour);
  // On the way over the pipette's document, whose tool the bar does not show.
  ::SendMessageA(pipette->Pages->GetHandle(), WM_MOUSEMOVE, 0, At(pipette, 5, 5));
  Pump();
  EXPECT_EQ(DrawColour, Client()->DrawingColor) << "a pipette the bar does not show took a colour";
  EXPECT_EQ(std::vector<int>{2}, DrawingButtonsDown());
  // In front, its pipette takes the page's colour as the pointer moves.
  Focus(a);
  ::UpdateWindow(pipette->Pages->GetHandle());
  ::SendMessageA(pipette->Pages->GetHandle(), WM_MOUSEMOVE, 0, At(pipette, 5, 5));
  Pump();
  EXPECT_EQ(PageColour, Client()->DrawingColor);
}

TEST_F(WorkKeptTest, TheDrawButtonGivesEveryPageOfTheDocumentTheBarsTool)
{
  Scanned("Ellipses", 1);
  Command(CM_DRAW_ELLIPSE);
  TVelmoraDocument* doc = Scanned("Pages", 3);
  Command(CM_ZOOM_1);
  Command(CM_TOOL_SELECTION);
  ASSERT_EQ(std::vector<int>{4}, DrawingButtonsDown());
  Command(CM_TOOL_DRAW);
  for (int order = 0; order < 3; ++order)
    EXPECT_EQ(4, doc->GetPages()->GetPageByOrder(order)->GetDrawTool()) << "page " << order;
  // Another page shown: the bar keeps its tool, and the page draws with it.
  TVelmoraPage* third = doc->GetPages()->GetPageByOrder(2);
  doc->GetTree()->SelectItem(third->TreeItem);
  Pump();
  ASSERT_EQ(third, doc->GetPages()->GetCurrentPage());
  EXPECT_EQ(std::vector<int>{4}, DrawingButtonsDown());
  Drag(third, {20, 20}, {120, 80});
  // (40, 50) lies inside the ellipse.
  const int stride = DibRowBytes(third->Dib->Width(), 24);
  const BYTE* p = third->Dib->GetBits() + (third->Dib->Height() - 1 - 50) * stride + 3 * 40;
  EXPECT_NE(PageColour, RGB(p[2], p[1], p[0])) << "no ellipse was drawn";
  EXPECT_EQ(4, third->GetDrawTool());
}

} // namespace
