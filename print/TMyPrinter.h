// The program's printer: a spooler printer with a page setup kept per
// printer in the registry, its minimum and chosen margins (thousandths of an
// inch) and the program's own print loop.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include "owl/Handles.h"
#include "owl/TPrinter.h"
#include "print/TPrinterRole.h"

namespace owl { class TModule; class TPrintout; class TWindow; }

class TMyPrinter : public owl::TPrinter {
public:
  // On the system's default printer; the caller then loads the page setup.
  explicit TMyPrinter(owl::TModule* languageModule);

  // Minimum margins, margins, unit and device mode from the printer and the
  // registry. Raises owl::TXPrinter when no device context can be made.
  owl::TPrintDialogData& LoadPageSetup();
  void SavePageSetup();

  bool Setup(owl::TWindow* parent) override;
  bool Print(owl::TWindow* parent, owl::TPrintout& printout, bool prompt) override;
  void SetPageSizes(const owl::TPrintDC& dc) override;
  void SetPrinter(const char* driver, const char* device, const char* output) override;
  owl::TWindow* CreateAbortWindow(owl::TWindow* parent, owl::TPrintout& printout) override;
  // Tells the user why the spooler ended the job, unless the spooler did.
  void ReportError(owl::TWindow* parent, owl::TPrintout& printout) override;

  owl::TModule* Module;
  owl::TRect MinMargins; // left, top, right, bottom
  owl::TRect Margins;
  int LogPixelsX = 0;
  int LogPixelsY = 0;

  // Whether a printer is in use in this process: a print job runs, or a
  // printer's print or page setup dialog is open. Nothing may replace the
  // client's printer object meanwhile.
  static bool PrinterInUse();
  // While a printer is in use, keeps a request to post it to target once
  // none is (a window closed meanwhile gets nothing): true when it was kept.
  static bool HoldWhilePrinterInUse(HWND target, UINT msg, WPARAM wParam, LPARAM lParam);
  // While a printer is in use, keeps action to run once none is, after the
  // job that made it wait has returned; actions run one at a time, in their
  // order. What the action needs stays alive until it runs; one still kept
  // when the program ends is dropped. True when it was kept.
  static bool HoldWhilePrinterInUse(std::function<void()> action);
  // A printer is in use, or a request or action kept meanwhile has not run
  // yet (or runs now): ending the program would free what it works on.
  static bool HasWorkUnderWay();

private:
  struct TPageRange {
    int First;
    int Last;
  };
  // The printout's pages and selection into the dialog data.
  void PreparePageRange(owl::TPrintout& printout, int& selFrom, int& selTo);
  // The printer's current device mode, merged and checked by its driver,
  // with the page setup's orientation and paper; none when the driver has none.
  owl::TGlobalHandle PageSetupDevMode(HANDLE printer);
  // The print dialog on this printer: false when the user cancelled it or
  // it failed; copies becomes the count the program prints.
  bool RunPrintDialog(owl::TWindow* parent, PRINTDLGA& pd, owl::TGlobalHandle mode, int& copies);
  TPageRange JobPageRange(bool prompt, const PRINTDLGA& pd, int selFrom, int selTo) const;
  // One spooler job of the range, copies times; Error holds the outcome.
  void PrintPages(owl::TWindow* parent, owl::TPrintout& printout, owl::TPrintDC& dc, TPageRange range,
                  int copies);
};

// The registry section of a printer's page setup: "PrintPage\" + device name.
// Names with backslashes (network printers) or too long for a key map to a
// key of their own that the same name always gives.
std::string PrintPageSection(const char* deviceName);

// The printer for a role; null when it is not installed or cannot be used.
TMyPrinter* CreatePrinterForRole(TPrinterRole role, owl::TModule* languageModule);
// "-" and "<default>" mean the system's default printer.
TMyPrinter* CreatePrinterByName(const char* name, owl::TModule* languageModule);

// Centres the print dialog over its parent.
UINT_PTR CALLBACK CenterOnParentHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The text for an error code of the print dialog, or null for none.
const char* PrintDialogErrorText(DWORD code);

// The minimum margins (thousandths of an inch) from a printer's geometry.
owl::TRect MinimumMargins(int offsetX, int offsetY, int physicalWidth, int physicalHeight,
                          int horzRes, int vertRes, int dpiX, int dpiY);
// Hundredths of a millimetre to thousandths of an inch, truncated.
int MetricToThousandths(int value);
// A minimum margin in thousandths of an inch as the metric dialog shows it.
int ThousandthsToMetricMinimum(int value);
