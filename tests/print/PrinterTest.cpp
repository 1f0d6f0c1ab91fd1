// The printer object and the print job against the real spooler: CUPS with
// a cups-pdf printer and a cups-pdf fax queue (tools/print-queues), seen by
// Wine as printers. What was printed is read back from the PDF files with
// poppler's tools; the dialogs are answered as a user would.
#include <windows.h>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "owl/TModule.h"
#include "owl/TPrintout.h"
#include "owl/TPrinter.h"
#include "owl/TWindow.h"
#include "print/TMyPrinter.h"
#include "resources/LanguageIds.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/LanguageLibrary.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using namespace print_testing;

namespace {

const char* const Printer = "Velmora_PDF";
const char* const Fax = "Velmora_Fax";
constexpr int SheetDpi = 20;

owl::TModule* Language()
{
  return EnglishLanguageLibrary();
}

std::string LanguageString(UINT id)
{
  return Language()->LoadString(id);
}

void ClearPageSetups()
{
  DeleteRegistryTree(HKEY_CURRENT_USER, std::string(SettingsRootKey) + "PrintPage");
}

// Prints sheet p with a bar 0.4 inch wide at p / 2 inches from the left, so
// that the PDF tells which sheet came out where.
class TMarkPrintout : public owl::TPrintout {
public:
  TMarkPrintout(int sheets) : owl::TPrintout("Marks"), Sheets(sheets) {}
  void GetDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) override
  {
    minPage = 1;
    maxPage = Sheets;
    selFrom = selTo = 0;
  }
  bool HasPage(int p) override { return p <= Sheets; }
  void PrintPage(int p, owl::TRect&, unsigned) override
  {
    Printed.push_back(p);
    HDC dc = *GetPrintDC();
    int saved = SaveDC(dc);
    SetMapMode(dc, MM_HIENGLISH);
    RECT r{p * 500, -500, p * 500 + 400, -1500};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RestoreDC(dc, saved);
    if (OnPage)
      OnPage(*this);
  }
  int Sheets;
  std::vector<int> Printed;
  void (*OnPage)(TMarkPrintout&) = nullptr;
  // seen while printing
  bool ParentEnabled = true;
  std::string ProgressText;
  bool Held = false;
  HWND ParentWindow = nullptr;
};

// The sheet numbers in the order the PDF holds them.
std::vector<int> SheetOrder(const TPrintedPdf& pdf)
{
  std::vector<int> order;
  for (const TGraySheet& s : pdf.Sheets) {
    RECT box = s.DarkBox();
    order.push_back(box.right > box.left ? static_cast<int>(std::lround(box.left * 2.0 / SheetDpi)) : 0);
  }
  return order;
}

class PrinterJobs : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_FALSE(Env("CUPS_SERVER").empty()) << "run through CTest: the spooler fixture sets CUPS_SERVER";
    ClearPageSetups();
    ClearOutput(false);
    ClearOutput(true);
    Parent = new owl::TWindow(nullptr, "print parent", Language());
    Parent->Attr.Style = WS_OVERLAPPEDWINDOW;
    Parent->Attr.X = 100;
    Parent->Attr.Y = 80;
    Parent->Attr.W = 700;
    Parent->Attr.H = 500;
    ASSERT_TRUE(Parent->Create());
  }
  void TearDown() override
  {
    delete Parent;
    ClearPageSetups();
  }
  std::unique_ptr<TMyPrinter> Make(const char* name)
  {
    return std::unique_ptr<TMyPrinter>(CreatePrinterByName(name, Language()));
  }
  owl::TWindow* Parent = nullptr;
};

TEST_F(PrinterJobs, WineSeesTheSpoolersQueuesAsPrinters)
{
  DWORD bytes = 0, count = 0;
  EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0, &bytes, &count);
  std::vector<BYTE> buffer(bytes ? bytes : 1);
  ASSERT_TRUE(EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer.data(), bytes, &bytes, &count));
  std::vector<std::string> names;
  for (DWORD i = 0; i < count; ++i)
    names.push_back(reinterpret_cast<PRINTER_INFO_2A*>(buffer.data())[i].pPrinterName);
  EXPECT_NE(std::find(names.begin(), names.end(), Printer), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), Fax), names.end());
  char def[256];
  DWORD n = sizeof def;
  ASSERT_TRUE(GetDefaultPrinterA(def, &n));
  EXPECT_STREQ(def, Printer);
}

TEST_F(PrinterJobs, PrintersByNameAndRole)
{
  auto fax = Make(Fax);
  ASSERT_TRUE(fax);
  EXPECT_STREQ(fax->GetSetup().GetDeviceName(), Fax);
  EXPECT_GT(fax->LogPixelsX, 0);
  for (const char* name : {"-", "<default>"}) {
    auto p = Make(name);
    ASSERT_TRUE(p) << name;
    EXPECT_STREQ(p->GetSetup().GetDeviceName(), Printer) << name;
  }
  EXPECT_FALSE(Make("No_Such_Printer"));
  EXPECT_FALSE(Make("velmora_fax")); // names compare exactly

  WriteSettingString("PrintPage", "FaxPrinter", Fax);
  WriteSettingString("PrintPage", "PrintPrinter", "-");
  std::unique_ptr<TMyPrinter> byRole(CreatePrinterForRole(TPrinterRole::Fax, Language()));
  ASSERT_TRUE(byRole);
  EXPECT_STREQ(byRole->GetSetup().GetDeviceName(), Fax);
  byRole.reset(CreatePrinterForRole(TPrinterRole::Print, Language()));
  ASSERT_TRUE(byRole);
  EXPECT_STREQ(byRole->GetSetup().GetDeviceName(), Printer);
  byRole.reset(CreatePrinterForRole(TPrinterRole::Copy, Language()));
  ASSERT_TRUE(byRole);
  EXPECT_STREQ(byRole->GetSetup().GetDeviceName(), Printer);
  WriteSettingString("PrintPage", "FaxPrinter", "Removed_Printer");
  byRole.reset(CreatePrinterForRole(TPrinterRole::Fax, Language()));
  EXPECT_FALSE(byRole);
  EXPECT_FALSE(std::unique_ptr<TMyPrinter>(CreatePrinterForRole(static_cast<TPrinterRole>(7), Language())));
}

TEST_F(PrinterJobs, PageSetupFromTheRegistry)
{
  const std::string key = std::string("PrintPage\\") + Printer;
  auto p = Make(Printer);
  ASSERT_TRUE(p);
  // Nothing stored: the margins are the printer's minimum margins.
  EXPECT_EQ(p->Margins, p->MinMargins);
  EXPECT_GT(p->MinMargins.left, 0);

  WriteSettingInt(key.c_str(), "Defined", 1);
  WriteSettingInt(key.c_str(), "MeasureUnit", 1);
  WriteSettingInt(key.c_str(), "MarginLeft", 1500);
  WriteSettingInt(key.c_str(), "MarginTop", 0); // below the minimum
  WriteSettingInt(key.c_str(), "Orientation", 2);
  WriteSettingInt(key.c_str(), "PaperSize", 9);
  p->LoadPageSetup();
  EXPECT_EQ(p->Margins.left, 1500);
  EXPECT_EQ(p->Margins.top, 0); // inches: taken as stored
  EXPECT_EQ(p->GetSetup().Margin.top, p->MinMargins.top);
  EXPECT_TRUE(p->GetSetup().PageSetupFlags & PSD_INTHOUSANDTHSOFINCHES);
  const DEVMODEA* mode = p->GetSetup().GetDevMode();
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->dmOrientation, 2);
  EXPECT_EQ(mode->dmPaperSize, 9);
  EXPECT_EQ(mode->dmFields, static_cast<DWORD>(DM_ORIENTATION | DM_PAPERSIZE));

  WriteSettingInt(key.c_str(), "MeasureUnit", 0);
  WriteSettingInt(key.c_str(), "MarginLeft", 2540);
  p->LoadPageSetup();
  EXPECT_EQ(p->Margins.left, 999);
  EXPECT_EQ(p->Margins.top, p->MinMargins.top); // metric: raised to the minimum
  EXPECT_EQ(p->GetSetup().MinMargin.left, ThousandthsToMetricMinimum(p->MinMargins.left));
  EXPECT_TRUE(p->GetSetup().PageSetupFlags & PSD_INHUNDREDTHSOFMILLIMETERS);

  p->GetSetup().Margin = owl::TRect(3000, 2000, 2540, 2540);
  p->SavePageSetup();
  EXPECT_EQ(ReadSettingInt(key.c_str(), "MarginLeft", 0), 3000);
  EXPECT_EQ(ReadSettingInt(key.c_str(), "MarginRight", 0), 2540);
  EXPECT_EQ(ReadSettingInt(key.c_str(), "MeasureUnit", -1), 0);
  EXPECT_EQ(ReadSettingInt(key.c_str(), "Orientation", 0), 2);
  EXPECT_EQ(p->Margins.right, 999);
}

TEST_F(PrinterJobs, CopiesWithoutTheDialogOrderedByTheDriversCollation)
{
  auto p = Make(Printer);
  ASSERT_TRUE(p);
  p->GetSetup().Copies = 2;
  TMarkPrintout out(3);
  EXPECT_TRUE(p->Print(Parent, out, false));
  const DEVMODEA* mode = p->GetSetup().GetDevMode();
  ASSERT_TRUE(mode);
  // The program counts the copies, not the driver. (Wine's PostScript
  // driver keeps no copy count of its own between jobs, so a driver asking
  // for more cannot be set up here.)
  EXPECT_EQ(mode->dmCopies, 1);
  EXPECT_TRUE(mode->dmFields & DM_COPIES);
  std::vector<int> expected = mode->dmCollate ? std::vector<int>{1, 2, 3, 1, 2, 3} : std::vector<int>{1, 1, 2, 2, 3, 3};
  EXPECT_EQ(out.Printed, expected);
  TPrintedPdf pdf;
  std::string why;
  ASSERT_TRUE(ReadPrintedPdf(&pdf, SheetDpi, &why)) << why;
  EXPECT_EQ(pdf.Files, 1);
  EXPECT_EQ(pdf.Pages, 6);
  EXPECT_EQ(SheetOrder(pdf), expected);
  // "PaperSize" 1 by default: Letter
  EXPECT_NEAR(pdf.WidthPts, 612, 1);
  EXPECT_NEAR(pdf.HeightPts, 792, 1);
}

// Seen from inside the job: the parent is disabled, the progress dialog
// shows the title, and a request that comes in is held until the job ends.
void LookAround(TMarkPrintout& out)
{
  out.ParentEnabled = IsWindowEnabled(out.ParentWindow) != FALSE;
  HWND progress = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Printing", 2000);
  char text[300] = "";
  if (progress)
    GetDlgItemTextA(progress, IDC_PRINT_PROGRESS_TEXT, text, sizeof text);
  out.ProgressText = text;
  out.Held = TMyPrinter::PrinterInUse() && TMyPrinter::HoldWhilePrinterInUse(out.ParentWindow, WM_APP + 7, 11, 22);
}

TEST_F(PrinterJobs, DuringTheJob)
{
  auto p = Make(Printer);
  ASSERT_TRUE(p);
  TMarkPrintout out(1);
  out.ParentWindow = Parent->GetHandle();
  out.OnPage = LookAround;
  EXPECT_FALSE(TMyPrinter::PrinterInUse());
  EXPECT_TRUE(p->Print(Parent, out, false));
  EXPECT_FALSE(out.ParentEnabled);
  EXPECT_TRUE(IsWindowEnabled(Parent->GetHandle()));
  char format[300];
  std::snprintf(format, sizeof format, "Printing %s ...", "Marks");
  EXPECT_EQ(out.ProgressText, format);
  EXPECT_EQ(WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Printing", 0), nullptr);
  EXPECT_TRUE(out.Held);
  EXPECT_FALSE(TMyPrinter::PrinterInUse());
  EXPECT_FALSE(TMyPrinter::HoldWhilePrinterInUse(Parent->GetHandle(), WM_APP + 8, 0, 0));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, Parent->GetHandle(), WM_APP + 7, WM_APP + 7, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_EQ(msg.lParam, 22);
}

// What a job keeps waiting runs once the job has returned, in its order,
// with no printer in use: it may replace the printer object of that job.
std::vector<std::string> HeldLog;
void HoldTwoActions(TMarkPrintout& out)
{
  if (out.Held)
    return;
  out.Held = TMyPrinter::HoldWhilePrinterInUse([] { HeldLog.push_back(TMyPrinter::PrinterInUse() ? "first, in use" : "first"); }) &&
             TMyPrinter::HoldWhilePrinterInUse([] { HeldLog.push_back(TMyPrinter::PrinterInUse() ? "second, in use" : "second"); });
}

TEST_F(PrinterJobs, ActionsHeldDuringTheJobRunAfterItHasReturned)
{
  auto p = Make(Printer);
  ASSERT_TRUE(p);
  EXPECT_FALSE(TMyPrinter::HoldWhilePrinterInUse([] { HeldLog.push_back("kept with no job"); }));
  HeldLog.clear();
  TMarkPrintout out(2);
  out.OnPage = HoldTwoActions;
  EXPECT_TRUE(p->Print(Parent, out, false));
  EXPECT_TRUE(out.Held);
  EXPECT_TRUE(HeldLog.empty()) << "ran inside the job: " << HeldLog[0];
  p.reset(); // as a held Print would, replacing the printer object
  EXPECT_TRUE(WaitUntil([] { return HeldLog.size() >= 2; }, 10000, [] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageA(&msg);
  }));
  EXPECT_EQ(HeldLog, (std::vector<std::string>{"first", "second"}));
}

struct TBoxAnswer {
  std::string text;
  std::string caption;
};

DWORD WINAPI AnswerMessageBox(void* p)
{
  auto* a = static_cast<TBoxAnswer*>(p);
  HWND box = WaitForProcessWindow(GetCurrentProcessId(), "#32770", nullptr, 15000);
  if (!box)
    return 0;
  char caption[200] = "";
  GetWindowTextA(box, caption, sizeof caption);
  a->caption = caption;
  a->text = MessageBoxText(box);
  PressDialogButton(box, IDOK);
  return 0;
}

TEST_F(PrinterJobs, APrinterThatCannotBeOpenedFailsAndSaysSo)
{
  auto p = Make(Printer);
  ASSERT_TRUE(p);
  p->GetSetup().SetDevNames("", "Printer_Gone_Meanwhile", "");
  TMarkPrintout out(2);
  TBoxAnswer answer;
  HANDLE t = CreateThread(nullptr, 0, AnswerMessageBox, &answer, 0, nullptr);
  EXPECT_FALSE(p->Print(Parent, out, false));
  WaitForSingleObject(t, 20000);
  CloseHandle(t);
  EXPECT_EQ(answer.text, LanguageString(IDS_PRINT_FAILED));
  EXPECT_EQ(answer.caption, LanguageString(IDS_MESSAGE_CAPTION));
  EXPECT_TRUE(out.Printed.empty());
}

// The print dialog: found as a user finds it, copies typed in, OK or Cancel.
struct TDialogAnswer {
  TDialogAnswer(HWND p, int c) : parent(p), copies(c) {}
  HWND parent;
  int copies;    // 0: cancel
  int from = 0, to = 0; // a page range typed in, or none
  int collate = -1;     // the collate box: -1 as shown, 0 off, 1 on
  bool allChecked = false;
  bool found = false;
  RECT rect{};
  std::string printerShown;
};

DWORD WINAPI AnswerPrintDialog(void* p)
{
  auto* a = static_cast<TDialogAnswer*>(p);
  HWND dialog = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Print", 20000);
  if (!dialog)
    return 0;
  a->found = true;
  // Shown means set up: the printer list is filled in by then.
  if (!WaitForDialogControl(dialog, 0x0473 /* cmb4: the printer list */, 10000))
    return 0;
  GetWindowRect(dialog, &a->rect);
  char printer[256] = "";
  GetDlgItemTextA(dialog, 0x0473 /* cmb4: the printer list */, printer, sizeof printer);
  a->printerShown = printer;
  a->allChecked = IsDlgButtonChecked(dialog, 0x0420 /* rad1: all */) == BST_CHECKED;
  if (a->from > 0) {
    SendDlgItemMessageA(dialog, 0x0422 /* rad3: pages */, BM_CLICK, 0, 0);
    SetDlgItemInt(dialog, 0x0480 /* edt1: from */, static_cast<UINT>(a->from), FALSE);
    SetDlgItemInt(dialog, 0x0481 /* edt2: to */, static_cast<UINT>(a->to), FALSE);
  }
  if (a->copies == 0) {
    PressDialogButton(dialog, IDCANCEL);
    return 0;
  }
  SetDlgItemInt(dialog, 0x0482 /* edt3: copies */, static_cast<UINT>(a->copies), FALSE);
  if (a->collate >= 0 && (IsDlgButtonChecked(dialog, 0x0411 /* chx2: collate */) == BST_CHECKED) != (a->collate == 1))
    SendDlgItemMessageA(dialog, 0x0411 /* chx2: collate */, BM_CLICK, 0, 0);
  PressDialogButton(dialog, IDOK);
  return 0;
}

bool PrintAnswered(TMyPrinter& p, owl::TWindow* parent, owl::TPrintout& out, TDialogAnswer& a)
{
  HANDLE t = CreateThread(nullptr, 0, AnswerPrintDialog, &a, 0, nullptr);
  bool r = p.Print(parent, out, true);
  WaitForSingleObject(t, 30000);
  CloseHandle(t);
  return r;
}

TEST_F(PrinterJobs, ThePrintDialogOnTheFaxPrinterWithCopies)
{
  auto p = Make(Fax);
  ASSERT_TRUE(p);
  p->GetSetup().Copies = 1;
  TMarkPrintout out(2);
  TDialogAnswer a(Parent->GetHandle(), 3);
  EXPECT_TRUE(PrintAnswered(*p, Parent, out, a));
  ASSERT_TRUE(a.found) << "no print dialog";
  EXPECT_EQ(a.printerShown, Fax);
  owl::TRect parentRect = Parent->GetWindowRect();
  int w = a.rect.right - a.rect.left, h = a.rect.bottom - a.rect.top;
  EXPECT_EQ(a.rect.left, parentRect.left + (parentRect.Width() - w) / 2);
  EXPECT_EQ(a.rect.top, parentRect.top + (parentRect.Height() - h) / 2);
  EXPECT_EQ(out.Printed.size(), 6u);
  TPrintedPdf pdf;
  std::string why;
  ASSERT_TRUE(ReadPrintedPdf(&pdf, 0, &why, true)) << why;
  EXPECT_EQ(pdf.Files, 1) << pdf.Names;
  EXPECT_EQ(pdf.Pages, 6);
  ASSERT_TRUE(ReadPrintedPdf(&pdf, 0, &why, false)) << why;
  EXPECT_EQ(pdf.Files, 0) << "nothing goes to the printer: " << pdf.Names;
}

// The collate box chosen in the print dialog decides the order of the
// copies the program counts out.
TEST_F(PrinterJobs, TheDialogsCollateBoxOrdersTheCopies)
{
  const struct {
    int collate;
    std::vector<int> order;
  } cases[] = {
    {1, {1, 2, 3, 1, 2, 3}},
    {0, {1, 1, 2, 2, 3, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collate ? "collated" : "not collated");
    ClearOutput();
    auto p = Make(Printer);
    ASSERT_TRUE(p);
    TMarkPrintout out(3);
    TDialogAnswer a(Parent->GetHandle(), 2);
    a.collate = c.collate;
    EXPECT_TRUE(PrintAnswered(*p, Parent, out, a));
    ASSERT_TRUE(a.found);
    EXPECT_EQ(out.Printed, c.order);
    TPrintedPdf pdf;
    std::string why;
    ASSERT_TRUE(ReadPrintedPdf(&pdf, SheetDpi, &why)) << why;
    EXPECT_EQ(SheetOrder(pdf), c.order);
  }
}

TEST_F(PrinterJobs, ThePrintDialogOpensOnAllAndPrintsTheRangeChosen)
{
  auto p = Make(Printer);
  ASSERT_TRUE(p);
  TMarkPrintout out(4);
  TDialogAnswer a(Parent->GetHandle(), 1);
  a.from = 2;
  a.to = 3;
  EXPECT_TRUE(PrintAnswered(*p, Parent, out, a));
  ASSERT_TRUE(a.found);
  EXPECT_TRUE(a.allChecked);
  EXPECT_EQ(out.Printed, (std::vector<int>{2, 3}));
  TPrintedPdf pdf;
  std::string why;
  ASSERT_TRUE(ReadPrintedPdf(&pdf, SheetDpi, &why)) << why;
  EXPECT_EQ(SheetOrder(pdf), (std::vector<int>{2, 3}));
}

TEST_F(PrinterJobs, CancellingThePrintDialogPrintsNothing)
{
  auto p = Make(Printer);
  ASSERT_TRUE(p);
  TMarkPrintout out(2);
  TDialogAnswer a(Parent->GetHandle(), 0);
  EXPECT_FALSE(PrintAnswered(*p, Parent, out, a));
  EXPECT_TRUE(a.found);
  EXPECT_TRUE(out.Printed.empty());
  // no message box after a cancel
  EXPECT_EQ(WaitForProcessWindow(GetCurrentProcessId(), "#32770", nullptr, 500), nullptr);
  TPrintedPdf pdf;
  std::string why;
  ASSERT_TRUE(ReadPrintedPdf(&pdf, 0, &why)) << why;
  EXPECT_EQ(pdf.Files, 0);
}

// A page that throws ends the job with AbortDoc and enables the parent
// again, in the class layer's loop and in the program's own: nothing reaches
// the spooler's output and the next job prints.
TEST_F(PrinterJobs, APageThatThrowsAbortsTheJobAndEnablesTheParent)
{
  auto program = Make(Printer);
  ASSERT_TRUE(program);
  owl::TPrinter plain; // the system's default printer, the same queue
  ASSERT_STREQ(plain.GetSetup().GetDeviceName(), Printer);
  for (owl::TPrinter* printer : {static_cast<owl::TPrinter*>(program.get()), &plain}) {
    SCOPED_TRACE(printer == &plain ? "class layer" : "program");
    ClearOutput(false);
    TMarkPrintout out(2);
    out.OnPage = [](TMarkPrintout&) { throw std::runtime_error("page failed"); };
    EXPECT_THROW(printer->Print(Parent, out, false), std::runtime_error);
    EXPECT_TRUE(IsWindowEnabled(Parent->GetHandle()));
    EXPECT_FALSE(TMyPrinter::PrinterInUse());
    TPrintedPdf pdf;
    std::string why;
    ASSERT_TRUE(ReadPrintedPdf(&pdf, 0, &why)) << why;
    EXPECT_EQ(pdf.Files, 0);

    TMarkPrintout next(1);
    EXPECT_TRUE(printer->Print(Parent, next, false));
    ASSERT_TRUE(ReadPrintedPdf(&pdf, 0, &why)) << why;
    EXPECT_EQ(pdf.Files, 1);
    EXPECT_EQ(pdf.Pages, 1);
  }
}

struct TPageSetupAnswer {
  int button;
  bool found = false;
  std::string caption;
};

DWORD WINAPI AnswerPageSetup(void* p)
{
  auto* a = static_cast<TPageSetupAnswer*>(p);
  // Wine's caption for the page setup dialog.
  HWND dialog = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Setup Page", 20000);
  a->found = dialog && WaitForDialogControl(dialog, IDOK, 10000);
  if (!a->found) {
    // Whatever came instead is closed, so that the test ends.
    dialog = WaitForProcessWindow(GetCurrentProcessId(), "#32770", nullptr, 5000);
    if (!dialog)
      return 0;
  }
  char caption[100] = "";
  GetWindowTextA(dialog, caption, sizeof caption);
  a->caption = caption;
  PressDialogButton(dialog, a->found ? a->button : IDCANCEL);
  return 0;
}

// The page setup dialog gets the printer's device blocks and hands back its
// own: OK answers true, Cancel false; the printer stays the one it was.
TEST_F(PrinterJobs, ThePageSetupDialogAnswersByItsButton)
{
  auto p = Make(Fax);
  ASSERT_TRUE(p);
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    TPageSetupAnswer a{button, false, ""};
    HANDLE t = CreateThread(nullptr, 0, AnswerPageSetup, &a, 0, nullptr);
    const bool ok = p->Setup(Parent);
    WaitForSingleObject(t, 30000);
    CloseHandle(t);
    ASSERT_TRUE(a.found) << "no page setup dialog: " << a.caption;
    EXPECT_EQ(ok, button == IDOK);
    EXPECT_STREQ(p->GetSetup().GetDeviceName(), Fax);
    ASSERT_NE(p->GetSetup().GetDevMode(), nullptr);
  }
  const std::string key = std::string("PrintPage\\") + Fax;
  EXPECT_EQ(ReadSettingInt(key.c_str(), "Defined", 0), 1);
}

bool BoxSeen = false;

// Lets a test set the job's error code the spooler would give.
template <class TBase>
struct TFailedJob : TBase {
  using TBase::TBase;
  void Fail(int code) { this->Error = code; }
};

// The class layer says nothing about a failed job; the program's printer
// tells the user what the spooler's code means, captioned with the job.
TEST_F(PrinterJobs, AFailedJobIsReportedByTheProgramNotByTheClassLayer)
{
  TMarkPrintout out(1);
  {
    TFailedJob<owl::TPrinter> plain;
    plain.Fail(SP_OUTOFDISK);
    // A box here would be answered, and reported, rather than hang the test.
    HANDLE t = CreateThread(nullptr, 0, [](void* seen) -> DWORD {
      HWND box = WaitForProcessWindow(GetCurrentProcessId(), "#32770", nullptr, 2000);
      *static_cast<bool*>(seen) = box != nullptr;
      if (box)
        PressDialogButton(box, IDOK);
      return 0;
    }, &BoxSeen, 0, nullptr);
    plain.ReportError(Parent, out);
    WaitForSingleObject(t, 20000);
    CloseHandle(t);
    EXPECT_FALSE(BoxSeen);
  }
  struct TCase {
    int code;
    const char* text;
  };
  const TCase cases[] = {
    {SP_APPABORT, "The job was cancelled by the program."},
    {SP_USERABORT, "The job was cancelled from the spooler."},
    {SP_OUTOFDISK, "Out of disk space while spooling."},
    {SP_OUTOFMEMORY, "Out of memory while spooling."},
    {SP_ERROR, "The printer reported an error."},
  };
  TFailedJob<TMyPrinter> program(Language());
  for (const TCase& c : cases) {
    program.Fail(c.code);
    TBoxAnswer answer;
    HANDLE t = CreateThread(nullptr, 0, AnswerMessageBox, &answer, 0, nullptr);
    program.ReportError(Parent, out);
    WaitForSingleObject(t, 20000);
    CloseHandle(t);
    EXPECT_EQ(answer.text, c.text) << c.code;
    EXPECT_EQ(answer.caption, "Printing Marks") << c.code;
  }
}

} // namespace
