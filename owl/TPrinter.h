// A printer of the system's spooler with the data of the print and page setup
// dialogs, and the job loop that drives a TPrintout.
#pragma once
#include <windows.h>
#include <vector>
#include "owl/Geometry.h"
#include "owl/TPrintDC.h"
#include "owl/TPrintDialogData.h"
#include "owl/TXPrinter.h"

namespace owl {

class TPrintout;
class TWindow;

// Flags a printout's PrintPage gets.
enum : unsigned { pfGraphics = 0x01, pfText = 0x02, pfBoth = pfGraphics | pfText };

class TPrinter {
public:
  // On the system's default printer (no printer at all leaves the names empty).
  TPrinter();
  virtual ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The system's page setup dialog over the setup data; true on OK.
  virtual bool Setup(TWindow* parent);
  // One job through printout, with or without the print dialog; true when it ran.
  virtual bool Print(TWindow* parent, TPrintout& printout, bool prompt);
  // The page size in device pixels and the dots per inch of dc.
  virtual void SetPageSizes(const TPrintDC& dc);
  // Chooses a printer by its names and takes its current device mode.
  virtual void SetPrinter(const char* driver, const char* device, const char* output);
  // The window shown while a job runs; the caller destroys it.
  virtual TWindow* CreateAbortWindow(TWindow* parent, TPrintout& printout);

  // Takes the system's default printer.
  void GetDefaultPrinter();
  // Called when a job ended with an error (GetError()); the class layer says
  // nothing, a program tells its user.
  virtual void ReportError(TWindow* parent, TPrintout& printout);

  TPrintDialogData& GetSetup() { return Data; }
  const TPrintDialogData& GetSetup() const { return Data; }
  TSize GetPageSize() const { return PageSize; }
  TSize GetPageSizeInch() const { return PageSizeInch; }
  int GetError() const { return Error; }

  // The printer's current device mode from its driver, or empty.
  static std::vector<BYTE> ReadCurrentDevMode(const char* device);

  // A context whose job the user stopped (or (HDC)-1 for any); the abort
  // procedure clears it and stops that job.
  static HDC UserAbortDC;
  // The abort procedure of every job: pumps the application's messages while
  // the spooler works and stops a job that the user aborted or the spooler
  // gave up.
  static BOOL CALLBACK AbortProc(HDC dc, int code);

protected:
  TPrintDialogData Data;
  TSize PageSize;     // device pixels
  TSize PageSizeInch; // dots per inch
  int Error = 0;
};

} // namespace owl
