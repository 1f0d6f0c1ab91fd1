// A device context on a printer; deleted with the object.
#pragma once
#include <windows.h>
#include "owl/TDC.h"
#include "owl/TXPrinter.h"

namespace owl {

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

} // namespace owl
