#include "owl/TPrinter.h"
#include <commdlg.h>
#include <winspool.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TPrintout.h"
#include "owl/TWindow.h"

namespace owl {

HDC TPrinter::UserAbortDC = nullptr;

// ---- TPrintDC

TPrintDC::TPrintDC(const char* driver, const char* device, const char* output, const DEVMODEA* mode)
  : TDC(::CreateDCA(driver && *driver ? driver : nullptr, device, output && *output ? output : nullptr, mode))
{
  if (!Handle)
    throw TXPrinter(std::string("Cannot make a device context for the printer ") + (device ? device : ""));
  KeepObjects();
}

TPrintDC::TPrintDC(HDC dc) : TDC(dc)
{
  if (!Handle)
    throw TXPrinter("No printer device context");
  KeepObjects();
}

TPrintDC::~TPrintDC()
{
  if (Handle)
    ::DeleteDC(Handle);
}

void TPrintDC::KeepObjects()
{
  Pen = ::GetCurrentObject(Handle, OBJ_PEN);
  Brush = ::GetCurrentObject(Handle, OBJ_BRUSH);
  Font = ::GetCurrentObject(Handle, OBJ_FONT);
  Palette = static_cast<HPALETTE>(::GetCurrentObject(Handle, OBJ_PAL));
}

void TPrintDC::RestoreObjects()
{
  if (Pen) ::SelectObject(Handle, Pen);
  if (Brush) ::SelectObject(Handle, Brush);
  if (Font) ::SelectObject(Handle, Font);
  if (Palette) ::SelectPalette(Handle, Palette, FALSE);
}

// ---- TPrintDialogData

const DEVMODEA* TPrintDialogData::GetDevMode() const
{
  return DevMode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(DevMode.data());
}

DEVMODEA* TPrintDialogData::GetDevMode()
{
  return DevMode.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(DevMode.data());
}

void TPrintDialogData::SetDevMode(const DEVMODEA* mode)
{
  if (!mode || mode->dmSize == 0) {
    DevMode.clear();
    return;
  }
  // A driver may hand out a shorter (older) record: keep at least a whole
  // DEVMODEA so that every field can be read and set.
  size_t bytes = static_cast<size_t>(mode->dmSize) + mode->dmDriverExtra;
  std::vector<BYTE> copy(std::max(bytes, sizeof(DEVMODEA)), 0);
  std::memcpy(copy.data(), mode, bytes);
  DevMode.swap(copy);
}

void TPrintDialogData::SetDevModeFromBlock(HGLOBAL block)
{
  if (!block)
    return;
  TGlobalLock<DEVMODEA> mode(block);
  if (mode && ::GlobalSize(block) >= sizeof(WORD) * 2 + CCHDEVICENAME)
    SetDevMode(mode.Get());
}

void TPrintDialogData::SetDevNamesFromBlock(HGLOBAL block)
{
  if (!block)
    return;
  TGlobalLock<BYTE> p(block);
  if (!p)
    return;
  const DEVNAMES* names = reinterpret_cast<const DEVNAMES*>(p.Get());
  const char* base = reinterpret_cast<const char*>(p.Get());
  SetDevNames(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset);
}

HGLOBAL TPrintDialogData::MakeDevModeBlock() const
{
  const DEVMODEA* mode = GetDevMode();
  if (!mode)
    return nullptr;
  SIZE_T bytes = static_cast<SIZE_T>(mode->dmSize) + mode->dmDriverExtra;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (block) {
    TGlobalLock<BYTE> p(block);
    if (p)
      std::memcpy(p.Get(), mode, bytes);
  }
  return block;
}

HGLOBAL TPrintDialogData::MakeDevNamesBlock() const
{
  if (Device.empty())
    return nullptr;
  size_t driver = Driver.size() + 1, device = Device.size() + 1, output = Output.size() + 1;
  size_t bytes = sizeof(DEVNAMES) + driver + device + output;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (!block)
    return nullptr;
  TGlobalLock<BYTE> p(block);
  if (!p)
    return block;
  DEVNAMES* names = reinterpret_cast<DEVNAMES*>(p.Get());
  char* base = reinterpret_cast<char*>(p.Get());
  names->wDriverOffset = static_cast<WORD>(sizeof(DEVNAMES));
  names->wDeviceOffset = static_cast<WORD>(names->wDriverOffset + driver);
  names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + device);
  names->wDefault = 0;
  std::memcpy(base + names->wDriverOffset, Driver.c_str(), driver);
  std::memcpy(base + names->wDeviceOffset, Device.c_str(), device);
  std::memcpy(base + names->wOutputOffset, Output.c_str(), output);
  return block;
}

void TPrintDialogData::SetDevNames(const char* driver, const char* device, const char* output)
{
  Driver = driver ? driver : "";
  Device = device ? device : "";
  Output = output ? output : "";
}

// ---- TPrinter

namespace {

// Pumps the application's messages while the spooler works; stops a job that
// the user aborted or the spooler gave up.
BOOL CALLBACK DefaultAbortProc(HDC dc, int code)
{
  if (TApplication* app = TApplication::Current())
    app->PumpWaitingMessages();
  if (TPrinter::UserAbortDC == dc || TPrinter::UserAbortDC == reinterpret_cast<HDC>(-1)) {
    TPrinter::UserAbortDC = nullptr;
    return FALSE;
  }
  return code == 0 || code == SP_OUTOFDISK;
}

class TPrinterHandle {
public:
  explicit TPrinterHandle(const char* device)
  {
    if (device && *device && !::OpenPrinterA(const_cast<char*>(device), &H, nullptr))
      H = nullptr;
  }
  ~TPrinterHandle() { if (H) ::ClosePrinter(H); }
  TPrinterHandle(const TPrinterHandle&) = delete;
  TPrinterHandle& operator=(const TPrinterHandle&) = delete;
  HANDLE Get() const { return H; }
private:
  HANDLE H = nullptr;
};

} // namespace

TPrinter::TPrinter()
{
  GetDefaultPrinter();
}

TPrinter::~TPrinter() = default;

std::vector<BYTE> TPrinter::ReadCurrentDevMode(const char* device)
{
  std::vector<BYTE> mode;
  TPrinterHandle printer(device);
  if (!printer.Get())
    return mode;
  char* name = const_cast<char*>(device);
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
  TPrinterHandle printer(device);
  if (printer.Get()) {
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
  psd.hDevMode = Data.MakeDevModeBlock();
  psd.hDevNames = Data.MakeDevNamesBlock();
  psd.Flags = Data.PageSetupFlags;
  psd.ptPaperSize = Data.PaperSize;
  psd.rtMinMargin = Data.MinMargin;
  psd.rtMargin = Data.Margin;
  bool ok = ::PageSetupDlgA(&psd) != FALSE;
  if (ok) {
    Data.SetDevModeFromBlock(psd.hDevMode);
    Data.SetDevNamesFromBlock(psd.hDevNames);
    Data.Margin = psd.rtMargin;
    Data.PaperSize = psd.ptPaperSize;
  }
  if (psd.hDevMode) ::GlobalFree(psd.hDevMode);
  if (psd.hDevNames) ::GlobalFree(psd.hDevNames);
  return ok;
}

TWindow* TPrinter::CreateAbortWindow(TWindow*, TPrintout&)
{
  return nullptr;
}

void TPrinter::ReportError(TWindow* parent, TPrintout& printout)
{
  const char* text = nullptr;
  switch (Error) {
  case SP_APPABORT: text = "The job was cancelled by the program."; break;
  case SP_USERABORT: text = "The job was cancelled from the spooler."; break;
  case SP_OUTOFDISK: text = "Out of disk space while spooling."; break;
  case SP_OUTOFMEMORY: text = "Out of memory while spooling."; break;
  default: text = "The printer reported an error."; break;
  }
  std::string caption = std::string("Printing ") + printout.GetTitle();
  ::MessageBoxA(parent ? parent->GetHandle() : nullptr, text, caption.c_str(), MB_OK | MB_ICONSTOP);
}

bool TPrinter::Print(TWindow* parent, TPrintout& printout, bool prompt)
{
  Error = 1;
  int minPage = 1, maxPage = 1, selFrom = 0, selTo = 0;
  printout.GetDialogInfo(minPage, maxPage, selFrom, selTo);
  std::unique_ptr<TPrintDC> dc;
  int first = minPage ? minPage : 1, last = minPage ? maxPage : INT_MAX;
  if (prompt) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = parent ? parent->GetHandle() : nullptr;
    pd.hDevMode = Data.MakeDevModeBlock();
    pd.hDevNames = Data.MakeDevNamesBlock();
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | (minPage ? 0 : PD_NOPAGENUMS);
    pd.nMinPage = pd.nFromPage = static_cast<WORD>(minPage);
    pd.nMaxPage = pd.nToPage = static_cast<WORD>(maxPage);
    pd.nCopies = static_cast<WORD>(Data.Copies);
    if (!::PrintDlgA(&pd)) {
      if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
      if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
      return false;
    }
    Data.SetDevModeFromBlock(pd.hDevMode);
    Data.SetDevNamesFromBlock(pd.hDevNames);
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    dc.reset(new TPrintDC(pd.hDC));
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
  if (parent) parent->EnableWindow(false);
  ::SetAbortProc(*dc, DefaultAbortProc);
  printout.BeginPrinting();
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = printout.GetTitle();
  Error = ::StartDocA(*dc, &doc);
  printout.BeginDocument(first, last, pfBoth);
  TRect band(0, 0, PageSize.cx, PageSize.cy);
  for (int page = first; Error > 0 && page <= last && printout.HasPage(page); ++page) {
    Error = ::StartPage(*dc);
    if (Error > 0) {
      printout.PrintPage(page, band, pfBoth);
      dc->RestoreObjects();
      Error = ::EndPage(*dc);
    }
  }
  if (Error > 0)
    ::EndDoc(*dc);
  printout.EndDocument();
  printout.EndPrinting();
  if (parent) parent->EnableWindow(true);
  abortWindow.reset();
  if (Error <= 0)
    ReportError(parent, printout);
  return Error > 0;
}

} // namespace owl
