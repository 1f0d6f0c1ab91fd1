/*
 * Keeps the program's printer object. It loads and saves each printer's page setup in the settings
 * store, runs the page setup and print dialogs, and prints a printout's pages, with copies and
 * collation counted by the program. While any job or dialog is running (counted by TPrinterUse),
 * messages and actions that would touch the printer are held. They are released only when the
 * count returns to zero, and the actions run one at a time from a posted message. Print runs
 * PreparePageRange, then PageSetupDevMode and optionally RunPrintDialog, and finally JobPageRange
 * and PrintPages. CreatePrinterByName loads the stored page setup into each printer it makes.
 */
#include "print/TMyPrinter.h"
#include <commdlg.h>
#include <winspool.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "base/Centring.h"
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "base/TextFormat.h"
#include "owl/Handles.h"
#include "owl/TBoxOwner.h"
#include "owl/TDeviceBlocks.h"
#include "owl/TModalState.h"
#include "owl/TModule.h"
#include "owl/TPrintJob.h"
#include "owl/TPrintout.h"
#include "owl/TWindow.h"
#include "print/TPrintProgressDialog.h"
#include "resources/LanguageIds.h"

namespace {

// A section name must leave room for the settings root within a key path of
// 260 characters.
constexpr size_t MaxPrinterKeyChars = 200;

// A message kept while a printer is in use, posted unchanged once none is.
struct THeldRequest {
  HWND Target;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

// The number of TPrinterUse objects alive, shared by every printer object.
int PrinterUses = 0;
std::vector<THeldRequest> HeldRequests;
std::deque<std::function<void()>> HeldActions;
// True while a held action runs, so that a nested WM_RUN_HELD cannot start the next action inside
// it.
bool RunningHeldAction = false;

// A private message posted to the runner window; each post runs at most one action.
const UINT WM_RUN_HELD = WM_APP + 1;

void RunNextHeldAction();

// Runs the kept actions from a message of its own, so that each runs once
// the job it waited for has returned: an action may replace the printer
// object whose job that was. A message-only window: it is never shown.
class THeldActionRunner : public owl::TWindow {
public:
  // The window has no style and zero size, and Create runs here, so the window exists as soon as
  // the runner is made.
  THeldActionRunner() : owl::TWindow(nullptr, "")
  {
    Attr.Style = 0;
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
    Create();
  }
  const char* GetClassName() override { return "Orvenwick.Velmora.HeldPrints"; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
  {
    // Every other message gets the default handling.
    if (msg != WM_RUN_HELD)
      return owl::TWindow::WindowProc(msg, wParam, lParam);
    RunNextHeldAction();
    return 0;
  }

protected:
  HWND PerformCreate() override
  {
    return ::CreateWindowExA(0, GetClassName(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
  }
};

// Made with its window on first use, so that the window layer's own tables,
// made before it, outlive it at the program's end.
THeldActionRunner& Runner()
{
  static THeldActionRunner runner;
  return runner;
}

void AskForNextHeldAction()
{
  // Posts only when no printer is in use and an action is waiting; a post that arrives while a
  // printer is busy is ignored by RunNextHeldAction.
  if (PrinterUses == 0 && !HeldActions.empty())
    Runner().PostMessage(WM_RUN_HELD);
}

void RunNextHeldAction()
{
  // A job or dialog that runs now asks again when it ends; so does an
  // action that runs now (it may show boxes that let this message in).
  if (PrinterUses > 0 || RunningHeldAction || HeldActions.empty())
    return;
  // The action is taken off the queue before it runs, so an action that throws is not run again.
  std::function<void()> action = std::move(HeldActions.front());
  HeldActions.pop_front();
  // The destructor of TRunning clears the flag and asks for the next action even when the action
  // throws, so one failure does not stall the queue.
  struct TRunning {
    TRunning() { RunningHeldAction = true; }
    ~TRunning()
    {
      RunningHeldAction = false;
      AskForNextHeldAction();
    }
  } running;
  action();
}

// Marks a printer as in use for its lifetime; the last one to end posts the
// requests held meanwhile and lets the held actions run.
class TPrinterUse {
public:
  TPrinterUse() { ++PrinterUses; }
  ~TPrinterUse()
  {
    // Only the last use to end releases the held work, and nested uses just decrement. For
    // example, a Setup inside a job takes the count from 1 to 2 and back to 1, and nothing is
    // posted until the count reaches 0.
    if (--PrinterUses > 0)
      return;
    // The list is emptied before posting, so each request is posted once.
    std::vector<THeldRequest> held;
    held.swap(HeldRequests);
    // Targets destroyed in the meantime are skipped.
    for (const THeldRequest& r : held)
      if (::IsWindow(r.Target))
        ::PostMessageA(r.Target, r.Msg, r.WParam, r.LParam);
    AskForNextHeldAction();
  }
  TPrinterUse(const TPrinterUse&) = delete;
  TPrinterUse& operator=(const TPrinterUse&) = delete;
};

class TWaitCursor {
public:
  // Sets a system cursor loaded by its id and keeps the previous cursor to put back.
  TWaitCursor() : Old(::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)))) {}
  ~TWaitCursor() { Restore(); }
  // Restoring more than once is harmless: Print restores early, before its dialogs, and the
  // destructor then does nothing.
  void Restore() { if (!Restored) { ::SetCursor(Old); Restored = true; } }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
private:
  HCURSOR Old;
  bool Restored = false;
};

unsigned Fnv1a(const char* s)
{
  // A 32-bit hash in which each byte is xored in and the value is then multiplied; unsigned
  // arithmetic wraps modulo 2^32.
  unsigned h = 2166136261u;
  for (; *s; ++s) {
    h ^= static_cast<unsigned char>(*s);
    h *= 16777619u;
  }
  return h;
}

} // namespace

std::string PrintPageSection(const char* deviceName)
{
  // A null name is handled as an empty one.
  std::string name = deviceName ? deviceName : "";
  bool mapped = false;
  // Backslashes would add key levels, so each becomes '/'. For example, \\srv\laser becomes
  // //srv/laser and, because it was mapped, gets a hash tag.
  for (char& c : name)
    if (c == '\\') {
      c = '/';
      mapped = true;
    }
  // The 9 is the tag's length: '#' and eight hex digits. A name over 200 characters, or a mapped
  // name that would pass 200 with its tag, is cut to 191 so that the tagged name is at most 200.
  if (name.size() > MaxPrinterKeyChars || (mapped && name.size() + 9 > MaxPrinterKeyChars)) {
    name.resize(MaxPrinterKeyChars - 9);
    mapped = true;
  }
  // Names without backslashes that are within the limit are used as they are, with no tag.
  if (mapped) {
    // The hash of the whole name keeps names apart that share the cut prefix.
    char tag[16];
    std::snprintf(tag, sizeof tag, "#%08x", Fnv1a(deviceName));
    name += tag;
  }
  return "PrintPage\\" + name;
}

owl::TRect MinimumMargins(int offsetX, int offsetY, int physicalWidth, int physicalHeight,
                          int horzRes, int vertRes, int dpiX, int dpiY)
{
  // A resolution of 0 or less is taken as 1, so the division cannot be by zero.
  if (dpiX <= 0) dpiX = 1;
  if (dpiY <= 0) dpiY = 1;
  // Each side is the unprintable strip in thousandths of an inch, plus 1 after truncation. For
  // example, an offset of 50 at 600 dpi gives 50000/600 = 83, so 84. The right side with a width
  // of 5100, a printable width of 4900 and an offset of 100 is 100 pixels, giving 166 + 1 = 167.
  return owl::TRect(offsetX * 1000 / dpiX + 1, offsetY * 1000 / dpiY + 1,
                    (physicalWidth - horzRes - offsetX) * 1000 / dpiX + 1,
                    (physicalHeight - vertRes - offsetY) * 1000 / dpiY + 1);
}

int MetricToThousandths(int value)
{
  // Converts hundredths of a millimetre to thousandths of an inch, truncated; for example, 1000
  // gives 393.
  return static_cast<int>(value * 0.39370078740157477);
}

int ThousandthsToMetricMinimum(int value)
{
  // Converts thousandths of an inch to hundredths of a millimetre, adding 1 before truncation so
  // the result is never below the exact value; for example, 84 gives 213.36 + 1, which is 214.
  return static_cast<int>(value * 2.54 + 1.0);
}

// ---- TMyPrinter

TMyPrinter::TMyPrinter(owl::TModule* languageModule) : Module(languageModule) {}

bool TMyPrinter::PrinterInUse()
{
  return PrinterUses > 0;
}

bool TMyPrinter::HasWorkUnderWay()
{
  // Also true while held requests or actions are waiting, or one is running, and not only during a
  // job.
  return PrinterUses > 0 || !HeldRequests.empty() || !HeldActions.empty() || RunningHeldAction;
}

bool TMyPrinter::HoldWhilePrinterInUse(HWND target, UINT msg, WPARAM wParam, LPARAM lParam)
{
  // With no printer in use the caller acts at once itself; true means the message was kept to be
  // posted later.
  if (PrinterUses <= 0)
    return false;
  HeldRequests.push_back({target, msg, wParam, lParam});
  return true;
}

bool TMyPrinter::HoldWhilePrinterInUse(std::function<void()> action)
{
  // An empty function is refused, just as when no printer is in use.
  if (PrinterUses <= 0 || !action)
    return false;
  HeldActions.push_back(std::move(action));
  return true;
}

void TMyPrinter::SetPageSizes(const owl::TPrintDC& dc)
{
  owl::TPrinter::SetPageSizes(dc);
}

void TMyPrinter::SetPrinter(const char* driver, const char* device, const char* output)
{
  owl::TPrinter::SetPrinter(driver, device, output);
}

owl::TPrintDialogData& TMyPrinter::LoadPageSetup()
{
  // LOCALE_IMEASURE gives "0" for metric, which picks the default unit when none is stored.
  char measure[4] = "";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, sizeof measure);
  bool metric = std::strcmp(measure, "0") == 0;

  int offX, offY, physW, physH, horzRes, vertRes;
  {
    // The device context lives only inside this block, and only its measurements are kept.
    owl::TPrintDC dc(Data.GetDriverName(), Data.GetDeviceName(), Data.GetOutputName(), Data.GetDevMode());
    LogPixelsX = dc.GetDeviceCaps(LOGPIXELSX);
    LogPixelsY = dc.GetDeviceCaps(LOGPIXELSY);
    offX = dc.GetDeviceCaps(PHYSICALOFFSETX);
    offY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    physW = dc.GetDeviceCaps(PHYSICALWIDTH);
    physH = dc.GetDeviceCaps(PHYSICALHEIGHT);
    horzRes = dc.GetDeviceCaps(HORZRES);
    vertRes = dc.GetDeviceCaps(VERTRES);
  }
  owl::TRect minimum = MinimumMargins(offX, offY, physW, physH, horzRes, vertRes, LogPixelsX, LogPixelsY);
  // The minimum goes to the dialog (with PSD_MINMARGINS) and to MinMargins, which stays in
  // thousandths of an inch.
  Data.MinMargin = minimum;
  Data.PageSetupFlags = PSD_MINMARGINS;
  MinMargins = minimum;

  std::string key = PrintPageSection(Data.GetDeviceName());
  // Defined is written by SavePageSetup; until then the margins start at the printer's minimum.
  int defined = ReadSettingInt(key.c_str(), "Defined", 0);
  // The stored unit is 0 for metric and 1 for inches, as SavePageSetup writes it.
  int unit = ReadSettingInt(key.c_str(), "MeasureUnit", metric ? 0 : 1);
  // The stored margins are in the stored unit, with 1000 for a missing side.
  if (defined)
    Data.Margin = owl::TRect(ReadSettingInt(key.c_str(), "MarginLeft", 1000),
                             ReadSettingInt(key.c_str(), "MarginTop", 1000),
                             ReadSettingInt(key.c_str(), "MarginRight", 1000),
                             ReadSettingInt(key.c_str(), "MarginBottom", 1000));
  else
    Data.Margin = minimum;
  // Margins is the copy in thousandths of an inch; it is corrected below when the unit is metric.
  Margins = Data.Margin;

  if (DEVMODEA* mode = Data.GetDevMode()) {
    // The stored orientation and paper size (1 when absent) replace the device mode's, and
    // dmFields then names only those two fields.
    mode->dmOrientation = static_cast<short>(ReadSettingInt(key.c_str(), "Orientation", 1));
    mode->dmPaperSize = static_cast<short>(ReadSettingInt(key.c_str(), "PaperSize", 1));
    mode->dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  }

  Data.PageSetupFlags |= PSD_MARGINS;
  // In metric, the dialog's minimum is converted to hundredths of a millimetre, and Margins is
  // converted back from the stored metric margins, never falling below MinMargins.
  if (unit) {
    Data.PageSetupFlags |= PSD_INTHOUSANDTHSOFINCHES;
  } else {
    Data.PageSetupFlags |= PSD_INHUNDREDTHSOFMILLIMETERS;
    Data.MinMargin = owl::TRect(ThousandthsToMetricMinimum(Data.MinMargin.left),
                                ThousandthsToMetricMinimum(Data.MinMargin.top),
                                ThousandthsToMetricMinimum(Data.MinMargin.right),
                                ThousandthsToMetricMinimum(Data.MinMargin.bottom));
    Margins = owl::TRect(std::max<LONG>(MetricToThousandths(Margins.left), MinMargins.left),
                         std::max<LONG>(MetricToThousandths(Margins.top), MinMargins.top),
                         std::max<LONG>(MetricToThousandths(Margins.right), MinMargins.right),
                         std::max<LONG>(MetricToThousandths(Margins.bottom), MinMargins.bottom));
  }
  // Each of the dialog's margins is raised to its minimum, side by side, in the dialog's unit.
  Data.Margin = owl::TRect(std::max(Data.Margin.left, Data.MinMargin.left),
                           std::max(Data.Margin.top, Data.MinMargin.top),
                           std::max(Data.Margin.right, Data.MinMargin.right),
                           std::max(Data.Margin.bottom, Data.MinMargin.bottom));
  return Data;
}

void TMyPrinter::SavePageSetup()
{
  // Data.Margin holds what the dialog returned, in its unit. Margins takes it and, in metric, is
  // converted to thousandths of an inch and raised to MinMargins.
  Margins = Data.Margin;
  std::string key = PrintPageSection(Data.GetDeviceName());
  bool metric = (Data.PageSetupFlags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
  WriteSettingInt(key.c_str(), "MeasureUnit", metric ? 0 : 1);
  if (metric)
    Margins = owl::TRect(std::max<LONG>(MetricToThousandths(Margins.left), MinMargins.left),
                         std::max<LONG>(MetricToThousandths(Margins.top), MinMargins.top),
                         std::max<LONG>(MetricToThousandths(Margins.right), MinMargins.right),
                         std::max<LONG>(MetricToThousandths(Margins.bottom), MinMargins.bottom));
  // The margins are stored in the dialog's unit together with MeasureUnit, so LoadPageSetup reads
  // them back in the same unit.
  WriteSettingInt(key.c_str(), "MarginLeft", Data.Margin.left);
  WriteSettingInt(key.c_str(), "MarginRight", Data.Margin.right);
  WriteSettingInt(key.c_str(), "MarginTop", Data.Margin.top);
  WriteSettingInt(key.c_str(), "MarginBottom", Data.Margin.bottom);
  const DEVMODEA* mode = Data.GetDevMode();
  // With no device mode, 1 is stored for both fields, the same default that LoadPageSetup reads.
  WriteSettingInt(key.c_str(), "Orientation", mode ? mode->dmOrientation : 1);
  WriteSettingInt(key.c_str(), "PaperSize", mode ? mode->dmPaperSize : 1);
  // Defined makes later loads use the stored margins instead of the minimum.
  WriteSettingInt(key.c_str(), "Defined", 1);
}

bool TMyPrinter::Setup(owl::TWindow* parent)
{
  // In use while its dialog is open: the dialog works on this object.
  TPrinterUse inUse;
  // The setup is reloaded each time so the dialog opens with the stored setup for the current
  // printer.
  LoadPageSetup();
  // The dialog's printer choice is disabled, so the setup saved next stays under this printer's
  // name.
  Data.PageSetupFlags |= PSD_DISABLEPRINTER;
  bool ok = owl::TPrinter::Setup(parent);
  // The setup is saved whether or not the dialog was confirmed.
  SavePageSetup();
  return ok;
}

owl::TWindow* TMyPrinter::CreateAbortWindow(owl::TWindow* parent, owl::TPrintout& printout)
{
  // The progress dialog is built from the language module and shows the job's title.
  auto* dialog = new TPrintProgressDialog(parent, Module, printout.GetTitle());
  // A dialog that fails to create is deleted before the throw.
  if (!dialog->Create()) {
    delete dialog;
    throw owl::TXInvalidWindow("print progress dialog");
  }
  return dialog;
}

void TMyPrinter::ReportError(owl::TWindow* parent, owl::TPrintout& printout)
{
  const char* text = nullptr;
  // Error holds the last spooler result; each listed SP_ code gets its own text.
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

bool TMyPrinter::Print(owl::TWindow* parent, owl::TPrintout& printout, bool prompt)
{
  // In use from here on, the print dialog included: a Print or Fax from a
  // window that the dialog leaves enabled (a floating bar) waits for it.
  TPrinterUse job;
  // A positive Error means success, and each step below stops once Error is 0 or less.
  Error = 1;
  TWaitCursor cursor;
  int selFrom = 0, selTo = 0;
  // Fills the dialog's page limits and the selection, which JobPageRange uses again after the
  // dialog.
  PreparePageRange(printout, selFrom, selTo);

  owl::TPrinterHandle printer = owl::OpenPrinterByName(Data.GetDeviceName());
  if (!printer) {
    // Nothing can be printed: say so rather than answer success.
    Error = SP_ERROR;
    cursor.Restore();
    ShowMessageByIdEx(parent ? parent->GetHandle() : nullptr, IDS_PRINT_FAILED, Module, false);
    return false;
  }
  // Builds the device mode from the printer's current one with the stored orientation and paper
  // size, and sets it on Data; the returned block goes to the print dialog.
  owl::TGlobalHandle modeBlock = PageSetupDevMode(printer.Get());

  PRINTDLGA pd{};
  pd.lStructSize = sizeof(PRINTDLGA); // a 64-bit dialog refuses the 32-bit record's 66 bytes
  pd.Flags = Data.Flags;
  pd.nFromPage = static_cast<WORD>(Data.FromPage);
  pd.nToPage = static_cast<WORD>(Data.ToPage);
  pd.nMinPage = static_cast<WORD>(Data.MinPage);
  pd.nMaxPage = static_cast<WORD>(Data.MaxPage);
  // Copies default to the stored count, and the dialog may raise it.
  int copies = Data.Copies;
  if (prompt) {
    cursor.Restore();
    // A cancel or a dialog failure returns false with nothing printed.
    if (!RunPrintDialog(parent, pd, std::move(modeBlock), copies))
      return false;
  } else if (DEVMODEA* mode = Data.GetDevMode()) {
    // The program counts the copies: a driver's own count would multiply them.
    mode->dmCopies = 1;
    mode->dmFields |= DM_COPIES;
  }
  // At least one copy is always printed.
  if (copies < 1)
    copies = 1;

  // The printing DC is made from Data after the dialog, so it uses the chosen printer and device
  // mode.
  owl::TPrintDC dc(Data.GetDriverName(), Data.GetDeviceName(), Data.GetOutputName(), Data.GetDevMode());
  SetPageSizes(dc);
  printout.SetPrintParams(&dc, PageSize);
  // The progress window is owned here and destroyed right after the pages, before any error box
  // appears.
  std::unique_ptr<owl::TWindow> progress(CreateAbortWindow(parent, printout));
  cursor.Restore();
  PrintPages(parent, printout, dc, JobPageRange(prompt, pd, selFrom, selTo), copies);
  progress.reset();

  // A spooler failure the spooler did not report itself.
  if (Error <= 0 && (Error & SP_NOTREPORTED))
    ReportError(parent, printout);
  // Returns true only when the last spooler result was positive.
  return Error > 0;
}

void TMyPrinter::PreparePageRange(owl::TPrintout& printout, int& selFrom, int& selTo)
{
  // GetDialogInfo sets MinPage, MaxPage and the selection; a selFrom of 0 means there is no
  // selection.
  printout.GetDialogInfo(Data.MinPage, Data.MaxPage, selFrom, selTo);
  if (selFrom != 0) {
    Data.Flags &= ~static_cast<DWORD>(PD_NOSELECTION);
    Data.FromPage = selFrom;
    Data.ToPage = selTo;
  } else {
    // With no selection the range is opened wide, from 0 to 999, for the clamp below to narrow.
    Data.Flags |= PD_NOSELECTION;
    Data.FromPage = 0;
    Data.ToPage = 999;
  }
  // Clamps a page into MinPage..MaxPage; with pages 1 to 5, 0 becomes 1 and 999 becomes 5.
  auto clampPage = [this](int p) { return p < Data.MinPage ? Data.MinPage : (p > Data.MaxPage ? Data.MaxPage : p); };
  // A MinPage of 0 means the printout gives no page numbers, so the dialog's page fields are
  // disabled and the range is left unclamped.
  if (Data.MinPage != 0) {
    Data.Flags &= ~static_cast<DWORD>(PD_NOPAGENUMS);
    Data.FromPage = clampPage(Data.FromPage);
    Data.ToPage = clampPage(Data.ToPage);
  } else {
    Data.Flags |= PD_NOPAGENUMS;
  }
}

owl::TGlobalHandle TMyPrinter::PageSetupDevMode(HANDLE printer)
{
  char* device = const_cast<char*>(Data.GetDeviceName());
  // Called without buffers, DocumentProperties returns the size the device mode needs, including
  // the driver's private bytes.
  LONG modeBytes = ::DocumentPropertiesA(nullptr, printer, device, nullptr, nullptr, 0);
  if (modeBytes <= 0)
    return owl::TGlobalHandle();
  std::vector<BYTE> current(static_cast<size_t>(modeBytes));
  DEVMODEA* out = reinterpret_cast<DEVMODEA*>(current.data());
  if (::DocumentPropertiesA(nullptr, printer, device, out, nullptr, DM_OUT_BUFFER) != IDOK)
    return owl::TGlobalHandle();
  std::vector<BYTE> merged(current.size());
  // Passing the current mode back in has the driver check it; if that fails, the unmerged copy is
  // used.
  if (::DocumentPropertiesA(nullptr, printer, device, reinterpret_cast<DEVMODEA*>(merged.data()), out,
                            DM_IN_BUFFER | DM_OUT_BUFFER) == IDOK)
    current.swap(merged);

  const DEVMODEA* src = reinterpret_cast<const DEVMODEA*>(current.data());
  // Copies the mode's own size plus its private bytes, but never more than the buffer holds. The
  // block is at least a DEVMODEA in size and is zero-filled beyond the copied bytes.
  SIZE_T bytes = static_cast<SIZE_T>(src->dmSize) + src->dmDriverExtra;
  bytes = std::min<SIZE_T>(bytes, current.size());
  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<SIZE_T>(bytes, sizeof(DEVMODEA))));
  if (!block)
    return block;
  owl::TGlobalLock<DEVMODEA> mode(block.Get());
  if (mode) {
    const std::string key = PrintPageSection(Data.GetDeviceName());
    std::memcpy(mode.Get(), src, bytes);
    // The stored orientation and paper size replace the printer's, as in LoadPageSetup, but
    // dmFields is kept.
    mode->dmOrientation = static_cast<short>(ReadSettingInt(key.c_str(), "Orientation", 1));
    mode->dmPaperSize = static_cast<short>(ReadSettingInt(key.c_str(), "PaperSize", 1));
    Data.SetDevMode(mode.Get());
  }
  // The handle is empty when sizing or reading the mode failed, and Data then keeps its previous
  // device mode.
  return block;
}

bool TMyPrinter::RunPrintDialog(owl::TWindow* parent, PRINTDLGA& pd, owl::TGlobalHandle mode, int& copies)
{
  // The flags are replaced, not added to: the hook is enabled and selection is marked as
  // unavailable.
  pd.Flags = PD_ENABLEPRINTHOOK | PD_NOSELECTION;
  pd.hwndOwner = parent ? parent->GetHandle() : nullptr;
  // The stored copy count is put into both the dialog and the device mode.
  pd.nCopies = static_cast<WORD>(Data.Copies);
  if (mode) {
    owl::TGlobalLock<DEVMODEA> m(mode.Get());
    if (m)
      m->dmCopies = static_cast<short>(Data.Copies);
  }
  // The printer's names too, so that the dialog opens on this printer
  // (a device mode holds at most 31 characters of its name).
  owl::TDeviceBlocks<PRINTDLGA> blocks(pd, std::move(mode), Data.MakeDevNamesBlock());
  // The hook centres the dialog over its owner on WM_INITDIALOG.
  pd.lpfnPrintHook = CenterOnParentHook;
  if (!::PrintDlgA(&pd)) {
    // A cancel gives extended error 0, which has no text, so only real failures show a box.
    if (const char* text = PrintDialogErrorText(::CommDlgExtendedError()))
      ::MessageBoxA(owl::TBoxOwner(pd.hwndOwner), text, "Error", MB_OK);
    return false;
  }
  copies = pd.nCopies;
  if (blocks.DevMode()) {
    owl::TGlobalLock<DEVMODEA> m(blocks.DevMode());
    if (m) {
      // The device mode's count wins when it is larger, and is then set to 1 so the copies are not
      // multiplied again. For example, nCopies 1 with dmCopies 3 gives 3 copies and sets dmCopies
      // to 1.
      if ((m->dmFields & DM_COPIES) && m->dmCopies > copies) {
        copies = m->dmCopies;
        m->dmCopies = 1;
      }
      // The dialog answers its collate box in its flags; the copy loop reads
      // the device mode's, which the dialog need not have set.
      m->dmCollate = (pd.Flags & PD_COLLATE) ? DMCOLLATE_TRUE : DMCOLLATE_FALSE;
      m->dmFields |= DM_COLLATE;
      Data.SetDevMode(m.Get());
    }
  }
  // Keeps the printer the user picked in the dialog.
  Data.SetDevNamesFromBlock(blocks.DevNames());
  return true;
}

TMyPrinter::TPageRange TMyPrinter::JobPageRange(bool prompt, const PRINTDLGA& pd, int selFrom, int selTo) const
{
  // A selection from the printout wins even without the dialog. After that come page numbers
  // chosen in the dialog, then all of the printout's pages, and otherwise pages from 1 with no
  // upper limit, ended by HasPage.
  if ((prompt && (pd.Flags & PD_SELECTION)) || selFrom != 0)
    return {selFrom, selTo};
  if (prompt && (pd.Flags & PD_PAGENUMS))
    return {pd.nFromPage, pd.nToPage};
  if (Data.MinPage != 0)
    return {Data.MinPage, Data.MaxPage};
  return {1, INT_MAX};
}

void TMyPrinter::PrintPages(owl::TWindow* parent, owl::TPrintout& printout, owl::TPrintDC& dc, TPageRange range,
                            int copies)
{
  // However the job ends, a page that throws included, the spooler's job is
  // aborted unless it was ended and the frame is enabled again. Meanwhile the
  // program is in its modal state, as under the system's print abort dialog:
  // the abort procedure takes messages, and no bar may reach the program.
  owl::TModalState modal(parent ? parent->GetHandle() : nullptr);
  ::SetAbortProc(dc, AbortProc);
  // One band covers the whole page.
  owl::TRect band(0, 0, PageSize.cx, PageSize.cy);
  printout.BeginPrinting();
  const unsigned flags = owl::pfBoth;
  owl::TPrintJob job(dc, printout.GetTitle());
  // A start result of 0 or less skips every page.
  Error = job.StartResult();
  printout.BeginDocument(range.First, range.Last, flags);

  const DEVMODEA* mode = Data.GetDevMode();
  // Collation is read from the device mode, which RunPrintDialog set from the dialog's box; with
  // no device mode, printing is uncollated.
  const bool collate = mode && mode->dmCollate != 0;
  // Collated printing repeats the whole range, while uncollated printing repeats each page. For
  // example, 3 copies of pages 1 and 2 print 1,2,1,2,1,2 collated, or 1,1,1,2,2,2 uncollated.
  const int outer = collate ? copies : 1, inner = collate ? 1 : copies;
  for (int o = 0; o < outer && Error > 0; ++o)
    for (int p = range.First; Error > 0 && p <= range.Last && printout.HasPage(p); ++p) {
      for (int i = 0; i < inner && Error > 0; ++i) {
        Error = ::StartPage(dc);
        if (Error > 0) {
          printout.PrintPage(p, band, flags);
          // The DC's selected objects are restored before the page ends.
          dc.RestoreObjects();
          Error = ::EndPage(dc);
          // An EndPage result of zero is treated as success, so the loop goes on.
          if (Error == 0)
            Error = 1;
        }
      }
      // Without this check, ++p past INT_MAX would overflow.
      if (p == INT_MAX)
        break;
    }
  // Only a job with no failure is ended; any other job is left to the job object's destructor.
  if (Error > 0)
    job.End();
  // The printout is told that the document and printing have ended, whether or not any page
  // failed.
  printout.EndDocument();
  printout.EndPrinting();
}

// ---- the printer by role or name

TMyPrinter* CreatePrinterForRole(TPrinterRole role, owl::TModule* languageModule)
{
  // Print and Copy share the print printer and Fax has its own; any other role keeps an empty
  // name, which is then looked up as given.
  char name[260] = "";
  if (role == TPrinterRole::Print || role == TPrinterRole::Copy)
    ReadSettingString("PrintPage", "PrintPrinter", "-", name, sizeof name);
  else if (role == TPrinterRole::Fax)
    ReadSettingString("PrintPage", "FaxPrinter", "-", name, sizeof name);
  // The stored value "-" selects the default printer.
  return CreatePrinterByName(name, languageModule);
}

TMyPrinter* CreatePrinterByName(const char* name, owl::TModule* languageModule)
{
  if (!name)
    return nullptr;
  std::unique_ptr<TMyPrinter> printer;
  try {
    // "-" and "<default>" give a printer object with no SetPrinter call, with its page setup
    // loaded.
    if (std::strcmp(name, "-") == 0 || std::strcmp(name, "<default>") == 0) {
      printer.reset(new TMyPrinter(languageModule));
      printer->LoadPageSetup();
      return printer.release();
    }
    DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD bytes = 0, count = 0;
    ::EnumPrintersA(flags, nullptr, 2, nullptr, 0, &bytes, &count);
    // The first call only asks for the buffer size, and the second fills the buffer; a size of
    // zero returns null.
    if (bytes == 0)
      return nullptr;
    std::vector<BYTE> buffer(bytes);
    if (!::EnumPrintersA(flags, nullptr, 2, buffer.data(), bytes, &bytes, &count))
      return nullptr;
    const PRINTER_INFO_2A* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      // The name must match exactly, case included, and the first match is used.
      if (!info[i].pPrinterName || std::strcmp(info[i].pPrinterName, name) != 0)
        continue;
      printer.reset(new TMyPrinter(languageModule));
      printer->SetPrinter(info[i].pDriverName, info[i].pPrinterName, info[i].pPortName);
      printer->LoadPageSetup();
      return printer.release();
    }
  } catch (const owl::TXBase&) {
  }
  // Library errors while making or loading the printer also end here with null, and the unique_ptr
  // deletes a half-made printer.
  return nullptr;
}

// ---- job helpers

UINT_PTR CALLBACK CenterOnParentHook(HWND dialog, UINT message, WPARAM, LPARAM)
{
  // Only WM_INITDIALOG is handled, and returning 0 leaves all other processing to the dialog.
  if (message == WM_INITDIALOG) {
    HWND parent = ::GetParent(dialog);
    RECT pr, dr;
    if (parent && ::GetWindowRect(parent, &pr) && ::GetWindowRect(dialog, &dr)) {
      // Centres the dialog's rectangle on its parent's, keeping its size.
      POINT p = CenteredOrigin(pr, dr);
      ::MoveWindow(dialog, p.x, p.y, dr.right - dr.left, dr.bottom - dr.top, TRUE);
    }
  }
  return 0;
}

const char* PrintDialogErrorText(DWORD code)
{
  // Gives the text for an extended dialog error code; 0, which a cancel gives, and any unlisted
  // code yield null, so no message is shown.
  switch (code) {
  case 1: return "The lStructSize member of the initialization structure for the corresponding common dialog box is invalid.";
  case 2: return "The common dialog box function failed during initialization. This error often occurs when sufficient memory is not available.";
  case 3: return "The ENABLETEMPLATE flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but you failed to provide a corresponding template.";
  case 4: return "The ENABLETEMPLATE flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but you failed to provide a corresponding instance handle.";
  case 5: return "The common dialog box function failed to load a specified string.";
  case 6: return "The common dialog box function failed to find a specified resource.";
  case 7: return "The common dialog box function failed to load a specified resource.";
  case 8: return "The common dialog box function failed to lock a specified resource.";
  case 9: return "The common dialog box function was unable to allocate memory for internal structures.";
  case 10: return "The common dialog box function was unable to lock the memory associated with a handle.";
  case 11: return "The ENABLEHOOK flag was set in the Flags member of the initialization structure for the corresponding common dialog box, but you failed to provide a pointer to a corresponding hook procedure.";
  case 12: return "The RegisterWindowMessage function returned an error code when it was called by the common dialog box function.";
  case 4097: return "The PrintDlg function failed to load the required resources.";
  case 4098: return "The PrintDlg function failed to parse the strings in the [devices] section of the WIN.INI file.";
  case 4099: return "The PD_RETURNDEFAULT flag was specified in the Flags member of the PRINTDLG structure, but the hDevMode or hDevNames member was not NULL.";
  case 4100: return "The PrintDlg function failed to load the device driver for the specified printer.";
  case 4101: return "The printer driver failed to initialize a DEVMODE structure. (This error code applies only to printer drivers written for Windows versions 3.0 and later.)";
  case 4102: return "The PrintDlg function failed during initialization, and there is no more specific extended error code to describe the failure. This is the generic default error code for the function.";
  case 4103: return "No printer drivers were found.";
  case 4104: return "A default printer does not exist.";
  case 4105: return "The data in the DEVMODE and DEVNAMES structures describes two different printers.";
  case 4106: return "The PrintDlg function failed when it attempted to create an information context.";
  case 4107: return "The [devices] section of the WIN.INI file did not contain an entry for the requested printer.";
  case 4108: return "You called the PrintDlg function with the DN_DEFAULTPRN flag specified in the wDefault member of the DEVNAMES structure, but the printer described by the other structure members did not match the current default printer.";
  case 65535: return "The dialog box could not be created. The common dialog box function's call to the DialogBox function failed. For example, this error occurs if the common dialog box call specifies an invalid window handle.";
  default: return nullptr;
  }
}
