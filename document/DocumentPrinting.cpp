// A document's print and fax commands and its printout.
#include "document/DocumentPrinting.h"
#include <cstdio>
#include <cstring>
#include "base/TTraceScope.h"
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "base/TTrace.h"
#include "document/TDocumentUse.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "owl/TApplication.h"
#include "owl/TBoxOwner.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"
#include "owl/TPrinter.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"

// ---- TWindowPrintout

TWindowPrintout::TWindowPrintout(const char* title, TVelmoraPages* pages, TPropertyStruct* settings, bool prompt)
  : owl::TPrintout(title), Pages(pages), Prompt(prompt), Settings(settings)
{
}

int TWindowPrintout::SheetCount(int pageCount, bool multiPage)
{
  if (!multiPage)
    return pageCount;
  return pageCount / 4 + (pageCount % 4 ? 1 : 0);
}

void TWindowPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo)
{
  minPage = 1;
  maxPage = SheetCount(PageCount, Settings && Settings->PrintCopy.MultiPage);
  selFrom = selTo = 0;
}

bool TWindowPrintout::HasPage(int sheet)
{
  return sheet >= 1 && sheet <= SheetCount(PageCount, Settings && Settings->PrintCopy.MultiPage);
}

void TWindowPrintout::PrintPage(int sheet, owl::TRect&, unsigned)
{
  if (!Pages || !DC)
    return;
  if (!(Settings && Settings->PrintCopy.MultiPage)) {
    if (TVelmoraPage* page = Pages->GetPageByOrder(sheet - 1))
      page->PrintOnSheet(*DC, 0);
    return;
  }
  // Top left, top right, bottom left, bottom right.
  for (int j = 0; j < 4; ++j)
    if (TVelmoraPage* page = Pages->GetPageByOrder(4 * (sheet - 1) + j))
      page->PrintOnSheet(*DC, j);
}

// ---- the document's commands

namespace {

// The fax checks' questions: no icon, language neutral; owned by the main
// window (not ownerless), so that no bar and no close reaches the program
// while one is up.
bool AskVelmora(owl::TModule* strings, UINT textId)
{
  char text[512] = "";
  if (strings)
    strings->LoadString(textId, text, sizeof text);
  return ::MessageBoxExA(owl::TBoxOwner(nullptr), text, "Velmora", MB_YESNO,
                         MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)) == IDYES;
}

// The print settings sheet at its devices page, before the fax printer is
// chosen, so that the choice made there is the one faxed to.
void OpenDevicesSettings(TVelmoraClient* client)
{
  if (client)
    client->PrintSetting(3);
}

} // namespace

void TVelmoraDocument::CmPrintMenu()
{
  if (TMyPrinter::HoldWhilePrinterInUse(HWindow, WM_COMMAND, CM_PRINT_MENU, 0))
    return;
  TTraceScope trace(Trace, "CmPrintMenu");
  // Its questions and its job let the document's close in: the close waits.
  TDocumentUse use(this);
  if (SelectPrinter(TPrinterRole::Print))
    PrintDocument(true);
  else
    ShowMessageByIdEx(nullptr, IDS_PRINT_FAILED, Strings, false);
}

void TVelmoraDocument::CmPrintButton()
{
  // A printer is in use (a job whose abort procedure let this command in,
  // or a print or page setup dialog that leaves the floating bars enabled):
  // its object must not be replaced under it, so the command waits. The
  // printer keeps it for this window; a window closed meanwhile gets nothing.
  if (TMyPrinter::HoldWhilePrinterInUse(HWindow, WM_COMMAND, CM_PRINT_BUTTON, 0))
    return;
  TTraceScope trace(Trace, "CmPrintButton");
  SendCopy(TPrinterRole::Print);
}

bool TVelmoraDocument::SendCopy(TPrinterRole role)
{
  // Its questions and its job let the document's close in: the close waits.
  TDocumentUse use(this);
  if (role == TPrinterRole::Fax)
    FaxChecks();
  if (SelectPrinter(role))
    return PrintDocument(false);
  ShowMessageByIdEx(nullptr, IDS_PRINT_FAILED, Strings, false);
  return false;
}

void TVelmoraDocument::CmFaxMenu()
{
  if (TMyPrinter::HoldWhilePrinterInUse(HWindow, WM_COMMAND, CM_FAX_MENU, 0))
    return;
  TTraceScope trace(Trace, "CmFaxMenu");
  TDocumentUse use(this);
  FaxChecks();
  if (SelectPrinter(TPrinterRole::Fax))
    PrintDocument(true);
  else
    ShowMessageByIdEx(nullptr, IDS_PRINT_FAILED, Strings, false);
}

void TVelmoraDocument::CmFaxButton()
{
  if (TMyPrinter::HoldWhilePrinterInUse(HWindow, WM_COMMAND, CM_FAX_BUTTON, 0))
    return;
  TTraceScope trace(Trace, "CmFaxButton");
  SendCopy(TPrinterRole::Fax);
}

void TVelmoraDocument::FaxChecks()
{
  char fax[260];
  ReadSettingString("PrintPage", "FaxPrinter", "-", fax, sizeof fax);
  if (std::strcmp(fax, "-") == 0 && AskVelmora(Strings, IDS_NO_FAX_PRINTER))
    OpenDevicesSettings(Client);
  CompareFaxWithPrinter();
}

void TVelmoraDocument::CompareFaxWithPrinter()
{
  TTraceScope trace(Trace, "CompareFaxWithPrinter");
  char fax[260], printer[260];
  ReadSettingString("PrintPage", "FaxPrinter", "-", fax, sizeof fax);
  ReadSettingString("PrintPage", "PrintPrinter", "-", printer, sizeof printer);
  if (std::strcmp(fax, "-") == 0)
    std::snprintf(fax, sizeof fax, "<default>");
  if (std::strcmp(printer, "-") == 0)
    std::snprintf(printer, sizeof printer, "<default>");
  if (std::strcmp(fax, printer) == 0 && AskVelmora(Strings, IDS_FAX_IS_PRINTER))
    OpenDevicesSettings(Client);
}

bool TVelmoraDocument::SelectPrinter(TPrinterRole role)
{
  TTraceScope trace(Trace, "SelectPrinter");
  if (!Client)
    return false;
  // The old printer object stays until its replacement stands: the print
  // preview and the page size still need one when the role's printer is gone.
  TMyPrinter* fresh = CreatePrinterForRole(role, Client->GetLanguageModule());
  if (fresh) {
    delete Client->Printer;
    Client->Printer = fresh;
  }
  return fresh != nullptr;
}

bool TVelmoraDocument::PrintDocument(bool prompt)
{
  TTraceScope trace(Trace, "PrintDocument");
  TMyPrinter* printer = Client ? Client->Printer : nullptr;
  TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;
  if (!printer || !settings) {
    ShowMessageByIdEx(nullptr, IDS_PRINT_FAILED, Strings, false);
    return false;
  }
  char title[2 * MAX_PATH] = "";
  if (CopyMode == TCopyMode::None && DocumentName[0]) {
    char base[MAX_PATH] = "";
    if (Strings)
      Strings->LoadString(IDS_PRINT_TITLE, base, sizeof base);
    char full[MAX_PATH] = "";
    char* filePart = nullptr;
    DWORD n = ::GetFullPathNameA(DocumentName, sizeof full, full, &filePart);
    std::snprintf(title, sizeof title, "%s%s", base, n > 0 && n < sizeof full ? full : DocumentName);
  } else if (Strings) {
    Strings->LoadString(IDS_UNTITLED_PAGE, title, MAX_PATH);
  }

  TWindowPrintout printout(title, Pages, settings, prompt);
  printout.PageCount = Pages ? Pages->GetPageCount() : 0;
  owl::TPrintDialogData& setup = printer->GetSetup();
  setup.Copies = static_cast<short>(settings->PrintCopy.Copies & 0xFFFF);
  setup.Flags |= PD_PAGENUMS;

  owl::TWindow* parent = nullptr;
  if (owl::TApplication* app = GetApplication())
    parent = app->GetMainWindow();
  struct TUnderWay {
    explicit TUnderWay(int& n) : N(n) { ++N; }
    ~TUnderWay() { --N; }
    int& N;
  } underWay(PrintsUnderWay);
  try {
    return printer->Print(parent ? parent : this, printout, prompt);
  } catch (const owl::TXBase&) {
    ShowMessageByIdEx(nullptr, IDS_PRINT_FAILED, Strings, false);
    return false;
  }
}
