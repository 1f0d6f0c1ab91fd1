// The MDI client with real document windows under Wine: pasting from the
// real clipboard, the page tree with drag messages, renumbering, deleting,
// the page list, and the question when a changed document closes. Every
// test leaves as many global blocks alive as it found: a page frees its
// image once, when it goes.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <commdlg.h>
#include <dlgs.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "imagefile/TSaveTIFFFile.h"
#include "document/ProgramEnd.h"
#include "document/TInformationDialog.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TCommandEnabler.h"
#include "owl/TGadgetWindow.h"
#include "owl/TMDIFrame.h"
#include "owl/TSplitter.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/InProcessClient.h"
#include "tests/support/MapiSupport.h"
#include "tests/support/PageDriver.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

const char* const PageViewClass = "Orvenwick.Velmora.Child";

// Blocks the test hands to the clipboard leave through the system, so they
// are made past the counter.
HGLOBAL SystemAlloc(SIZE_T bytes)
{
  using TAlloc = HGLOBAL(WINAPI*)(UINT, SIZE_T);
  static auto alloc = reinterpret_cast<TAlloc>(
    reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GlobalAlloc")));
  return alloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
}

struct TDibSpec {
  int Bits;
  int Width;
  int Height;       // negative: top-down rows
  DWORD HeaderSize; // 40, or 124 for a version 5 header
  LONG PelsPerMeter;
};

int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// A packed DIB with a recognisable pattern: byte i of row r is r * 16 + i + 1.
std::vector<BYTE> MakeDib(const TDibSpec& s)
{
  const int colours = s.Bits == 24 ? 0 : (1 << s.Bits);
  const int rows = s.Height < 0 ? -s.Height : s.Height;
  const int stride = Stride(s.Width, s.Bits);
  std::vector<BYTE> dib(s.HeaderSize + colours * 4 + stride * rows, 0);
  BITMAPINFOHEADER h{};
  h.biSize = s.HeaderSize;
  h.biWidth = s.Width;
  h.biHeight = s.Height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(s.Bits);
  h.biCompression = BI_RGB;
  h.biXPelsPerMeter = s.PelsPerMeter;
  h.biYPelsPerMeter = s.PelsPerMeter;
  std::memcpy(dib.data(), &h, sizeof h);
  BYTE* table = dib.data() + s.HeaderSize;
  for (int i = 0; i < colours; ++i) {
    table[4 * i] = static_cast<BYTE>(255 - i);
    table[4 * i + 1] = static_cast<BYTE>(i);
    table[4 * i + 2] = static_cast<BYTE>(i / 2);
  }
  BYTE* bits = table + colours * 4;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < stride; ++i)
      bits[r * stride + i] = static_cast<BYTE>(r * 16 + i + 1);
  return dib;
}

void PutOnClipboard(const std::vector<BYTE>& dib, UINT format = CF_DIB)
{
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  if (!dib.empty()) {
    HGLOBAL h = SystemAlloc(dib.size());
    std::memcpy(::GlobalLock(h), dib.data(), dib.size());
    ::GlobalUnlock(h);
    ::SetClipboardData(format, h);
  }
  ::CloseClipboard();
}

// Answers the next message box of this process from another thread, the way
// a user would press its button; keeps the box's text.
class TBoxAnswer {
public:
  explicit TBoxAnswer(int button) : Button(button), Thread(::GetCurrentThreadId())
  {
    Handle = ::CreateThread(nullptr, 0, &TBoxAnswer::Run, this, 0, nullptr);
  }
  ~TBoxAnswer() { Wait(); }
  // The text of the box that was answered, "" when none came.
  std::string Wait()
  {
    if (Handle) {
      Waited = true;
      ::WaitForSingleObject(Handle, INFINITE);
      ::CloseHandle(Handle);
      Handle = nullptr;
    }
    return Text;
  }
  // For a call that has returned: a box it showed has been answered by now,
  // so the look ends; "" when none came.
  std::string Stop()
  {
    Stopped = true;
    return Wait();
  }
  // Its caption, once Wait has returned.
  const std::string& Caption() const { return BoxCaption; }

private:
  static BOOL CALLBACK Find(HWND w, LPARAM p)
  {
    auto* self = reinterpret_cast<TBoxAnswer*>(p);
    char cls[16] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(w) &&
        ::GetWindowThreadProcessId(w, nullptr) == self->Thread) {
      self->Box = w;
      return FALSE;
    }
    return TRUE;
  }
  static DWORD WINAPI Run(void* p)
  {
    auto* self = static_cast<TBoxAnswer*>(p);
    // However late the box comes while the caller sits in its modal call;
    // once the caller waits, for 15 s more at most; at once after Stop.
    DWORD waitedAt = 0;
    while (!self->Box && !self->Stopped) {
      if (self->Waited && !waitedAt)
        waitedAt = ::GetTickCount();
      if (waitedAt && ::GetTickCount() - waitedAt > 15000)
        break;
      ::Sleep(100);
      ::EnumWindows(Find, reinterpret_cast<LPARAM>(self));
    }
    if (self->Box) {
      self->Text = MessageBoxText(self->Box);
      char caption[128] = "";
      ::GetWindowTextA(self->Box, caption, sizeof caption);
      self->BoxCaption = caption;
      PressDialogButton(self->Box, self->Button);
    }
    return 0;
  }
  int Button;
  DWORD Thread;
  std::atomic<bool> Stopped{false};
  HANDLE Handle = nullptr;
  std::atomic<bool> Waited{false};
  HWND Box = nullptr;
  std::string Text;
  std::string BoxCaption;
};

BOOL CALLBACK CollectPageViews(HWND w, LPARAM p)
{
  char cls[64] = "";
  ::GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, PageViewClass) == 0)
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
  return TRUE;
}

class DocumentWindowTest : public TBlockCountingTest {
protected:
  static void SetUpTestSuite()
  {
    StartInProcessClient("DocumentWindowTest", "Velmora test", TPropertyStruct{})
        .Into(App, Strings, Settings, Client, Frame);
    ASSERT_TRUE(Frame->GetHandle());
  }

  void SetUp() override
  {
    TBlockCountingTest::SetUp();
    WriteSettingInt("DocumentWindow", "Pagelist", 1);
    Settings->AssumeDPI = false;
  }

  void TearDown() override
  {
    CloseAllDocuments();
    PutOnClipboard({});
    TBlockCountingTest::TearDown();
  }

  static void Pump() { App->PumpWaitingMessages(); }

  void CloseAllDocuments()
  {
    for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child;
         child = ::GetWindow(Client->GetHandle(), GW_CHILD)) {
      ::SendMessageA(Client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      Pump();
    }
    Pump();
  }

  static std::vector<HWND> PageViews()
  {
    std::vector<HWND> views;
    ::EnumChildWindows(Client->GetHandle(), CollectPageViews, reinterpret_cast<LPARAM>(&views));
    return views;
  }

  static TVelmoraDocument* DocumentOf(HWND pageView)
  {
    return dynamic_cast<TVelmoraDocument*>(owl::TWindow::GetWindowPtr(::GetParent(::GetParent(pageView))));
  }

  // The one document window there is.
  TVelmoraDocument* OnlyDocument()
  {
    std::vector<HWND> views = PageViews();
    EXPECT_EQ(1u, views.size());
    return views.size() == 1 ? DocumentOf(views[0]) : nullptr;
  }

  void Command(HWND target, UINT id)
  {
    ::SendMessageA(target, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }

  // A document window of n pages of 4 x (3 + page) pixels (8 bits unless
  // told), made the way a scan arrives.
  TVelmoraDocument* MakeDocument(int n, const char* name = "Scan 1", int bits = 8)
  {
    auto* doc = new TVelmoraDocument(Client, Strings, name);
    for (int i = 0; i < n; ++i) {
      owl::TGlobalHandle block = AllocPackedDib(4, 3 + i, bits, 300);
      doc->AddPage(name, block.Release(), 300, false);
    }
    Client->OpenDocumentWindow(doc, name);
    Pump();
    return doc;
  }

  // A document of the one page "Scan", its page view focused so that page
  // commands reach it.
  TVelmoraDocument* OpenFocused(owl::TGlobalHandle block)
  {
    auto* doc = new TVelmoraDocument(Client, Strings, "Scan");
    doc->AddPage("Scan", block.Release(), 300, false);
    // As read from a file: what marks the page changed is the test's.
    doc->GetPages()->MarkSaved();
    Client->OpenDocumentWindow(doc, "Scan");
    Pump();
    ::SetFocus(doc->GetHandle());
    Pump();
    return doc;
  }

  static std::vector<std::string> TreeLabels(TVelmoraDocument* doc)
  {
    std::vector<std::string> labels;
    TVelmoraTreeView* tree = doc->GetTree();
    HTREEITEM root = tree->GetRoot();
    for (HTREEITEM i = tree->GetNextItem(root, TVGN_CHILD); i; i = tree->GetNextItem(i, TVGN_NEXT))
      labels.push_back(tree->GetItemText(i));
    return labels;
  }

  // Heights of the pages by order: the pages are told apart by their height.
  static std::vector<int> HeightsByOrder(TVelmoraDocument* doc)
  {
    std::vector<int> heights;
    for (int o = 0; o < doc->GetPages()->GetPageCount(); ++o) {
      TVelmoraPage* p = doc->GetPages()->GetPageByOrder(o);
      heights.push_back(p ? p->Dib->Height() : -1);
    }
    return heights;
  }

  void DragInTree(TVelmoraDocument* doc, TVelmoraPage* dragged, TVelmoraPage* target)
  {
    DragInTree(doc, dragged, target->TreeItem);
  }
  void DragInTree(TVelmoraDocument* doc, TVelmoraPage* dragged, HTREEITEM target)
  {
    DragPageInTree(doc, dragged, target);
    Pump();
  }

  static owl::TApplication* App;
  static owl::TModule* Strings;
  static TPropertyStruct* Settings;
  static TVelmoraClient* Client;
  static owl::TMDIFrame* Frame;
};

owl::TApplication* DocumentWindowTest::App = nullptr;
owl::TModule* DocumentWindowTest::Strings = nullptr;
TPropertyStruct* DocumentWindowTest::Settings = nullptr;
TVelmoraClient* DocumentWindowTest::Client = nullptr;
owl::TMDIFrame* DocumentWindowTest::Frame = nullptr;

TEST_F(DocumentWindowTest, PastedBitmapBecomesThePageOfANewDocument)
{
  struct { const char* what; TDibSpec spec; int dpi; } const cases[] = {
    {"1 bit", {1, 3, 2, 40, 11811}, 299},
    {"8 bits", {8, 3, 2, 40, 2835}, 72},
    {"24 bits", {24, 3, 2, 40, 3780}, 96},
    {"24 bits, top-down rows", {24, 3, -2, 40, 3780}, 96},
    {"24 bits, version 5 header", {24, 3, 2, 124, 3780}, 96},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t liveBefore = TGlobalBlockCounter::Live();
    const std::vector<BYTE> dib = MakeDib(c.spec);
    PutOnClipboard(dib);
    Command(Client->GetHandle(), CM_PASTE);

    TVelmoraDocument* doc = OnlyDocument();
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(1, doc->GetPages()->GetPageCount());
    TVelmoraPage* page = doc->GetPages()->GetPageByOrder(0);
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(page, doc->GetPages()->GetCurrentPage());
    EXPECT_EQ(c.dpi, page->Dpi);
    const BITMAPINFOHEADER* h = page->Dib->GetInfoHeader();
    EXPECT_EQ(40u, h->biSize);
    EXPECT_EQ(3, h->biWidth);
    EXPECT_EQ(2, h->biHeight);
    EXPECT_EQ(c.spec.Bits, h->biBitCount);
    const int stride = Stride(3, c.spec.Bits);
    EXPECT_EQ(static_cast<DWORD>(2 * stride), h->biSizeImage);
    // The rows arrive bottom-up whatever order the clipboard held them in.
    const int colours = c.spec.Bits == 24 ? 0 : (1 << c.spec.Bits);
    const BYTE* sourceRows = dib.data() + c.spec.HeaderSize + colours * 4;
    for (int r = 0; r < 2; ++r) {
      const int from = c.spec.Height < 0 ? 1 - r : r;
      EXPECT_EQ(0, std::memcmp(page->Dib->GetBits() + r * stride, sourceRows + from * stride, stride)) << "row " << r;
    }
    if (colours) {
      EXPECT_EQ(0, std::memcmp(page->Dib->GetColors(), dib.data() + c.spec.HeaderSize, colours * 4));
    }
    // A pasted page has no file yet: it is shown as string 1050, and keeps it.
    EXPECT_STREQ("", page->FileName);
    EXPECT_EQ(Strings->LoadString(1050), page->GetDisplayName());
    EXPECT_EQ(Strings->LoadString(1050), std::string(page->FileName));
    // The page owns two blocks: its image and, shown at 1/2, the reduced copy.
    EXPECT_EQ(2.0f, page->ZoomDivisor);
    EXPECT_EQ(liveBefore + 2, TGlobalBlockCounter::Live());
    // The clipboard was let go.
    EXPECT_TRUE(::OpenClipboard(nullptr));
    ::CloseClipboard();
    CloseAllDocuments();
    EXPECT_EQ(liveBefore, TGlobalBlockCounter::Live());
  }
}

TEST_F(DocumentWindowTest, DroppedBitmapFilesOpenAsDocuments)
{
  const std::string folder = MakeScratchFolder("dropped");
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    std::vector<BYTE> dib = MakeDib({8, 5, 2 + i, 40, 11811});
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfSize = static_cast<DWORD>(sizeof fh + dib.size());
    fh.bfOffBits = static_cast<DWORD>(sizeof fh + 40 + 256 * 4);
    names.push_back(folder + "\\drop" + std::to_string(i) + ".bmp");
    FILE* f = std::fopen(names.back().c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(dib.data(), dib.size(), 1, f);
    std::fclose(f);
  }
  // The block the shell would hand over: DROPFILES, then the names, each
  // ended by a zero, and a zero to end the list.
  std::string list;
  for (const std::string& n : names) list += n + '\0';
  list += '\0';
  HGLOBAL drop = SystemAlloc(sizeof(DROPFILES) + list.size());
  auto* df = static_cast<DROPFILES*>(::GlobalLock(drop));
  df->pFiles = sizeof(DROPFILES);
  std::memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), list.data(), list.size());
  ::GlobalUnlock(drop);
  ::SendMessageA(Client->GetHandle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  Pump();

  std::vector<int> heights;
  for (HWND view : PageViews()) {
    TVelmoraDocument* doc = DocumentOf(view);
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(1, doc->GetPages()->GetPageCount());
    TVelmoraPage* page = doc->GetPages()->GetPageByOrder(0);
    EXPECT_EQ(5, page->Dib->Width());
    heights.push_back(page->Dib->Height());
  }
  std::sort(heights.begin(), heights.end());
  EXPECT_EQ((std::vector<int>{2, 3}), heights);
}

TEST_F(DocumentWindowTest, TitlesCountDocumentsAndRefusedPastes)
{
  const int start = Client->DocumentCounter;
  PutOnClipboard(MakeDib({24, 3, 2, 40, 3780}));
  Command(Client->GetHandle(), CM_PASTE);
  Command(Client->GetHandle(), CM_PASTE);
  std::vector<std::string> titles;
  for (HWND child = ::GetWindow(Client->GetHandle(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char text[64] = "";
    ::GetWindowTextA(child, text, sizeof text);
    titles.push_back(text);
  }
  EXPECT_EQ(2u, titles.size());
  EXPECT_NE(titles.end(), std::find(titles.begin(), titles.end(), "Document " + std::to_string(start + 1)));
  EXPECT_NE(titles.end(), std::find(titles.begin(), titles.end(), "Document " + std::to_string(start + 3)));
  CloseAllDocuments();

  // A refused depth still uses up a number.
  const int before = Client->DocumentCounter;
  std::vector<BYTE> deep = MakeDib({8, 3, 2, 40, 3780});
  reinterpret_cast<BITMAPINFOHEADER*>(deep.data())->biBitCount = 32;
  PutOnClipboard(deep);
  {
    TBoxAnswer answer(IDOK);
    Command(Client->GetHandle(), CM_PASTE);
    answer.Wait();
  }
  EXPECT_EQ(before + 1, Client->DocumentCounter);
  PutOnClipboard(MakeDib({24, 3, 2, 40, 3780}));
  Command(Client->GetHandle(), CM_PASTE);
  ASSERT_NE(nullptr, OnlyDocument());
  char title[64] = "";
  ::GetWindowTextA(OnlyDocument()->GetParentMDIChild()->GetHandle(), title, sizeof title);
  EXPECT_EQ("Document " + std::to_string(before + 2), std::string(title));
}

TEST_F(DocumentWindowTest, RefusedBitmapsShowTheDepthMessageAndLeaveTheClipboardFree)
{
  std::vector<BYTE> thirtyTwo = MakeDib({8, 3, 2, 40, 3780});
  reinterpret_cast<BITMAPINFOHEADER*>(thirtyTwo.data())->biBitCount = 32;
  std::vector<BYTE> sixteen = MakeDib({8, 3, 2, 40, 3780});
  reinterpret_cast<BITMAPINFOHEADER*>(sixteen.data())->biBitCount = 16;
  std::vector<BYTE> tooTall = MakeDib({24, 3, 2, 40, 3780});
  reinterpret_cast<BITMAPINFOHEADER*>(tooTall.data())->biHeight = 5000; // rows beyond the block
  std::vector<BYTE> compressed = MakeDib({8, 3, 2, 40, 3780});
  reinterpret_cast<BITMAPINFOHEADER*>(compressed.data())->biCompression = BI_RLE8;
  std::vector<BYTE> hugeTable = MakeDib({8, 3, 2, 40, 3780});
  reinterpret_cast<BITMAPINFOHEADER*>(hugeTable.data())->biClrUsed = 0x40000000;
  const std::vector<BYTE>* cases[] = {&thirtyTwo, &sixteen, &tooTall, &compressed, &hugeTable};
  const std::string expected = Strings->LoadString(1031);
  ASSERT_FALSE(expected.empty());
  for (const std::vector<BYTE>* dib : cases) {
    PutOnClipboard(*dib);
    TBoxAnswer answer(IDOK);
    Command(Client->GetHandle(), CM_PASTE);
    EXPECT_EQ(expected, answer.Wait());
    EXPECT_TRUE(PageViews().empty());
    EXPECT_TRUE(::OpenClipboard(nullptr)) << "the paste left the clipboard open";
    ::CloseClipboard();
  }
}

TEST_F(DocumentWindowTest, ResolutionlessBitmapTakesTheAssumedResolutionOrAsks)
{
  PutOnClipboard(MakeDib({24, 3, 2, 40, 0}));
  Settings->AssumeDPI = true;
  Settings->AssumedDPI = 200;
  Command(Client->GetHandle(), CM_PASTE);
  ASSERT_NE(nullptr, OnlyDocument());
  EXPECT_EQ(200, OnlyDocument()->GetPages()->GetPage(0)->Dpi);
  // The resolution the page got is the one its header carries.
  EXPECT_EQ(DpiToPelsPerMeter(200), OnlyDocument()->GetPages()->GetPage(0)->Dib->GetInfoHeader()->biXPelsPerMeter);
  CloseAllDocuments();

  Settings->AssumeDPI = false;
  {
    TBoxAnswer answer(IDNO);
    Command(Client->GetHandle(), CM_PASTE);
    EXPECT_EQ(Strings->LoadString(1010), answer.Wait());
  }
  EXPECT_TRUE(PageViews().empty());
  {
    TBoxAnswer answer(IDYES);
    Command(Client->GetHandle(), CM_PASTE);
    answer.Wait();
  }
  ASSERT_NE(nullptr, OnlyDocument());
  TVelmoraPage* page = OnlyDocument()->GetPages()->GetPage(0);
  EXPECT_EQ(75, page->Dpi);
  // Saved as BMP, the page's file states its resolution and opens without the question.
  const std::string path = MakeScratchFolder("pasted") + "pasted.bmp";
  ASSERT_TRUE(page->SaveFile(path.c_str(), TVelmoraPage::SaveBmp, Strings));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, &bytes));
  ASSERT_GE(bytes.size(), 14u + sizeof(BITMAPINFOHEADER));
  BITMAPINFOHEADER saved;
  std::memcpy(&saved, bytes.data() + 14, sizeof saved);
  EXPECT_EQ(DpiToPelsPerMeter(75), saved.biXPelsPerMeter);
  EXPECT_EQ(DpiToPelsPerMeter(75), saved.biYPelsPerMeter);
}

TEST_F(DocumentWindowTest, NewPageFromClipboardJoinsItsDocumentAndPasteOpensANewOne)
{
  TVelmoraDocument* doc = MakeDocument(1);
  PutOnClipboard(MakeDib({1, 3, 2, 40, 11811}));
  Command(doc->GetHandle(), CM_NEW_PAGE_FROM_CLIPBOARD);
  EXPECT_EQ(2, doc->GetPages()->GetPageCount());
  EXPECT_EQ(1u, PageViews().size());
  EXPECT_EQ((std::vector<std::string>{"Page 1", "Page 2"}), TreeLabels(doc));
  EXPECT_STREQ("1 / 2", doc->GetPageCounter()->GetText());

  // A paste is a document of its own: it never joins another.
  Command(Client->GetHandle(), CM_PASTE);
  EXPECT_EQ(2, doc->GetPages()->GetPageCount());
  EXPECT_EQ(2u, PageViews().size());
  CloseAllDocuments();
  EXPECT_EQ(nullptr, Client->ActivePageView);
}

TEST_F(DocumentWindowTest, DraggingInTheTreeReordersAndRenumberingRelabels)
{
  TVelmoraDocument* doc = MakeDocument(4); // heights 3, 4, 5, 6: A, B, C, D
  TVelmoraPages* pages = doc->GetPages();
  EXPECT_EQ((std::vector<std::string>{"Page 1", "Page 2", "Page 3", "Page 4"}), TreeLabels(doc));
  EXPECT_STREQ("1 / 4", doc->GetPageCounter()->GetText());

  DragInTree(doc, pages->GetPageByOrder(3), pages->GetPageByOrder(1)); // D onto B
  EXPECT_EQ((std::vector<int>{3, 6, 4, 5}), HeightsByOrder(doc));
  EXPECT_EQ((std::vector<std::string>{"Page 1", "Page 4", "Page 2", "Page 3"}), TreeLabels(doc));

  DragInTree(doc, pages->GetPageByOrder(0), pages->GetPageByOrder(2)); // A onto (old) B
  EXPECT_EQ((std::vector<int>{6, 3, 4, 5}), HeightsByOrder(doc));

  // Onto itself or onto the root: nothing moves.
  DragInTree(doc, pages->GetPageByOrder(1), pages->GetPageByOrder(1));
  EXPECT_EQ((std::vector<int>{6, 3, 4, 5}), HeightsByOrder(doc));
  DragInTree(doc, pages->GetPageByOrder(2), doc->GetTree()->GetRoot());
  EXPECT_EQ((std::vector<int>{6, 3, 4, 5}), HeightsByOrder(doc));
  EXPECT_EQ(nullptr, ::GetCapture()) << "the drag let the mouse go";

  Command(doc->GetHandle(), CM_RENUMBER_PAGES);
  EXPECT_EQ((std::vector<std::string>{"Page 1", "Page 2", "Page 3", "Page 4"}), TreeLabels(doc));
  for (int o = 0; o < 4; ++o)
    EXPECT_EQ(o, pages->GetPageByOrder(o)->Number);
}

// The counter, the page arrows and the tree's selection name the page the
// view shows: after the tree is built at the start, after a drag moves the
// page shown, and after a delete.
TEST_F(DocumentWindowTest, CounterArrowsAndTreeSelectionFollowThePageShown)
{
  TVelmoraDocument* doc = MakeDocument(3); // heights 3, 4, 5
  TVelmoraPages* pages = doc->GetPages();
  auto enabled = [doc](UINT id) {
    owl::TCommandEnabler ce(id, doc->GetHandle());
    doc->EvCommandEnable(ce);
    return ce.WasHandled() && ce.IsEnabled();
  };
  EXPECT_EQ(pages->GetPageByOrder(0)->TreeItem, doc->GetTree()->GetSelection());

  TVelmoraPage* third = pages->GetPageByOrder(2);
  // The user's press in the tree gives it the focus.
  ::SetFocus(doc->GetTree()->GetHandle());
  DragInTree(doc, third, pages->GetPageByOrder(0)); // Page 3 above Page 1
  EXPECT_EQ((std::vector<int>{5, 3, 4}), HeightsByOrder(doc));
  EXPECT_EQ(third, pages->GetCurrentPage()) << "the dragged page is shown";
  EXPECT_STREQ("1 / 3", doc->GetPageCounter()->GetText());
  EXPECT_FALSE(enabled(CM_PREVIOUS_PAGE));
  EXPECT_TRUE(enabled(CM_NEXT_PAGE));
  EXPECT_EQ(third->TreeItem, doc->GetTree()->GetSelection());
  EXPECT_EQ(third, pages->GetCurrentPage()) << "the selection set no other page";
  App->IdleAction(0);
  ShowOnTop(Frame->GetHandle());
  ::RedrawWindow(Frame->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  WaitForScreen();
  KeepScreenshot(Frame->GetHandle(), "document_tree_after_drag.bmp");
  ::SetWindowPos(Frame->GetHandle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // Next page goes to the page now second, and the tree follows.
  Command(doc->GetHandle(), CM_NEXT_PAGE);
  EXPECT_EQ(pages->GetPageByOrder(1), pages->GetCurrentPage());
  EXPECT_STREQ("2 / 3", doc->GetPageCounter()->GetText());
  EXPECT_EQ(pages->GetPageByOrder(1)->TreeItem, doc->GetTree()->GetSelection());

  Command(doc->GetHandle(), CM_DELETE_PAGE);
  EXPECT_EQ(2, pages->GetPageCount());
  EXPECT_EQ(pages->GetPage(0), pages->GetCurrentPage());
  EXPECT_EQ(pages->GetPage(0)->TreeItem, doc->GetTree()->GetSelection());
  char counter[16];
  std::snprintf(counter, sizeof counter, "%d / 2", pages->GetPage(0)->Order + 1);
  EXPECT_STREQ(counter, doc->GetPageCounter()->GetText());
}

// A page dragged in the tree whose capture another window takes is let go
// where it was: the release that comes later moves nothing.
TEST_F(DocumentWindowTest, ATreeDragThatLosesTheMouseMovesNothing)
{
  TVelmoraDocument* doc = MakeDocument(3); // heights 3, 4, 5
  TVelmoraPages* pages = doc->GetPages();
  POINT over{};
  testing_support::StartTreeDrag(doc, pages->GetPageByOrder(2), pages->GetPageByOrder(0)->TreeItem, over);
  ASSERT_EQ(doc->GetHandle(), ::GetCapture());

  ::SetCapture(Frame->GetHandle());
  EXPECT_EQ(nullptr, doc->GetTree()->GetNextItem(nullptr, TVGN_DROPHILITE)) << "the drop highlight stays";
  ::ReleaseCapture();
  ::SendMessageA(doc->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
  Pump();
  EXPECT_EQ((std::vector<int>{3, 4, 5}), HeightsByOrder(doc));
  EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(DocumentWindowTest, DeletingAPageClosesTheGapAndKeepsNumbers)
{
  TVelmoraDocument* doc = MakeDocument(3);
  TVelmoraPages* pages = doc->GetPages();
  const std::size_t live = TGlobalBlockCounter::Live();
  doc->GetTree()->SelectItem(pages->GetPageByOrder(1)->TreeItem);
  Pump();
  EXPECT_EQ(pages->GetPageByOrder(1), pages->GetCurrentPage());
  EXPECT_STREQ("2 / 3", doc->GetPageCounter()->GetText());
  Command(doc->GetHandle(), CM_DELETE_PAGE);
  EXPECT_EQ(live - 1, TGlobalBlockCounter::Live()) << "the page's image is freed with it";
  EXPECT_EQ((std::vector<int>{3, 5}), HeightsByOrder(doc));
  EXPECT_EQ(pages->GetPage(0), pages->GetCurrentPage());
  EXPECT_EQ((std::vector<std::string>{"Page 1", "Page 3"}), TreeLabels(doc));
  EXPECT_STREQ("1 / 2", doc->GetPageCounter()->GetText());

  // With the root selected, nothing is deleted.
  doc->GetTree()->SelectItem(doc->GetTree()->GetRoot());
  Command(doc->GetHandle(), CM_DELETE_PAGE);
  EXPECT_EQ(2, pages->GetPageCount());
}

TEST_F(DocumentWindowTest, PageListIsHiddenAndShownAndRemembered)
{
  TVelmoraDocument* doc = MakeDocument(2);
  ASSERT_NE(nullptr, doc->GetTree());
  Command(doc->GetHandle(), CM_PAGE_LIST);
  EXPECT_EQ(nullptr, doc->GetTree());
  EXPECT_EQ(0, ReadSettingInt("DocumentWindow", "Pagelist", -1));
  EXPECT_EQ(1, doc->GetSplitter()->PaneCount());

  TVelmoraDocument* second = MakeDocument(1, "Scan 2");
  EXPECT_EQ(nullptr, second->GetTree());

  Command(doc->GetHandle(), CM_PAGE_LIST);
  ASSERT_NE(nullptr, doc->GetTree());
  EXPECT_EQ(1, ReadSettingInt("DocumentWindow", "Pagelist", -1));
  EXPECT_EQ(doc->GetTree(), doc->GetSplitter()->GetPane(0)) << "the tree is on the left";
  EXPECT_EQ((std::vector<std::string>{"Page 1", "Page 2"}), TreeLabels(doc));
  EXPECT_TRUE(::IsWindowVisible(doc->GetTree()->GetHandle()));
}

TEST_F(DocumentWindowTest, ClosingAChangedDocumentAsks)
{
  // Unchanged (as read from its file): closes at once.
  TVelmoraDocument* doc = MakeDocument(1);
  doc->GetPages()->MarkSaved();
  HWND child = doc->GetParentMDIChild()->GetHandle();
  ::SendMessageA(child, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(::IsWindow(child));

  // Changed, Yes: the save command writes the page's own file (a gray
  // JPEG, no dialog) and the window stays.
  const std::string saved = MakeScratchFolder("close_question") + "closed.jpg";
  doc = MakeDocument(1, saved.c_str());
  child = doc->GetParentMDIChild()->GetHandle();
  TVelmoraPage* page = doc->GetPages()->GetPage(0);
  page->OwnFile = true;
  page->Changed = true;
  {
    TBoxAnswer answer(IDYES);
    ::SendMessageA(child, WM_CLOSE, 0, 0);
    EXPECT_EQ(Strings->LoadString(1110), answer.Wait());
  }
  Pump();
  EXPECT_TRUE(::IsWindow(child));
  std::string jpeg;
  ASSERT_TRUE(ReadWholeFile(saved, &jpeg)) << "Yes did not save";
  ASSERT_GT(jpeg.size(), 3u);
  EXPECT_EQ(std::string("\xFF\xD8\xFF"), jpeg.substr(0, 3)) << "not a JPEG file";
  EXPECT_FALSE(page->Changed) << "what was saved is no longer a change";

  // Changed, Cancel (Esc): the window and the change stay, nothing is saved.
  page->Changed = true;
  ::DeleteFileA(saved.c_str());
  {
    TBoxAnswer answer(IDCANCEL);
    ::SendMessageA(child, WM_CLOSE, 0, 0);
    EXPECT_EQ(Strings->LoadString(1110), answer.Wait());
  }
  Pump();
  EXPECT_TRUE(::IsWindow(child)) << "Cancel dropped the changes";
  EXPECT_TRUE(page->Changed);
  EXPECT_FALSE(FileExists(saved));

  // Changed, No: it closes without saving.
  {
    TBoxAnswer answer(IDNO);
    ::SendMessageA(child, WM_CLOSE, 0, 0);
    answer.Wait();
  }
  Pump();
  EXPECT_FALSE(::IsWindow(child));
  EXPECT_FALSE(FileExists(saved));
}

TEST_F(DocumentWindowTest, EveryChangeOfAPagesPixelsOrResolutionIsAskedAboutOnClose)
{
  auto command = [this](UINT id) {
    return [this, id](TVelmoraDocument* doc, TVelmoraPage*) { Command(doc->GetHandle(), id); };
  };
  struct TCase {
    const char* Name;
    std::function<void(TVelmoraDocument*, TVelmoraPage*)> Change;
  };
  const TCase cases[] = {
    {"rotate 90", command(CM_ROTATE_90)},
    {"rotate 180", command(CM_ROTATE_180)},
    {"rotate 270", command(CM_ROTATE_270)},
    {"flip", command(CM_FLIP_IMAGE)},
    {"mirror", command(CM_MIRROR_IMAGE)},
    {"invert", command(CM_INVERT_IMAGE)},
    {"gray", command(CM_GRAY_IMAGE)},
    {"black and white", command(CM_BW_IMAGE)},
    {"crop",
     [](TVelmoraDocument*, TVelmoraPage* page) {
       page->HasSelection = true;
       page->SelectionRect = owl::TRect(1, 1, 4, 3);
       page->CmCropSelection();
     }},
    {"resolution",
     [](TVelmoraDocument*, TVelmoraPage* page) {
       TInformationDialog::TRecord record;
       page->FillInformation(record);
       TInformationDialog::SetField(record.Resolution, "150");
       page->TakeInformation(record);
     }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    owl::TGlobalHandle block = AllocPackedDib(6, 4, 24, 300);
    {
      TDibLock lock(block.Get());
      for (int i = 0; i < 4 * DibRowBytes(6, 24); ++i)
        lock.Get().Bits[i] = static_cast<BYTE>(i * 13 + 1);
    }
    TVelmoraDocument* doc = OpenFocused(std::move(block));
    TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
    ASSERT_TRUE(page);
    const int width = page->Dib->Width(), bits = page->Dib->BitsPixel(), dpi = page->Dpi;
    const std::vector<BYTE> pixels(page->Dib->GetBits(), page->Dib->GetBits() + 4 * DibRowBytes(6, 24));
    ASSERT_FALSE(page->Changed);
    c.Change(doc, page);
    ASSERT_TRUE(page->Dib->Width() != width || page->Dib->BitsPixel() != bits || page->Dpi != dpi ||
                !std::equal(pixels.begin(), pixels.end(), page->Dib->GetBits()))
      << "the page did not change";
    HWND child = doc->GetParentMDIChild()->GetHandle();
    TBoxAnswer answer(IDNO);
    ::SendMessageA(child, WM_CLOSE, 0, 0);
    EXPECT_EQ(Strings->LoadString(IDS_SAVE_CHANGES), answer.Wait());
    Pump();
    EXPECT_FALSE(::IsWindow(child));
  }
}

TEST_F(DocumentWindowTest, SavingSeveralPagesAsTiffNamesThePagesAndClearsTheirChanges)
{
  const std::string folder = MakeScratchFolder("save_document");
  const std::string name = folder + "doc.tif";
  ::DeleteFileA(name.c_str());
  TVelmoraDocument* doc = MakeDocument(3, name.c_str());
  TVelmoraPages* pages = doc->GetPages();
  for (int i = 0; i < 3; ++i)
    pages->GetPage(i)->Changed = true;
  // Several pages and a TIFF name: saved again without a dialog.
  Command(doc->GetHandle(), CM_SAVE_FILE);
  Pump();
  std::string tiff;
  ASSERT_TRUE(ReadWholeFile(name, &tiff)) << "nothing was saved";
  ASSERT_GT(tiff.size(), 4u);
  EXPECT_TRUE(tiff.substr(0, 4) == std::string("II*\0", 4) || tiff.substr(0, 4) == std::string("MM\0*", 4));
  EXPECT_FALSE(pages->Changed()) << "what was saved is no longer a change";
  EXPECT_STREQ(name.c_str(), doc->GetDocumentName());
  // Each page by its order, beside the document: doc_1.tif, doc_2.tif, doc_3.tif.
  for (int order = 0; order < 3; ++order)
    EXPECT_EQ(folder + "doc_" + std::to_string(order + 1) + ".tif", pages->GetPageByOrder(order)->FileName)
      << "order " << order;
}

// A visible dialog of thread with caption. Reads the caption without a
// message, so it can look while thread is busy or waits for the caller.
HWND VisibleDialogOf(DWORD thread, const char* caption)
{
  struct TSearch {
    DWORD Thread;
    std::wstring Caption;
    HWND Found;
  } search{thread, std::wstring(caption, caption + std::strlen(caption)), nullptr};
  ::EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<TSearch*>(p);
        char cls[16] = "";
        WCHAR text[128] = L"";
        ::GetClassNameA(w, cls, sizeof cls);
        if (std::strcmp(cls, "#32770") != 0 || !::IsWindowVisible(w) ||
            ::GetWindowThreadProcessId(w, nullptr) != s->Thread)
          return TRUE;
        ::InternalGetWindowText(w, text, 128);
        if (s->Caption != text)
          return TRUE;
        s->Found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The file dialog's name box: the edit of its combo box, or the old edit.
HWND FileNameBox(HWND dialog)
{
  HWND box = ::GetDlgItem(dialog, cmb13);
  HWND edit = box ? ::FindWindowExA(box, nullptr, "Edit", nullptr) : ::GetDlgItem(dialog, edt1);
  return edit ? edit : box;
}

// What a driven file dialog showed; Fault says what went wrong with it.
struct TFileDialogDrive {
  bool Found = false;
  std::string Fault;
};

// Drives this thread's file dialog of caption from another thread while run
// sits in it. Once the dialog is ready (its type list filled and, when
// withName, its name box holding the proposed name), answer reads and fills
// it; then button is pressed and the dialog must go. One that stays is
// cancelled and reported, so the test fails rather than hangs.
TFileDialogDrive DriveFileDialog(const char* caption, bool withName, int button,
                                 const std::function<void(HWND)>& answer, const std::function<void()>& run)
{
  TFileDialogDrive drive;
  const DWORD thread = ::GetCurrentThreadId();
  std::atomic<bool> returned{false};
  auto waitFor = [&](DWORD ms, const std::function<bool()>& condition) {
    const DWORD start = ::GetTickCount();
    while (!condition()) {
      if (returned || ::GetTickCount() - start > ms)
        return false;
      ::Sleep(20);
    }
    return true;
  };
  std::thread driver([&] {
    HWND dialog = nullptr;
    // However late the dialog comes, while run has not returned.
    while (!returned && !(dialog = VisibleDialogOf(thread, caption)))
      ::Sleep(50);
    if (!dialog)
      return;
    drive.Found = true;
    const bool ready = waitFor(60000, [&] {
      if (!::IsWindow(dialog) || !::IsWindowEnabled(dialog))
        return false;
      HWND types = ::GetDlgItem(dialog, cmb1);
      if (!types || ::SendMessageA(types, CB_GETCOUNT, 0, 0) <= 0)
        return false;
      return !withName || ::GetWindowTextLengthA(FileNameBox(dialog)) > 0;
    });
    if (!ready) {
      drive.Fault = std::string("the \"") + caption + "\" dialog never became ready";
    } else {
      answer(dialog);
      ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, button)));
      if (waitFor(60000, [&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }))
        return;
      if (!returned)
        drive.Fault = std::string("the \"") + caption + "\" dialog stayed open after its button";
    }
    // Closed here so that run returns and the test reports the fault.
    if (!returned && ::IsWindow(dialog)) {
      ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      if (!waitFor(20000, [&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }))
        ::PostMessageA(dialog, WM_CLOSE, 0, 0);
    }
  });
  run();
  returned = true;
  driver.join();
  return drive;
}

// Answers this process's "Save As" dialog: keeps the proposed name and the
// chosen type, then saves under path with the type of index (0: as shown).
struct TSaveAnswer {
  bool Found = false;
  std::string Proposed;
  int ShownType = -1;
  std::string Fault;
};

TSaveAnswer AnswerSaveDialog(const std::string& path, int index, const std::function<void()>& run)
{
  TSaveAnswer answer;
  TFileDialogDrive drive = DriveFileDialog("Save As", true, IDOK, [&](HWND dialog) {
    HWND edit = FileNameBox(dialog);
    char text[MAX_PATH] = "";
    ::GetWindowTextA(edit, text, sizeof text);
    answer.Proposed = text;
    HWND types = ::GetDlgItem(dialog, cmb1);
    answer.ShownType = static_cast<int>(::SendMessageA(types, CB_GETCURSEL, 0, 0)) + 1;
    if (index > 0) {
      ::SendMessageA(types, CB_SETCURSEL, static_cast<WPARAM>(index - 1), 0);
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
    }
    ::SetWindowTextA(edit, path.c_str());
  }, run);
  answer.Found = drive.Found;
  answer.Fault = drive.Fault;
  EXPECT_EQ("", answer.Fault);
  return answer;
}

TEST_F(DocumentWindowTest, SavingWithTheDialogProposesTheKindsTypeAndWritesTheChosenOne)
{
  const std::string folder = MakeScratchFolder("save_dialog");
  // One gray page without a file: the JPEG type and name are proposed.
  TVelmoraDocument* doc = MakeDocument(1, "Scan 1");
  TSaveAnswer answer = AnswerSaveDialog(folder + "scan1", 0, [&] { Command(doc->GetHandle(), CM_SAVE_FILE); });
  ASSERT_TRUE(answer.Found) << "no save dialog came";
  Pump();
  EXPECT_EQ("Scan 1.jpg", answer.Proposed);
  EXPECT_EQ(1, answer.ShownType);
  std::string data;
  ASSERT_TRUE(ReadWholeFile(folder + "scan1.jpg", &data)) << "the type's extension is added";
  EXPECT_EQ(std::string("\xFF\xD8\xFF"), data.substr(0, 3));
  EXPECT_EQ(folder + "scan1.jpg", doc->GetDocumentName());

  // Several pages, save as with the PDF type: report.pdf, page names unchanged.
  TVelmoraDocument* several = MakeDocument(2, "Scan 2");
  const std::string before = several->GetPages()->GetPageByOrder(1)->FileName;
  answer = AnswerSaveDialog(folder + "report", 2, [&] { Command(several->GetHandle(), CM_SAVE_FILE_AS); });
  ASSERT_TRUE(answer.Found);
  Pump();
  ASSERT_TRUE(ReadWholeFile(folder + "report.pdf", &data)) << "no PDF file";
  EXPECT_EQ("%PDF", data.substr(0, 4));
  EXPECT_EQ(before, several->GetPages()->GetPageByOrder(1)->FileName);
}

TEST_F(DocumentWindowTest, TheMailAttachmentIsNamedAfterTheDocumentsFile)
{
  char base[MAX_PATH];
  struct TCase {
    const char* Name;
    const char* Base;
  };
  for (const TCase& c : {TCase{"C:\\letters\\Letter.JPEG", "Letter"}, TCase{"notes.txt", "notes.txt"},
                         TCase{"C:\\a\\scan.TIFF", "scan"}, TCase{"C:\\a\\page.pcx", "page"}}) {
    TVelmoraDocument* doc = MakeDocument(1, c.Name);
    EXPECT_STREQ(c.Base, doc->GetMailBaseName(base)) << c.Name;
  }
  // An unnamed document takes its window's caption.
  TVelmoraDocument* unnamed = MakeDocument(1, "");
  EXPECT_STREQ("", unnamed->GetDocumentName());
  char caption[MAX_PATH] = "";
  ::GetWindowTextA(unnamed->GetParentMDIChild()->GetHandle(), caption, sizeof caption);
  EXPECT_STREQ(caption, unnamed->GetMailBaseName(base));
}

// The names a user sees of a document: its file, its caption, its pages'
// names and own-file marks.
std::vector<std::string> NamesOf(TVelmoraDocument* doc)
{
  char caption[MAX_PATH] = "";
  ::GetWindowTextA(doc->GetParentMDIChild()->GetHandle(), caption, sizeof caption);
  std::vector<std::string> names{doc->GetDocumentName(), caption};
  for (int order = 0; order < doc->GetPages()->GetPageCount(); ++order) {
    TVelmoraPage* page = doc->GetPages()->GetPageByOrder(order);
    names.push_back(std::string(page->FileName) + (page->OwnFile ? " own" : ""));
  }
  return names;
}

TEST_F(DocumentWindowTest, MailingLeavesTheChangesAndTheNamesAsTheyWere)
{
  mail_tests::TMapiStandIn mapi(true);
  ASSERT_TRUE(mapi.IsInstalled());
  const std::string folder = MakeScratchFolder("mail_keeps");
  for (int count : {1, 2}) {
    const std::string name = folder + (count == 1 ? "page.jpg" : "pages.tif");
    TVelmoraDocument* doc = MakeDocument(count, name.c_str());
    HWND child = doc->GetParentMDIChild()->GetHandle();
    doc->GetPages()->GetPage(0)->OwnFile = count == 1;
    doc->GetPages()->GetPage(0)->Changed = true;
    const std::vector<std::string> before = NamesOf(doc);

    EXPECT_TRUE(doc->MailDocument()) << count;
    EXPECT_EQ(count, mapi.Count("MAPISendMail")) << "nothing was mailed";
    EXPECT_EQ(before, NamesOf(doc)) << count;
    EXPECT_TRUE(doc->GetPages()->Changed()) << "the mailed copy is not the document's file";

    // Closing still asks.
    TBoxAnswer answer(IDNO);
    ::SendMessageA(child, WM_CLOSE, 0, 0);
    EXPECT_EQ(Strings->LoadString(IDS_SAVE_CHANGES), answer.Wait()) << count;
    Pump();
    EXPECT_FALSE(::IsWindow(child));
  }
}

// The system's text for an error code, as a message box shows it.
std::string SystemText(DWORD error)
{
  char text[512] = "";
  ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  return text;
}

// The mail folders left in the temporary folder.
int MailFoldersLeft()
{
  char temp[MAX_PATH] = "";
  ::GetTempPathA(sizeof temp, temp);
  return CountFiles(std::string(temp) + "velmora_mail_*");
}

// A mail that cannot start says why, through the command and through the
// copy job's call; nothing is sent and the document is as it was.
TEST_F(DocumentWindowTest, MailThatCannotStartSaysWhyAndLeavesTheDocumentAsItWas)
{
  mail_tests::TMapiStandIn mapi(true);
  ASSERT_TRUE(mapi.IsInstalled());
  const std::string folder = MakeScratchFolder("mail_fails");
  const int foldersBefore = MailFoldersLeft();
  // The temporary folder as the system gives it, put back whatever happens.
  struct TTempFolder {
    std::string Was = Get();
    static std::string Get()
    {
      char text[MAX_PATH] = "";
      ::GetEnvironmentVariableA("TMP", text, sizeof text);
      return text;
    }
    void Set(const std::string& path) { ::SetEnvironmentVariableA("TMP", path.c_str()); }
    ~TTempFolder() { Set(Was); }
  } temp;
  // A name a document holds, too long for the attachment in its folder.
  const std::string longBase(240, 'n');
  const std::string tooLong = Strings->LoadString(IDS_MAIL_NAME_TOO_LONG);
  char caption[32] = "";
  Strings->LoadString(IDS_MESSAGE_CAPTION, caption, sizeof caption);
  struct TCase {
    const char* Why;
    std::string DocumentName, TempFolder, Caption, Text;
  } const cases[] = {
    {"no temporary folder", folder + "page.jpg", folder + "no such folder\\", "GetLastError",
     SystemText(ERROR_PATH_NOT_FOUND)},
    {"path too long", "C:\\" + longBase + ".jpg", temp.Was, caption, tooLong},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Why);
    TVelmoraDocument* doc = MakeDocument(1, c.DocumentName.c_str());
    doc->GetPages()->GetPage(0)->Changed = true;
    const std::vector<std::string> before = NamesOf(doc);
    temp.Set(c.TempFolder);
    {
      TBoxAnswer answer(IDOK);
      Command(doc->GetHandle(), CM_EMAIL);
      EXPECT_EQ(c.Text, answer.Wait()) << "the command said nothing";
      EXPECT_EQ(c.Caption, answer.Caption());
    }
    {
      TBoxAnswer answer(IDOK);
      EXPECT_FALSE(doc->MailDocument());
      EXPECT_EQ(c.Text, answer.Wait());
    }
    temp.Set(temp.Was);
    EXPECT_EQ(0, mapi.Count("MAPISendMail")) << "something was sent";
    EXPECT_EQ(before, NamesOf(doc));
    EXPECT_TRUE(doc->GetPages()->Changed());
    EXPECT_EQ(foldersBefore, MailFoldersLeft()) << "a mail folder stayed";
  }
}

TEST_F(DocumentWindowTest, APageThatNoLongerSuitsItsFileIsSavedThroughTheDialog)
{
  const std::string folder = MakeScratchFolder("unsuited");
  // A JPEG page turned black and white: the save command asks, with the
  // filters of a black-and-white page, and writes what the user chose.
  const std::string jpg = folder + "photo.jpg";
  ::DeleteFileA(jpg.c_str());
  ::DeleteFileA((folder + "photo.pcx").c_str());
  TVelmoraDocument* doc = MakeDocument(1, jpg.c_str(), 1);
  TVelmoraPage* page = doc->GetPages()->GetPage(0);
  page->OwnFile = true;
  page->Changed = true;
  TSaveAnswer answer = AnswerSaveDialog(folder + "photo", 0, [&] { Command(doc->GetHandle(), CM_SAVE_FILE); });
  ASSERT_TRUE(answer.Found) << "the save command did not ask";
  Pump();
  EXPECT_NE(std::string::npos, answer.Proposed.find("photo.pcx")) << answer.Proposed;
  EXPECT_EQ(1, answer.ShownType) << "PCX, the first type of a black-and-white page";
  std::string data;
  ASSERT_TRUE(ReadWholeFile(folder + "photo.pcx", &data)) << "nothing was saved";
  EXPECT_EQ('\x0A', data[0]) << "not a PCX file";
  EXPECT_FALSE(FileExists(jpg));
  EXPECT_EQ(folder + "photo.pcx", doc->GetDocumentName());
  EXPECT_FALSE(page->Changed);

  // The close question's Yes takes the same road.
  const std::string second = folder + "second.jpg";
  ::DeleteFileA((folder + "second.pcx").c_str());
  doc = MakeDocument(1, second.c_str(), 1);
  HWND child = doc->GetParentMDIChild()->GetHandle();
  doc->GetPages()->GetPage(0)->OwnFile = true;
  doc->GetPages()->GetPage(0)->Changed = true;
  answer = AnswerSaveDialog(folder + "second", 0, [&] {
    TBoxAnswer question(IDYES);
    ::SendMessageA(child, WM_CLOSE, 0, 0);
    EXPECT_EQ(Strings->LoadString(IDS_SAVE_CHANGES), question.Wait());
  });
  ASSERT_TRUE(answer.Found) << "Yes did not ask where to save";
  Pump();
  EXPECT_TRUE(FileExists(folder + "second.pcx"));
  EXPECT_EQ(folder + "second.pcx", doc->GetDocumentName());
}

TEST_F(DocumentWindowTest, ADocumentTakesANewNameOnlyWhenItsFileWasWritten)
{
  // One page of its own file without a type: saved as TIFF without a dialog,
  // into a folder that is not there.
  const std::string name = MakeScratchFolder("unwritten") + "no such folder\\scan";
  TVelmoraDocument* doc = MakeDocument(1, name.c_str());
  doc->GetPages()->GetPage(0)->OwnFile = true;
  doc->GetPages()->GetPage(0)->Changed = true;
  const std::vector<std::string> before = NamesOf(doc);
  std::string box;
  std::thread answer([&] {
    HWND w = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Velmora", 20000);
    box = w ? MessageBoxText(w) : "<no box>";
    if (w)
      PressDialogButton(w, IDOK);
  });
  Command(doc->GetHandle(), CM_SAVE_FILE);
  answer.join();
  Pump();
  EXPECT_EQ("The file " + name + ".tif cannot be written.", box);
  EXPECT_EQ(before, NamesOf(doc)) << "the document took the name of a file that is not there";
  EXPECT_TRUE(doc->GetPages()->Changed());
}

// A visible box of this process that another thread than notThread shows;
// the windows of notThread are not asked for their text.
HWND WorkerBox(DWORD notThread)
{
  struct TSearch {
    DWORD NotThread;
    HWND Found;
  } search{notThread, nullptr};
  ::EnumWindows(
    [](HWND w, LPARAM p) -> BOOL {
      auto* s = reinterpret_cast<TSearch*>(p);
      DWORD process = 0;
      const DWORD thread = ::GetWindowThreadProcessId(w, &process);
      char cls[16] = "";
      ::GetClassNameA(w, cls, sizeof cls);
      if (process != ::GetCurrentProcessId() || thread == s->NotThread || std::strcmp(cls, "#32770") != 0 ||
          !::IsWindowVisible(w))
        return TRUE;
      s->Found = w;
      return FALSE;
    },
    reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

namespace {

// The caption of the dialog that gets Enter when it is set up, and the
// dialog that got it.
const char* KeyedCaption = nullptr;
HWND KeyedDialog = nullptr;

LRESULT CALLBACK PostEnterOnSetUp(int code, WPARAM wParam, LPARAM lParam)
{
  const CWPRETSTRUCT& m = *reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  if (code == HC_ACTION && m.message == WM_INITDIALOG && KeyedCaption && !KeyedDialog) {
    char text[256] = "";
    ::GetWindowTextA(m.hwnd, text, sizeof text);
    if (std::strcmp(text, KeyedCaption) == 0 && ::PostMessageA(m.hwnd, WM_KEYDOWN, VK_RETURN, 0x001C0001))
      KeyedDialog = m.hwnd;
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

TEST_F(DocumentWindowTest, EnterOnARunningSaveNeitherCutsItShortNorLosesTheChange)
{
  // Large colour pages saved again as TIFF without a dialog; Enter comes
  // while the job runs, through the dialog manager, which makes it IDOK.
  const std::string folder = MakeScratchFolder("keyed_save");
  const std::string name = folder + "pages.tif", reference = folder + "reference.tif";
  ::DeleteFileA(name.c_str());
  const int width = 1800, height = 1350, count = 4;
  auto* doc = new TVelmoraDocument(Client, Strings, name.c_str());
  for (int i = 0; i < count; ++i) {
    owl::TGlobalHandle block = AllocPackedDib(width, height, 24, 300);
    {
      TDibLock lock(block.Get());
      for (std::size_t b = 0; b < static_cast<std::size_t>(DibRowBytes(width, 24)) * height; ++b)
        lock.Get().Bits[b] = static_cast<BYTE>(b * 7 + i);
    }
    doc->AddPage(name.c_str(), block.Release(), 300, false);
  }
  Client->OpenDocumentWindow(doc, name.c_str());
  Pump();
  HWND child = doc->GetParentMDIChild()->GetHandle();
  TVelmoraPages* pages = doc->GetPages();
  pages->GetPage(0)->Changed = true; // a stroke
  // The same pages saved by the job itself, undisturbed.
  const std::vector<ImageCharacteristics> records = testing_support::SaveRecordsOf(pages, count, width, height);
  ASSERT_EQ(IDOK, TSaveTIFFFile(nullptr, "Saving the reference", reference.c_str(), count, records,
                                Settings->JPEGCompression, Strings).Execute());

  const std::string caption = Strings->LoadString(IDS_SAVE_TIFF_TITLE);
  // Enter is posted the moment the save dialog is set up, which is when its
  // job starts: looking for the dialog from another thread could miss a
  // job that ends quickly on a loaded machine.
  KeyedCaption = caption.c_str();
  KeyedDialog = nullptr;
  HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROCRET, PostEnterOnSetUp, nullptr, ::GetCurrentThreadId());
  ASSERT_TRUE(hook);
  std::atomic<bool> saveReturned{false}, driverDone{false};
  const DWORD mainThread = ::GetCurrentThreadId();
  std::string box;
  std::thread driver([&] {
    // A job cut short says, from its own thread, that the file cannot be
    // written, while this test's thread may wait for it and answer nothing.
    while (!saveReturned && box.empty()) {
      if (HWND w = WorkerBox(mainThread)) {
        box = MessageBoxText(w);
        PressDialogButton(w, IDOK);
      }
      ::Sleep(50);
    }
    driverDone = true;
  });
  Command(doc->GetHandle(), CM_SAVE_FILE);
  saveReturned = true;
  // The driver reads window texts, which this thread answers.
  while (!driverDone) {
    Pump();
    ::Sleep(10);
  }
  driver.join();
  ::UnhookWindowsHookEx(hook);
  Pump();
  const bool keyed = KeyedDialog != nullptr;
  KeyedCaption = nullptr;
  ASSERT_TRUE(keyed) << "no save dialog came";
  EXPECT_EQ("", box);
  std::string written, expected;
  ASSERT_TRUE(ReadWholeFile(name, &written)) << "the file was never written";
  ASSERT_TRUE(ReadWholeFile(reference, &expected));
  EXPECT_TRUE(written == expected) << "the file is not every page whole";
  EXPECT_FALSE(pages->Changed()) << "what was saved is no longer a change";
  // The file holds the stroke: closing asks nothing.
  ::SendMessageA(child, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(::IsWindow(child));
}

// Answers this process's "Open" dialog from another thread: types name
// (when not empty), presses button, and keeps the dialog's folder shown and
// whether it sat centred on the main window.
struct TOpenAnswer {
  std::string Folder;
  bool Found = false;
  bool Centred = false;
};

TOpenAnswer AnswerOpenDialog(HWND main, const std::string& name, int button, const std::function<void()>& run)
{
  TOpenAnswer answer;
  TFileDialogDrive drive = DriveFileDialog("Open", false, button, [&](HWND dialog) {
    RECT d, m;
    ::GetWindowRect(dialog, &d);
    ::GetWindowRect(main, &m);
    answer.Centred = std::abs((d.left + d.right) / 2 - (m.left + m.right) / 2) <= 2 &&
                     std::abs((d.top + d.bottom) / 2 - (m.top + m.bottom) / 2) <= 2;
    char folder[MAX_PATH] = "";
    ::SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
    answer.Folder = folder;
    if (!name.empty())
      ::SetWindowTextA(FileNameBox(dialog), name.c_str());
  }, run);
  answer.Found = drive.Found;
  EXPECT_EQ("", drive.Fault);
  return answer;
}

TEST_F(DocumentWindowTest, AddingPagesFromAFileRemembersItsFolder)
{
  const std::string folder = MakeScratchFolder("add_pages");
  const std::string bmp = folder + "page1.bmp";
  {
    owl::TGlobalHandle block = AllocPackedDib(5, 3, 24, 200);
    const SIZE_T bytes = ::GlobalSize(block.Get());
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(sizeof file + bytes);
    file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
    FILE* f = std::fopen(bmp.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(&file, sizeof file, 1, f);
    std::fwrite(::GlobalLock(block.Get()), bytes, 1, f);
    ::GlobalUnlock(block.Get());
    std::fclose(f);
  }
  WriteSettingString("General", "LoadDir", "XXX");
  TVelmoraDocument* doc = MakeDocument(1);
  doc->GetPages()->MarkSaved(); // as read from its file
  ASSERT_FALSE(doc->HasUnsavedWork());
  HWND main = Frame->GetHandle();
  TOpenAnswer answer = AnswerOpenDialog(main, bmp, IDOK, [&] { Command(doc->GetHandle(), CM_LOAD_NEW_PAGE); });
  ASSERT_TRUE(answer.Found) << "no open dialog came";
  EXPECT_TRUE(answer.Centred) << "the dialog is centred on the main window";
  Pump();
  EXPECT_EQ(2, doc->GetPages()->GetPageCount()) << "the file's page joined the document";
  EXPECT_TRUE(doc->HasUnsavedWork()) << "the document with another file's page is in no file as it stands";
  EXPECT_STREQ("1 / 2", doc->GetPageCounter()->GetText());
  char stored[MAX_PATH] = "";
  ReadSettingString("General", "LoadDir", "", stored, sizeof stored);
  EXPECT_EQ(folder.substr(0, folder.size() - 1), stored) << "the folder without its trailing backslash";

  // The next dialog opens there; cancelled, it leaves the folder alone.
  WriteSettingString("General", "LoadDir", stored);
  answer = AnswerOpenDialog(main, "", IDCANCEL, [&] { Command(doc->GetHandle(), CM_LOAD_NEW_PAGE); });
  ASSERT_TRUE(answer.Found);
  EXPECT_EQ(std::string(stored) + "\\", answer.Folder.back() == '\\' ? answer.Folder : answer.Folder + "\\");
  ReadSettingString("General", "LoadDir", "", stored, sizeof stored);
  EXPECT_EQ(folder.substr(0, folder.size() - 1), stored);
  EXPECT_EQ(2, doc->GetPages()->GetPageCount());
}

// The frame's window tree asks no document (the client answers for its
// children), so that the program's end asks each one once, through the
// documents' end: only those with pages in no file, Cancel keeping them.
TEST_F(DocumentWindowTest, TheProgramsEndAsksTheChangedDocumentsAndTheFramesCloseNone)
{
  TVelmoraDocument* changed = MakeDocument(1, "Scan 1");
  changed->GetPages()->GetPage(0)->Changed = true;
  TVelmoraDocument* inFile = MakeDocument(1, "Scan 2");
  inFile->GetPages()->MarkSaved(); // as read from its file
  ASSERT_FALSE(inFile->HasUnsavedWork());
  {
    TBoxAnswer none(IDCANCEL);
    EXPECT_TRUE(Frame->CanClose());
    EXPECT_EQ("", none.Stop()) << "the frame's close asked a document";
  }
  {
    TBoxAnswer cancel(IDCANCEL);
    EXPECT_FALSE(EveryDocumentMayEnd(Client));
    EXPECT_EQ(Strings->LoadString(IDS_SAVE_CHANGES), cancel.Wait());
  }
  EXPECT_TRUE(::IsWindow(changed->GetHandle()));
  EXPECT_TRUE(changed->HasUnsavedWork()) << "Cancel keeps the pages as they are";
  {
    TBoxAnswer no(IDNO);
    EXPECT_TRUE(EveryDocumentMayEnd(Client));
    EXPECT_EQ(Strings->LoadString(IDS_SAVE_CHANGES), no.Wait());
  }
  // With the changed page taken as saved, the document in its file is not asked.
  changed->GetPages()->MarkSaved();
  {
    TBoxAnswer none(IDCANCEL);
    EXPECT_TRUE(EveryDocumentMayEnd(Client));
    EXPECT_EQ("", none.Stop()) << "a document in its file was asked";
  }
}

TEST_F(DocumentWindowTest, PageFileNamesAreUniqueInTheFilePartOnly)
{
  TVelmoraDocument* doc = MakeDocument(0, "C:\\scans.d\\a.jpg");
  TVelmoraPages* pages = doc->GetPages();
  auto add = [&](const char* name) {
    owl::TGlobalHandle block = AllocPackedDib(2, 2, 24, 300);
    doc->AddPage(name, block.Release(), 300, true);
    return pages->GetPageByOrder(pages->GetPageCount() - 1);
  };
  // The only page may carry the document's own name.
  EXPECT_STREQ("C:\\scans.d\\a.jpg", add("C:\\scans.d\\a.jpg")->FileName);
  EXPECT_STREQ("C:\\scans.d\\a_2.jpg", add("C:\\scans.d\\a.jpg")->FileName);
  EXPECT_STREQ("C:\\scans.d\\a_3.jpg", add("C:\\scans.d\\a.jpg")->FileName);
  // A dot in a folder is no extension.
  EXPECT_STREQ("", add("C:\\scans.d\\Clipboard 4")->FileName);
  EXPECT_STREQ("", add("Scan 7")->FileName);

  // A name that cannot be a path is refused with a message and not cut.
  const std::string tooLong = "C:\\" + std::string(300, 'x') + ".jpg";
  TVelmoraPage* page = pages->GetPageByOrder(0);
  {
    TBoxAnswer answer(IDOK);
    pages->SetPageFileName(page, tooLong.c_str());
    EXPECT_EQ(Strings->LoadString(1900), answer.Wait());
  }
  EXPECT_STREQ("C:\\scans.d\\a.jpg", page->FileName);
}

TEST_F(DocumentWindowTest, CommandStatesFollowTheCurrentPage)
{
  struct { int bits; bool bw, gray; } const cases[] = {{1, false, false}, {8, true, false}, {24, true, true}};
  for (const auto& c : cases) {
    auto* doc = new TVelmoraDocument(Client, Strings, "Scan");
    owl::TGlobalHandle block = AllocPackedDib(3, 2, c.bits, 300);
    doc->AddPage("Scan", block.Release(), 300, false);
    Client->OpenDocumentWindow(doc, "Scan");
    Pump();
    TVelmoraPages* pages = doc->GetPages();
    EXPECT_EQ(c.bw, pages->GetCommandState(CM_BW_IMAGE)) << c.bits;
    EXPECT_EQ(c.gray, pages->GetCommandState(CM_GRAY_IMAGE)) << c.bits;
    EXPECT_FALSE(pages->GetCommandState(CM_COPY_SELECTION));
    EXPECT_TRUE(pages->GetCommandState(CM_ROTATE_90));
    EXPECT_EQ(300, pages->GetDPI());
    // A new document's first page shows at 1/2.
    EXPECT_EQ(2.0f, pages->GetCurrentPage()->ZoomDivisor);
    pages->DoZoom(16);
    EXPECT_FALSE(pages->GetCommandState(CM_ZOOM_OUT));
    pages->DoZoom(1);
    EXPECT_FALSE(pages->GetCommandState(CM_ZOOM_IN));
    EXPECT_TRUE(pages->GetCommandState(CM_ZOOM_OUT));
    CloseAllDocuments();
  }
  // Without pages: nothing is enabled and the view answers 75 dpi.
  TVelmoraDocument* empty = MakeDocument(0);
  EXPECT_FALSE(empty->GetPages()->GetCommandState(CM_ROTATE_90));
  EXPECT_EQ(75, empty->GetPages()->GetDPI());
  EXPECT_EQ(-1, empty->GetPages()->GetView());
  EXPECT_STREQ("0 / 0", empty->GetPageCounter()->GetText());
}

TEST_F(DocumentWindowTest, PageCommandsReachTheCurrentPageAndUndoGoesThroughTheClient)
{
  TVelmoraDocument* doc = OpenFocused(AllocPackedDib(6, 4, 24, 300));
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  ASSERT_TRUE(page);

  owl::TCommandEnabler gray(CM_GRAY_IMAGE);
  doc->EvCommandEnable(gray);
  EXPECT_TRUE(gray.IsEnabled());
  page->HasSelection = true;
  Command(doc->GetHandle(), CM_ROTATE_90);
  EXPECT_EQ(4, page->Dib->Width());
  EXPECT_EQ(6, page->Dib->Height());
  EXPECT_FALSE(page->HasSelection);

  page->AddToUndoQueue(owl::TRect(0, 0, 2, 2));
  owl::TCommandEnabler undo(CM_UNDO);
  Client->EvCommandEnable(undo);
  EXPECT_TRUE(undo.IsEnabled());
  Command(Client->GetHandle(), CM_UNDO);
  owl::TCommandEnabler undone(CM_UNDO);
  Client->EvCommandEnable(undone);
  EXPECT_FALSE(undone.IsEnabled());

  Command(doc->GetHandle(), CM_GRAY_IMAGE);
  EXPECT_EQ(8, page->Dib->BitsPixel());
  owl::TCommandEnabler grayAgain(CM_GRAY_IMAGE);
  doc->EvCommandEnable(grayAgain);
  EXPECT_FALSE(grayAgain.IsEnabled());
  Command(doc->GetHandle(), CM_FORCE_PAGE);
  EXPECT_TRUE(page->HasSelection);
  EXPECT_EQ(0, page->SelectionRect.left);
  EXPECT_LE(page->SelectionRect.right, 4);

  // Every page command can be found in the main menu and the page tree's menu.
  owl::TMenuHandle main(Strings->LoadMenu(IDM_MAIN));
  owl::TMenuHandle tree(Strings->LoadMenu(IDM_PAGE_TREE_POPUP));
  for (UINT id : {CM_UNDO, CM_ROTATE_90, CM_ROTATE_180, CM_ROTATE_270, CM_FLIP_IMAGE, CM_MIRROR_IMAGE,
                  CM_INVERT_IMAGE, CM_GRAY_IMAGE, CM_BW_IMAGE, CM_FORCE_PAGE, CM_PICTURE_INFORMATION}) {
    EXPECT_NE(static_cast<UINT>(-1), ::GetMenuState(main.Get(), id, MF_BYCOMMAND)) << id;
    if (id != CM_UNDO) {
      EXPECT_NE(static_cast<UINT>(-1), ::GetMenuState(tree.Get(), id, MF_BYCOMMAND)) << id;
    }
  }
}

TEST_F(DocumentWindowTest, PageViewPaintsThePageImage)
{
  // A 24-bit page of one colour, shown at full size.
  owl::TGlobalHandle block = AllocPackedDib(40, 30, 24, 96);
  {
    TDibLock lock(block.Get());
    BYTE* bits = lock.Get().Bits;
    for (int i = 0; i < DibRowBytes(40, 24) * 30; i += 3) {
      bits[i] = 0x20;     // blue
      bits[i + 1] = 0x80; // green
      bits[i + 2] = 0xE0; // red
    }
  }
  auto* doc = new TVelmoraDocument(Client, Strings, "Scan");
  doc->AddPage("Scan", block.Release(), 96, false);
  Client->OpenDocumentWindow(doc, "Scan");
  Pump();
  HWND view = doc->GetPages()->GetHandle();
  TVelmoraPage* page = doc->GetPages()->GetCurrentPage();
  ASSERT_NE(nullptr, page);
  ::RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  HDC dc = ::GetDC(view);
  const COLORREF inside = ::GetPixel(dc, page->OriginX + 5, page->OriginY + 5);
  const COLORREF outside = ::GetPixel(dc, 1, 1);
  ::ReleaseDC(view, dc);
  EXPECT_EQ(RGB(0xE0, 0x80, 0x20), inside);
  if (page->OriginX > 1 && page->OriginY > 1) {
    EXPECT_EQ(::GetSysColor(COLOR_APPWORKSPACE), outside);
  }
}

TEST_F(DocumentWindowTest, SelectingInTheTreeSetsTheCurrentPageAndTheCaption)
{
  TVelmoraDocument* doc = MakeDocument(0, "C:\\scans.d\\letter.tif");
  for (const char* name : {"C:\\scans.d\\one.jpg", "C:\\scans.d\\two.jpg"}) {
    owl::TGlobalHandle block = AllocPackedDib(2, 2, 24, 300);
    doc->AddPage(name, block.Release(), 300, true);
  }
  TVelmoraTreeView* tree = doc->GetTree();
  EXPECT_EQ("letter.tif", tree->GetItemText(tree->GetRoot()));
  HWND child = doc->GetParentMDIChild()->GetHandle();
  char caption[64] = "";
  tree->SelectItem(doc->GetPages()->GetPageByOrder(1)->TreeItem);
  Pump();
  EXPECT_EQ(doc->GetPages()->GetPageByOrder(1), doc->GetPages()->GetCurrentPage());
  ::GetWindowTextA(child, caption, sizeof caption);
  EXPECT_STREQ("two.jpg", caption);
  EXPECT_STREQ("2 / 2", doc->GetPageCounter()->GetText());
  tree->SelectItem(tree->GetRoot());
  Pump();
  ::GetWindowTextA(child, caption, sizeof caption);
  EXPECT_STREQ("letter.tif", caption);

  // A document without a name shows string 1063 at the root.
  TVelmoraDocument* unnamed = MakeDocument(1, "");
  EXPECT_EQ(Strings->LoadString(1063), unnamed->GetTree()->GetItemText(unnamed->GetTree()->GetRoot()));
}

TEST_F(DocumentWindowTest, FocusMakesThePageViewActiveAndToolCommandsReachIt)
{
  TVelmoraDocument* doc = MakeDocument(2);
  ::SetFocus(doc->GetHandle());
  Pump();
  EXPECT_EQ(doc->GetPages(), Client->ActivePageView);
  owl::TCommandEnabler line(CM_DRAW_LINE);
  Client->EvCommandEnable(line);
  EXPECT_TRUE(line.IsEnabled());

  Command(Client->GetHandle(), CM_TOOL_ZOOM);
  EXPECT_EQ(0, doc->GetPages()->GetTool());
  Command(Client->GetHandle(), CM_DRAW_LINE);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(9, doc->GetPages()->GetPage(i)->Tool) << "every page takes the tool";
    EXPECT_EQ(2, doc->GetPages()->GetPage(i)->DrawTool);
  }
  Command(Client->GetHandle(), CM_DRAW_TEXT);
  EXPECT_EQ(7, doc->GetPages()->GetCurrentPage()->DrawTool);
}

TEST_F(DocumentWindowTest, PasteIsEnabledOnlyWithABitmapOnTheClipboard)
{
  owl::TCommandEnabler without(CM_PASTE);
  Client->EvCommandEnable(without);
  EXPECT_FALSE(without.IsEnabled());
  PutOnClipboard(MakeDib({24, 3, 2, 40, 3780}));
  owl::TCommandEnabler with(CM_PASTE);
  Client->EvCommandEnable(with);
  EXPECT_TRUE(with.IsEnabled());
}

TEST_F(DocumentWindowTest, OnlyTheFirstNewWindowFollowsClientMaximized)
{
  WriteSettingInt("WindowSettings", "ClientMaximized", 1);
  Client->FirstMaximizePending = true;
  TVelmoraDocument* first = MakeDocument(1);
  EXPECT_TRUE(::IsZoomed(first->GetParentMDIChild()->GetHandle()));
  // While the active window is maximized, new ones are too.
  TVelmoraDocument* second = MakeDocument(1);
  EXPECT_TRUE(::IsZoomed(second->GetParentMDIChild()->GetHandle()));
  CloseAllDocuments();
  TVelmoraDocument* later = MakeDocument(1);
  EXPECT_FALSE(::IsZoomed(later->GetParentMDIChild()->GetHandle()));
  WriteSettingInt("WindowSettings", "ClientMaximized", 0);
}

TEST_F(DocumentWindowTest, StatusBarLiesAlongTheBottomAndTheSplitterBarMoves)
{
  TVelmoraDocument* doc = MakeDocument(1);
  auto placed = [&](HWND w) {
    RECT r;
    ::GetWindowRect(w, &r);
    ::MapWindowPoints(nullptr, doc->GetHandle(), reinterpret_cast<POINT*>(&r), 2);
    return owl::TRect(r);
  };
  const owl::TRect client = doc->GetClientRect();
  const owl::TRect bar = placed(doc->GetStatusBar()->GetHandle());
  const owl::TRect split = placed(doc->GetSplitter()->GetHandle());
  EXPECT_EQ(owl::TRect(0, client.bottom - bar.Height(), client.right, client.bottom), bar);
  EXPECT_GT(bar.Height(), 0);
  EXPECT_EQ(owl::TRect(0, 0, client.right, bar.top), split);

  // The tree takes a fifth on the left; the user drags the bar, but not past the cushion.
  owl::TPaneSplitter* splitter = doc->GetSplitter();
  const int width = splitter->GetClientRect().Width();
  EXPECT_NEAR(width / 5, splitter->GetSplitPosition(), 2);
  const int at = splitter->GetSplitPosition() + 1;
  ::SendMessageA(splitter->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at, 10));
  ::SendMessageA(splitter->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at + 50, 10));
  EXPECT_NEAR(at + 50 - 2, splitter->GetSplitPosition(), 2);
  EXPECT_EQ(splitter->GetSplitPosition(), placed(doc->GetTree()->GetHandle()).right - split.left);
  ::SendMessageA(splitter->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 10));
  EXPECT_EQ(20, splitter->GetSplitPosition());
  ::SendMessageA(splitter->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 10));
  EXPECT_EQ(nullptr, ::GetCapture());
}

// Reads the items of the next popup menu of this thread, then closes it.
class TPopupReader {
public:
  TPopupReader() : Thread(::GetCurrentThreadId())
  {
    Handle = ::CreateThread(nullptr, 0, &TPopupReader::Run, this, 0, nullptr);
  }
  std::vector<UINT> Wait()
  {
    ::WaitForSingleObject(Handle, 20000);
    ::CloseHandle(Handle);
    return Items;
  }
  const std::vector<UINT>& Entries() const { return Items; }
  // Whether the item of the command was grayed while the menu was open.
  bool Grayed(UINT id) const
  {
    for (std::size_t i = 0; i < Items.size(); ++i)
      if (Items[i] == id)
        return (States[i] & MF_GRAYED) != 0;
    ADD_FAILURE() << id << " is not in the menu";
    return false;
  }

private:
  static BOOL CALLBACK Find(HWND w, LPARAM p)
  {
    auto* self = reinterpret_cast<TPopupReader*>(p);
    char cls[16] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32768") == 0 && ::IsWindowVisible(w) &&
        ::GetWindowThreadProcessId(w, nullptr) == self->Thread) {
      self->Popup = w;
      return FALSE;
    }
    return TRUE;
  }
  static DWORD WINAPI Run(void* p)
  {
    auto* self = static_cast<TPopupReader*>(p);
    for (int i = 0; i < 150 && !self->Popup; ++i) {
      ::Sleep(100);
      ::EnumWindows(Find, reinterpret_cast<LPARAM>(self));
    }
    if (!self->Popup)
      return 0;
    HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(self->Popup, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
      self->Items.push_back(::GetMenuItemID(menu, i));
      self->States.push_back(::GetMenuState(menu, i, MF_BYPOSITION));
    }
    ::PostMessageA(self->Popup, WM_KEYDOWN, VK_ESCAPE, 0);
    return 0;
  }
  DWORD Thread;
  HANDLE Handle = nullptr;
  HWND Popup = nullptr;
  std::vector<UINT> Items;
  std::vector<UINT> States;
};

// The page menu of a right click, as the user sees it on that page.
TPopupReader RightClickPage(TVelmoraDocument* doc, int order)
{
  TVelmoraTreeView* tree = doc->GetTree();
  owl::TRect item;
  EXPECT_TRUE(tree->GetItemRect(doc->GetPages()->GetPageByOrder(order)->TreeItem, item, true));
  POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ::ClientToScreen(tree->GetHandle(), &at);
  ::SetCursorPos(at.x, at.y);
  NMHDR hdr{tree->GetHandle(), 5838, static_cast<UINT>(NM_RCLICK)};
  TPopupReader reader;
  ::SendMessageA(::GetParent(tree->GetHandle()), WM_NOTIFY, 5838, reinterpret_cast<LPARAM>(&hdr));
  reader.Wait();
  return reader;
}

TEST_F(DocumentWindowTest, RightClickSelectsThePageAndOpensThePageMenu)
{
  TVelmoraDocument* doc = MakeDocument(3);
  TVelmoraPage* third = doc->GetPages()->GetPageByOrder(2);
  TPopupReader reader = RightClickPage(doc, 2);
  const std::vector<UINT>& items = reader.Entries();
  Pump();
  EXPECT_EQ(third, doc->GetPages()->GetCurrentPage());
  EXPECT_NE(items.end(), std::find(items.begin(), items.end(), static_cast<UINT>(CM_DELETE_PAGE)));
  EXPECT_NE(items.end(), std::find(items.begin(), items.end(), static_cast<UINT>(CM_RENUMBER_PAGES)));
  EXPECT_NE(items.end(), std::find(items.begin(), items.end(), static_cast<UINT>(CM_PAGE_LIST)));
}

TEST_F(DocumentWindowTest, ThePageMenuRefusesToDeleteTheLastPageAndGraysWhatHasNoHandler)
{
  TVelmoraDocument* doc = MakeDocument(1);
  TPopupReader one = RightClickPage(doc, 0);
  Pump();
  EXPECT_TRUE(one.Grayed(CM_DELETE_PAGE)) << "the last page could be deleted";
  EXPECT_FALSE(one.Grayed(CM_RENUMBER_PAGES));
  EXPECT_FALSE(one.Grayed(CM_PAGE_LIST));
  // An entry whose command the document does not handle does nothing: grayed.
  for (UINT id : one.Entries()) {
    if (id != 0 && !doc->HandlesCommand(id)) {
      EXPECT_TRUE(one.Grayed(id)) << id;
    }
  }

  CloseAllDocuments();
  doc = MakeDocument(2);
  TPopupReader two = RightClickPage(doc, 1);
  Pump();
  EXPECT_FALSE(two.Grayed(CM_DELETE_PAGE));
}

} // namespace
