/*
 * Keeps a printer's names and device mode, starting from the system default, and runs the page
 * setup and print dialogs over that data. Print makes a printer context from the dialog or from
 * the stored names. It then drives the printout through BeginPrinting, BeginDocument, the page
 * loop, EndDocument and EndPrinting inside one spooler job while the program is modal. The static
 * abort procedure pumps messages during spooling and stops a job whose context was placed in
 * UserAbortDC.
 */
#include "owl/TPrinter.h"
#include <commdlg.h>
#include <winspool.h>
#include <climits>
#include <memory>
#include <string>
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TDeviceBlocks.h"
#include "owl/TModalState.h"
#include "owl/TPrintJob.h"
#include "owl/TPrintout.h"
#include "owl/TWindow.h"

namespace owl {

HDC TPrinter::UserAbortDC = nullptr;

BOOL CALLBACK TPrinter::AbortProc(HDC dc, int code)
{
  if (TApplication* app = TApplication::Current())
    app->PumpWaitingMessages();
  // A matching context, or -1 for any, aborts the job once: the request is cleared before FALSE is
  // returned.
  if (UserAbortDC == dc || UserAbortDC == reinterpret_cast<HDC>(-1)) {
    UserAbortDC = nullptr;
    return FALSE;
  }
  // Otherwise the job goes on when there is no error or an out-of-disk wait; any other code stops
  // it.
  return code == 0 || code == SP_OUTOFDISK;
}

TPrinter::TPrinter()
{
  GetDefaultPrinter();
}

TPrinter::~TPrinter() = default;

std::vector<BYTE> TPrinter::ReadCurrentDevMode(const char* device)
{
  std::vector<BYTE> mode;
  TPrinterHandle printer = OpenPrinterByName(device);
  if (!printer)
    return mode;
  // The API takes a non-const name.
  char* name = const_cast<char*>(device);
  // The first call, with no buffers and mode 0, returns the size the driver needs; the second
  // fills the buffer.
  LONG bytes = ::DocumentPropertiesA(nullptr, printer.Get(), name, nullptr, nullptr, 0);
  if (bytes <= 0)
    return mode;
  mode.assign(static_cast<size_t>(bytes), 0);
  DEVMODEA* out = reinterpret_cast<DEVMODEA*>(mode.data());
  if (::DocumentPropertiesA(nullptr, printer.Get(), name, out, nullptr, DM_OUT_BUFFER) != IDOK)
    mode.clear();
  return mode;
}

void TPrinter::GetDefaultPrinter()
{
  char device[512] = "";
  DWORD chars = sizeof device;
  if (!::GetDefaultPrinterA(device, &chars)) {
    Data.SetDevNames("", "", "");
    Data.SetDevMode(nullptr);
    return;
  }
  std::string driver, port;
  if (TPrinterHandle printer = OpenPrinterByName(device)) {
    DWORD bytes = 0;
    ::GetPrinterA(printer.Get(), 2, nullptr, 0, &bytes);
    if (bytes > 0) {
      std::vector<BYTE> info(bytes);
      if (::GetPrinterA(printer.Get(), 2, info.data(), bytes, &bytes)) {
        const PRINTER_INFO_2A* p = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
        driver = p->pDriverName ? p->pDriverName : "";
        port = p->pPortName ? p->pPortName : "";
      }
    }
  }
  // When the printer cannot be opened or read, driver and port stay empty and only the device name
  // is set.
  SetPrinter(driver.c_str(), device, port.c_str());
}

void TPrinter::SetPrinter(const char* driver, const char* device, const char* output)
{
  Data.SetDevNames(driver, device, output);
  std::vector<BYTE> mode = ReadCurrentDevMode(device);
  Data.SetDevMode(mode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(mode.data()));
}

void TPrinter::SetPageSizes(const TPrintDC& dc)
{
  PageSize = TSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
  PageSizeInch = TSize(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
}

bool TPrinter::Setup(TWindow* parent)
{
  PAGESETUPDLGA psd{};
  psd.lStructSize = sizeof psd;
  psd.hwndOwner = parent ? parent->GetHandle() : nullptr;
  TDeviceBlocks<PAGESETUPDLGA> blocks(psd, Data.MakeDevModeBlock(), Data.MakeDevNamesBlock());
  psd.Flags = Data.PageSetupFlags;
  psd.ptPaperSize = Data.PaperSize;
  psd.rtMinMargin = Data.MinMargin;
  psd.rtMargin = Data.Margin;
  if (!::PageSetupDlgA(&psd))
    return false;
  Data.SetDevModeFromBlock(blocks.DevMode());
  Data.SetDevNamesFromBlock(blocks.DevNames());
  Data.Margin = psd.rtMargin;
  Data.PaperSize = psd.ptPaperSize;
  return true;
}

TWindow* TPrinter::CreateAbortWindow(TWindow*, TPrintout&)
{
  return nullptr;
}

void TPrinter::ReportError(TWindow*, TPrintout&)
{
}

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt)
{
  // Error starts positive, so a cancelled print dialog returns false without calling ReportError.
  Error = 1;
  int minPage = 1, maxPage = 1, selFrom = 0, selTo = 0;
  printout.GetDialogInfo(minPage, maxPage, selFrom, selTo);
  std::unique_ptr<TPrintDC> dc;
  // A minPage of 0 means the printout has no page numbers: pages run from 1 until HasPage reports
  // none left, and the dialog hides its page range.
  int first = minPage ? minPage : 1, last = minPage ? maxPage : INT_MAX;
  if (prompt) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = parent ? parent->GetHandle() : nullptr;
    TDeviceBlocks<PRINTDLGA> blocks(pd, Data.MakeDevModeBlock(), Data.MakeDevNamesBlock());
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | (minPage ? 0 : PD_NOPAGENUMS);
    pd.nMinPage = pd.nFromPage = static_cast<WORD>(minPage);
    pd.nMaxPage = pd.nToPage = static_cast<WORD>(maxPage);
    pd.nCopies = static_cast<WORD>(Data.Copies);
    if (!::PrintDlgA(&pd))
      return false;
    Data.SetDevModeFromBlock(blocks.DevMode());
    Data.SetDevNamesFromBlock(blocks.DevNames());
    dc.reset(new TPrintDC(pd.hDC));
    // Only a page range the user chose overrides the printout's range.
    if (pd.Flags & PD_PAGENUMS) {
      first = pd.nFromPage;
      last = pd.nToPage;
    }
  } else {
    dc.reset(new TPrintDC(Data.GetDriverName(), Data.GetDeviceName(), Data.GetOutputName(), Data.GetDevMode()));
  }
  SetPageSizes(*dc);
  printout.SetPrintParams(dc.get(), PageSize);
  std::unique_ptr<TWindow> abortWindow(CreateAbortWindow(parent, printout));
  {
    // The program is in its modal state for the job's length, as under the
    // system's own print abort dialog: its abort procedure takes messages,
    // and a page that throws still ends the job (AbortDoc) and gives the
    // frame back.
    TModalState modal(parent ? parent->GetHandle() : nullptr);
    ::SetAbortProc(*dc, AbortProc);
    printout.BeginPrinting();
    TPrintJob job(*dc, printout.GetTitle());
    Error = job.StartResult();
    printout.BeginDocument(first, last, pfBoth);
    TRect band(0, 0, PageSize.cx, PageSize.cy);
    // The loop stops at the first failing StartPage or EndPage, after the last page, or when
    // HasPage returns false.
    for (int page = first; Error > 0 && page <= last && printout.HasPage(page); ++page) {
      Error = ::StartPage(*dc);
      if (Error > 0) {
        printout.PrintPage(page, band, pfBoth);
        // The context's starting objects are reselected so that the page leaves none of its own
        // selected before EndPage.
        dc->RestoreObjects();
        Error = ::EndPage(*dc);
      }
    }
    // Only a job with no error is handed to the spooler; otherwise the job's destructor aborts it
    // at the end of this block.
    if (Error > 0)
      job.End();
    printout.EndDocument();
    printout.EndPrinting();
  }
  // The abort window goes only after the modal state has ended.
  abortWindow.reset();
  if (Error <= 0)
    ReportError(parent, printout);
  return Error > 0;
}

} // namespace owl
