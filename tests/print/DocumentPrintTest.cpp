// A document's print and fax commands end to end: real document windows in
// an MDI frame, their pages printed through CUPS onto the PDF printer or the
// fax queue, the PDF read back with poppler: how many sheets, which page on
// which sheet and where on it. Page n (from 1) is a black image n inches wide
// and 1 inch high at 100 dpi, so its printed width tells it apart.
#include <windows.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "document/DocumentPrinting.h"
#include "image/PackedDib.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPages.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/InProcessClient.h"
#include "tests/support/QueueMarker.h"
#include "tests/support/SheetDriver.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using namespace print_testing;

namespace {

constexpr int RasterDpi = 40;

// Answers the questions (message boxes) of this process in turn with No or
// OK, keeping their texts, until none comes for a while.
class TQuestions {
public:
  // atFirst, when given, runs on the answering thread before the first
  // question is answered.
  explicit TQuestions(std::function<void()> atFirst = nullptr) : AtFirst(std::move(atFirst))
  {
    Handle = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~TQuestions() { Wait(); }
  std::vector<std::string> Wait()
  {
    if (Handle) {
      Stop = true;
      // The answering thread may be inside a SendMessage to this thread's
      // windows: keep them answering until it has ended.
      const DWORD start = GetTickCount();
      while (MsgWaitForMultipleObjects(1, &Handle, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
             GetTickCount() - start < 30000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
          TranslateMessage(&msg);
          DispatchMessageA(&msg);
        }
      }
      CloseHandle(Handle);
      Handle = nullptr;
    }
    return Texts;
  }
  std::vector<std::string> Texts;
  std::vector<std::string> Captions;

private:
  static DWORD WINAPI Run(void* p)
  {
    auto* self = static_cast<TQuestions*>(p);
    while (!self->Stop) {
      HWND box = WaitForProcessWindow(GetCurrentProcessId(), "#32770", nullptr, 200);
      if (!box)
        continue;
      char caption[100] = "";
      GetWindowTextA(box, caption, sizeof caption);
      std::string text = MessageBoxText(box);
      // the progress dialog, or a dialog still being made
      if (std::strcmp(caption, "Printing") == 0 || !IsWindowVisible(box) || text.empty()) {
        Sleep(50);
        continue;
      }
      self->Texts.push_back(text);
      self->Captions.push_back(caption);
      if (self->AtFirst && self->Texts.size() == 1)
        self->AtFirst();
      PressDialogButton(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
      for (int i = 0; i < 100 && IsWindow(box); ++i)
        Sleep(20);
    }
    return 0;
  }
  std::function<void()> AtFirst;
  HANDLE Handle = nullptr;
  std::atomic<bool> Stop{false};
};

class DocumentPrinting : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    DeleteRegistryTree(HKEY_CURRENT_USER, std::string(SettingsRootKey) + "PrintPage");
    StartInProcessClient("DocumentPrintTest", "Velmora print test", DefaultPrintSettings())
        .Into(App, Strings, Settings, Client, Frame);
    ASSERT_TRUE(Frame->GetHandle());
  }

  void SetUp() override
  {
    ASSERT_FALSE(Env("CUPS_SERVER").empty()) << "run through CTest: the spooler fixture sets CUPS_SERVER";
    ASSERT_TRUE(Client->Printer) << "the client found no default printer";
    *Settings = DefaultPrintSettings();
    WriteSettingString("PrintPage", "PrintPrinter", "-");
    WriteSettingString("PrintPage", "FaxPrinter", "Velmora_Fax");
    ClearOutput(false);
    ClearOutput(true);
  }

  void TearDown() override
  {
    if (Document && Document->GetParentMDIChild() && Document->GetParentMDIChild()->GetHandle())
      SendMessageA(Client->GetHandle(), WM_MDIDESTROY,
                   reinterpret_cast<WPARAM>(Document->GetParentMDIChild()->GetHandle()), 0);
    Document = nullptr;
    App->PumpWaitingMessages();
  }

  // A document of n pages, page i (from 1) i x 1 inches, all black.
  TVelmoraDocument* MakeDocument(int n)
  {
    Document = new TVelmoraDocument(Client, Strings, "Print test");
    for (int i = 1; i <= n; ++i) {
      owl::TGlobalHandle block = AllocPackedDib(100 * i, 100, 8, 100);
      Document->AddPage("Print test", block.Release(), 100, false);
    }
    Client->OpenDocumentWindow(Document, "Print test");
    App->PumpWaitingMessages();
    return Document;
  }

  void Command(UINT id)
  {
    SendMessageA(Document->GetHandle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    App->PumpWaitingMessages();
  }

  static TPrintedPdf Printed(bool fax = false)
  {
    TPrintedPdf pdf;
    std::string why;
    EXPECT_TRUE(ReadPrintedPdf(&pdf, RasterDpi, &why, fax)) << why;
    return pdf;
  }

  // Width in inches of what is dark on the sheet.
  static double DarkWidth(const TGraySheet& s, const RECT& region)
  {
    RECT b = s.DarkBoxIn(region);
    return double(b.right - b.left) / RasterDpi;
  }

  static owl::TApplication* App;
  static owl::TModule* Strings;
  static TPropertyStruct* Settings;
  static TVelmoraClient* Client;
  static owl::TMDIFrame* Frame;
  TVelmoraDocument* Document = nullptr;
};

owl::TApplication* DocumentPrinting::App = nullptr;
owl::TModule* DocumentPrinting::Strings = nullptr;
TPropertyStruct* DocumentPrinting::Settings = nullptr;
TVelmoraClient* DocumentPrinting::Client = nullptr;
owl::TMDIFrame* DocumentPrinting::Frame = nullptr;

TEST(WindowPrintout, SheetsOneAndFourUp)
{
  TPropertyStruct s = DefaultPrintSettings();
  TWindowPrintout out("t", nullptr, &s, false);
  struct { int pages; bool multi; int sheets; } cases[] = {
    {6, false, 6}, {6, true, 2}, {8, true, 2}, {1, true, 1}, {9, true, 3}, {0, true, 0},
  };
  for (auto& c : cases) {
    s.PrintCopy.MultiPage = c.multi;
    out.PageCount = c.pages;
    int minPage, maxPage, selFrom = -1, selTo = -1;
    out.GetDialogInfo(minPage, maxPage, selFrom, selTo);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, c.sheets) << c.pages << " pages, four-up " << c.multi;
    EXPECT_EQ(selFrom, 0);
    EXPECT_EQ(selTo, 0);
    EXPECT_EQ(out.HasPage(c.sheets), c.sheets > 0);
    EXPECT_FALSE(out.HasPage(c.sheets + 1));
  }
}

TEST_F(DocumentPrinting, EveryPageOnItsSheetTimesTheCopies)
{
  MakeDocument(3);
  Settings->PrintCopy.Copies = 2;
  Document->CopyMode = TCopyMode::Print; // a copy job: the title is the untitled page's text
  Command(CM_PRINT_BUTTON);
  TPrintedPdf pdf = Printed();
  ASSERT_EQ(pdf.Pages, 6);
  EXPECT_EQ(pdf.Title, Strings->LoadString(IDS_UNTITLED_PAGE));
  const DEVMODEA* mode = Client->Printer->GetSetup().GetDevMode();
  ASSERT_TRUE(mode);
  std::vector<int> expected = mode->dmCollate ? std::vector<int>{1, 2, 3, 1, 2, 3} : std::vector<int>{1, 1, 2, 2, 3, 3};
  std::vector<int> widths;
  for (const TGraySheet& s : pdf.Sheets)
    widths.push_back(static_cast<int>(std::lround(DarkWidth(s, RECT{0, 0, s.Width, s.Height}))));
  EXPECT_EQ(widths, expected);
  // left and top: the page starts at the printable area's corner
  RECT b = pdf.Sheets[0].DarkBox();
  EXPECT_LE(b.left, 1);
  EXPECT_LE(b.top, 1);
  EXPECT_NEAR(b.bottom - b.top, RasterDpi, 2);
  EXPECT_STREQ(Client->Printer->GetSetup().GetDeviceName(), "Velmora_PDF");
}

TEST_F(DocumentPrinting, FourPagesPerSheet)
{
  MakeDocument(6);
  Settings->PrintCopy.MultiPage = true;
  Command(CM_PRINT_BUTTON);
  TPrintedPdf pdf = Printed();
  ASSERT_EQ(pdf.Pages, 2);
  const TGraySheet& one = pdf.Sheets[0];
  const TGraySheet& two = pdf.Sheets[1];
  // Quarters of the printable area with 0.5 inch between them; the zoom is
  // cut by the ratio of the widths.
  const double areaW = 215 * 0.0393700787, areaH = 279 * 0.0393700787;
  const double qw = (areaW - 0.5) / 2, qh = (areaH - 0.5) / 2;
  const int zoom = static_cast<int>(100 / (areaW / qw));
  auto quarter = [&](int q) {
    double l = (q % 2) * (qw + 0.5), t = (q / 2) * (qh + 0.5);
    return RECT{LONG(l * RasterDpi), LONG(t * RasterDpi), LONG((l + qw) * RasterDpi), LONG((t + qh) * RasterDpi)};
  };
  for (int q = 0; q < 4; ++q) {
    RECT r = quarter(q);
    RECT b = one.DarkBoxIn(r);
    EXPECT_NEAR(DarkWidth(one, r), (q + 1) * zoom / 100.0, 0.06) << "quarter " << q;
    EXPECT_NEAR(b.left, r.left, 2) << q;
    EXPECT_NEAR(b.top, r.top, 2) << q;
  }
  EXPECT_NEAR(DarkWidth(two, quarter(0)), 5 * zoom / 100.0, 0.06);
  EXPECT_NEAR(DarkWidth(two, quarter(1)), 6 * zoom / 100.0, 0.06);
  EXPECT_EQ(DarkWidth(two, quarter(2)), 0);
  EXPECT_EQ(DarkWidth(two, quarter(3)), 0);
}

TEST_F(DocumentPrinting, PlacementZoomAndClipOnTheSheet)
{
  MakeDocument(2);
  const double areaW = 215 * 0.0393700787, areaH = 279 * 0.0393700787;
  struct {
    TPrintAlignStruct align;
    int zoom;
    bool clip;
    double l, t, r, b; // page 2 (2 x 1 inches) on the sheet, inches
  } cases[] = {
    {{false, true, false, false, true, false}, 100, true, (areaW - 2) / 2, (areaH - 1) / 2, (areaW + 2) / 2, (areaH + 1) / 2},
    {{false, false, true, false, false, true}, 150, true, areaW - 3, areaH - 1.5, areaW, areaH},
    // 2 x 1 at 500 %: 10 x 5 inches, wider than the area: clipped to its width
    {{true, false, false, true, false, false}, 500, true, 0, 0, areaW, 5},
    // ... or shrunk as a whole to the area's width
    {{true, false, false, true, false, false}, 500, false, 0, 0, areaW, areaW / 2},
  };
  for (auto& c : cases) {
    ClearOutput();
    Settings->PrintAlign = c.align;
    Settings->PrintCopy.Zoom = c.zoom;
    Settings->PrintClip.LargeClip = c.clip;
    Settings->PrintClip.LargeStretch = !c.clip;
    Command(CM_PRINT_BUTTON);
    TPrintedPdf pdf = Printed();
    ASSERT_EQ(pdf.Pages, 2);
    RECT b = pdf.Sheets[1].DarkBox();
    const double tol = 0.06;
    EXPECT_NEAR(double(b.left) / RasterDpi, c.l, tol) << c.zoom;
    EXPECT_NEAR(double(b.top) / RasterDpi, c.t, tol) << c.zoom;
    EXPECT_NEAR(double(b.right) / RasterDpi, c.r, tol) << c.zoom;
    EXPECT_NEAR(double(b.bottom) / RasterDpi, c.b, tol) << c.zoom;
  }
}

TEST_F(DocumentPrinting, AFaxGoesToTheFaxPrinter)
{
  MakeDocument(2);
  TQuestions questions;
  Command(CM_FAX_BUTTON);
  std::vector<std::string> asked = questions.Wait();
  EXPECT_TRUE(asked.empty()) << asked.size() << ": " << (asked.empty() ? "" : asked[0] + " / " + questions.Captions[0]);
  EXPECT_EQ(Printed(true).Pages, 2);
  EXPECT_EQ(Printed(false).Files, 0);
  EXPECT_STREQ(Client->Printer->GetSetup().GetDeviceName(), "Velmora_Fax");
}

TEST_F(DocumentPrinting, FaxWithoutAFaxPrinterAsksTwiceThenUsesTheDefault)
{
  MakeDocument(1);
  WriteSettingString("PrintPage", "FaxPrinter", "-");
  TQuestions questions;
  Command(CM_FAX_BUTTON);
  std::vector<std::string> asked = questions.Wait();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], Strings->LoadString(IDS_NO_FAX_PRINTER));
  EXPECT_EQ(asked[1], Strings->LoadString(IDS_FAX_IS_PRINTER));
  EXPECT_EQ(questions.Captions[0], "Velmora");
  EXPECT_EQ(Printed(false).Pages, 1);

  // "<default>" and "-" name the same printer
  ClearOutput();
  WriteSettingString("PrintPage", "FaxPrinter", "<default>");
  TQuestions again;
  Command(CM_FAX_BUTTON);
  asked = again.Wait();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], Strings->LoadString(IDS_FAX_IS_PRINTER));
  // Its job is awaited here, or it lands in the next test's output.
  EXPECT_EQ(Printed(false).Pages, 1);
}

TEST_F(DocumentPrinting, YesToTheFaxQuestionChoosesTheFaxPrinterBeforeFaxing)
{
  MakeDocument(1);
  WriteSettingString("PrintPage", "FaxPrinter", "-");
  int devicesPage = -1;
  std::string question;
  bool secondQuestion = false;
  {
    TDriver driver([&] {
      HWND box = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Velmora", 15000);
      if (!box)
        return;
      question = MessageBoxText(box);
      PressDialogButton(box, IDYES);
      HWND sheet = WaitForSheet(Strings->LoadString(IDS_PRINT_SETTINGS_TITLE).c_str());
      if (!sheet)
        return;
      HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
      devicesPage = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
      Choose(CurrentPage(sheet), IDC_DEVICES_FAX, "Velmora_Fax");
      PressSheetButton(sheet, PSBTN_OK);
      // None: the fax printer now differs from the printer.
      if (HWND again = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Velmora", 2000)) {
        secondQuestion = true;
        PressDialogButton(again, IDNO);
      }
    });
    Command(CM_FAX_BUTTON);
  }
  EXPECT_FALSE(secondQuestion);
  EXPECT_EQ(Strings->LoadString(IDS_NO_FAX_PRINTER), question);
  EXPECT_EQ(3, devicesPage);
  char fax[260];
  EXPECT_STREQ("Velmora_Fax", ReadSettingString("PrintPage", "FaxPrinter", "-", fax, sizeof fax));
  EXPECT_EQ(Printed(true).Pages, 1);
  EXPECT_EQ(Printed(false).Files, 0);
}

TEST_F(DocumentPrinting, APrinterThatIsGoneKeepsTheOldPrinterObject)
{
  MakeDocument(1);
  TMyPrinter* before = Client->Printer;
  WriteSettingString("PrintPage", "PrintPrinter", "Removed_Printer");
  TQuestions questions;
  Command(CM_PRINT_BUTTON);
  std::vector<std::string> said = questions.Wait();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], Strings->LoadString(IDS_PRINT_FAILED));
  EXPECT_EQ(Client->Printer, before);
  EXPECT_EQ(Printed(false).Files, 0);
  // and the fax after it works on its own printer
  Command(CM_FAX_BUTTON);
  EXPECT_EQ(Printed(true).Pages, 1);
}

// A fax asked for while the print job runs (its abort procedure lets the
// request in) waits for the job: the printer object is not replaced under
// the job, and the fax follows it.
bool SeenWhilePrinting = false;
void CALLBACK NoteJob(HWND, UINT, UINT_PTR, DWORD)
{
  SeenWhilePrinting = SeenWhilePrinting || TMyPrinter::PrinterInUse();
}

TEST_F(DocumentPrinting, AFaxAskedForDuringAPrintJobFollowsIt)
{
  MakeDocument(3);
  // proves that the job lets messages in: a timer that fires during it
  UINT_PTR timer = SetTimer(nullptr, 0, 1, NoteJob);
  // due before the job starts, so that the job's first look lets it in
  ASSERT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_TIMER));
  PostMessageA(Document->GetHandle(), WM_COMMAND, MAKEWPARAM(CM_FAX_BUTTON, 0), 0);
  SendMessageA(Document->GetHandle(), WM_COMMAND, MAKEWPARAM(CM_PRINT_BUTTON, 0), 0);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(SeenWhilePrinting);
  EXPECT_FALSE(TMyPrinter::PrinterInUse());
  EXPECT_STREQ(Client->Printer->GetSetup().GetDeviceName(), "Velmora_PDF");
  // The fax held during the job was posted when the job ended: the loop
  // runs it once it takes what is queued.
  App->PumpWaitingMessages();
  EXPECT_FALSE(TMyPrinter::HasWorkUnderWay()) << "the held fax has not run";
  EXPECT_STREQ(Client->Printer->GetSetup().GetDeviceName(), "Velmora_Fax");
  EXPECT_EQ(Printed(false).Pages, 3);
  EXPECT_EQ(Printed(true).Pages, 3);
}

// The document's close from its close box while the fax's first question
// is open: the close waits for the fax, whose job prints the pages on
// every sheet, and then asks its own question.
TEST_F(DocumentPrinting, ACloseUnderTheFaxQuestionWaitsForTheFax)
{
  MakeDocument(1);
  Settings->PrintCopy.Copies = 5;
  WriteSettingString("PrintPage", "FaxPrinter", "-");
  const HWND frame = Document->GetParentMDIChild()->GetHandle();
  TQueueMarker marker;
  bool closeTaken = false;
  TQuestions questions([&] {
    PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    closeTaken = marker.PostAndWait(10000);
  });
  Command(CM_FAX_BUTTON);
  std::vector<std::string> asked = questions.Wait();
  EXPECT_TRUE(closeTaken);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0], Strings->LoadString(IDS_NO_FAX_PRINTER));
  EXPECT_EQ(asked[1], Strings->LoadString(IDS_FAX_IS_PRINTER));
  EXPECT_EQ(asked[2], Strings->LoadString(IDS_SAVE_CHANGES)) << "the close did not wait for the fax";
  EXPECT_FALSE(IsWindow(frame));
  if (!IsWindow(frame))
    Document = nullptr;
  TPrintedPdf pdf = Printed(false);
  ASSERT_EQ(pdf.Pages, 5);
  for (const TGraySheet& sheet : pdf.Sheets)
    EXPECT_NEAR(DarkWidth(sheet, RECT{0, 0, sheet.Width, sheet.Height}), 1.0, 0.06);
}

} // namespace
