// The About box: the program's name and version, the TWAIN data source
// manager's file name and version, and the link to the maker's web site.
#pragma once
#include <memory>
#include <string>
#include "base/TCenterDialog.h"
#include "owl/Handles.h"

class TInternetButton;

// The dialog's transfer buffer, owned by the caller.
struct TAboutTransfer {
  char FileName[260];
  char Version[20];
};

class TAboutDialog : public TCenterDialog {
public:
  // Fills transfer with the manager's entries (string 1044 where there are none).
  TAboutDialog(owl::TWindow* parent, TAboutTransfer& transfer, owl::TModule* strings);
  ~TAboutDialog() override;

  void SetupWindow() override;
  void CmLink();
  void EvDrawItem(UINT id, DRAWITEMSTRUCT& item);
  HBRUSH EvCtlColor(HDC dc, HWND control, UINT kind);
  bool EvSetCursor(HWND window, UINT hitTest, UINT mouseMessage);

  DECLARE_RESPONSE_TABLE(TAboutDialog);

private:
  owl::TModule* Strings;
  std::unique_ptr<TInternetButton> Link;
  TAboutTransfer& Transfer;
  owl::TGdiObject TitleFont;
};

// The product version of the module at path as the About box shows it:
// major "." minor and, directly after it, the release (2.2.6 is "2.26").
std::string ProductVersionText(const char* path);
// The About command's runner: the box over parent, modal.
void RunAboutBox(owl::TWindow* parent, owl::TModule* strings);
