// What the print and page setup dialogs exchange: the printer's names, its
// device mode, the print flags and page range, copies and the page setup's
// margins. It keeps copies of everything it is given.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "owl/Geometry.h"
#include "owl/Handles.h"

namespace owl {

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
  // A movable global block holding a copy of the device mode, or none.
  TGlobalHandle MakeDevModeBlock() const;
  TGlobalHandle MakeDevNamesBlock() const;

  void SetDevNames(const char* driver, const char* device, const char* output);
  const char* GetDriverName() const { return Driver.c_str(); }
  const char* GetDeviceName() const { return Device.c_str(); }
  const char* GetOutputName() const { return Output.c_str(); }

private:
  std::vector<BYTE> DevMode;
  std::string Driver, Device, Output;
};

} // namespace owl
