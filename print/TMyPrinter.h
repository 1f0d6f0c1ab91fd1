// The program's printer: a spooler printer with a page setup kept per
// printer in the registry, its minimum and chosen margins (thousandths of an
// inch) and the program's own print loop.
#pragma once
#include <windows.h>
#include <string>
#include "owl/TDialog.h"
#include "owl/TPrinter.h"
#include "app/base/TCenterDialog.h"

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

  owl::TModule* Module;
  owl::TRect MinMargins; // left, top, right, bottom
  owl::TRect Margins;
  int LogPixelsX = 0;
  int LogPixelsY = 0;

  // Whether a print job runs in this process.
  static bool IsPrinting();
  // While a job runs, keeps a request to post it to target after the job
  // (a scan-and-print must not replace the printer that is printing): true
  // when it was kept.
  static bool HoldWhilePrinting(HWND target, UINT msg, WPARAM wParam, LPARAM lParam);
};

// The registry section of a printer's page setup: "PrintPage\" + device name.
// Names with backslashes (network printers) or too long for a key map to a
// key of their own that the same name always gives.
std::string PrintPageSection(const char* deviceName);

// The printer for a role: 0 and 2 "PrintPage"/"PrintPrinter", 1
// "PrintPage"/"FaxPrinter"; null when it is not installed or cannot be used.
TMyPrinter* CreatePrinterForRole(int role, owl::TModule* languageModule);
// "-" and "<default>" mean the system's default printer.
TMyPrinter* CreatePrinterByName(const char* name, owl::TModule* languageModule);

// The abort procedure of the program's jobs.
BOOL CALLBACK PrintAbortProc(HDC dc, int code);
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

// Shown while a job spools; made and destroyed by TMyPrinter::Print.
class TPrintProgressDialog : public TCenterDialog {
public:
  TPrintProgressDialog(owl::TWindow* parent, owl::TModule* languageModule, const char* title);
  void SetupWindow() override;
private:
  char Title[260];
};
