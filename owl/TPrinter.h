// A printer of the system's spooler: its device names and device mode, the
// print and page setup dialogs' data, printer device contexts and a print job
// that drives a TPrintout.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "owl/Exceptions.h"
#include "owl/Geometry.h"
#include "owl/TDC.h"

namespace owl {

class TPrintout;
class TWindow;

// A printer device context that could not be made, or a job that failed to start.
class TXPrinter : public TXOwl {
public:
  explicit TXPrinter(const std::string& why = "Printer error") : TXOwl(why) {}
};

// A device context on a printer; deleted with the object.
class TPrintDC : public TDC {
public:
  // Raises TXPrinter when the driver makes no context.
  TPrintDC(const char* driver, const char* device, const char* output, const DEVMODEA* mode);
  // Takes over a context made elsewhere (PrintDlg's, for instance).
  explicit TPrintDC(HDC dc);
  ~TPrintDC() override;

  // Puts back the pen, brush, font and palette the context started with.
  void RestoreObjects();

private:
  void KeepObjects();
  HGDIOBJ Pen = nullptr, Brush = nullptr, Font = nullptr;
  HPALETTE Palette = nullptr;
};

// What the print and page setup dialogs exchange: the printer's names, its
// device mode, the print flags and page range, copies and the page setup's
// margins. It keeps copies of everything it is given.
class TPrintDialogData {
public:
  DWORD Flags = PD_ALLPAGES;
  int FromPage = 0, ToPage = 0, MinPage = 0, MaxPage = 0;
  int Copies = 1;
  DWORD PageSetupFlags = 0;
  TRect MinMargin;
  TRect Margin;
  TPoint PaperSize;

  // The device mode (null when none is held); its size is dmSize + dmDriverExtra.
  const DEVMODEA* GetDevMode() const;
  DEVMODEA* GetDevMode();
  void SetDevMode(const DEVMODEA* mode);
  // Copies a DEVMODE out of a global block (PrintDlg's, PageSetupDlg's).
  void SetDevModeFromBlock(HGLOBAL block);
  void SetDevNamesFromBlock(HGLOBAL block);
  // A movable global block holding a copy of the device mode, or null.
  HGLOBAL MakeDevModeBlock() const;
  HGLOBAL MakeDevNamesBlock() const;

  void SetDevNames(const char* driver, const char* device, const char* output);
  const char* GetDriverName() const { return Driver.c_str(); }
  const char* GetDeviceName() const { return Device.c_str(); }
  const char* GetOutputName() const { return Output.c_str(); }

private:
  std::vector<BYTE> DevMode;
  std::string Driver, Device, Output;
};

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
  // Reports the job's error code when the spooler has not done so.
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

protected:
  TPrintDialogData Data;
  TSize PageSize;     // device pixels
  TSize PageSizeInch; // dots per inch
  int Error = 0;
};

} // namespace owl
