// The client's print settings sheet.
#include "document/TVelmoraClient.h"
#include "base/AppMessages.h"
#include "base/TMyPropertySheet.h"
#include "base/TTraceScope.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "print/TPrintAlignDialog.h"
#include "print/TPrintClipDialog.h"
#include "print/TPrintCopiesDialog.h"
#include "print/TPrintDevicesDialog.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"

void TVelmoraClient::PrintSetting(int startPage)
{
  TTraceScope trace(Trace, "PrintSetting");
  // The title stays empty without a language module.
  char title[50] = "";
  if (LanguageModule)
    LanguageModule->LoadString(IDS_PRINT_SETTINGS_TITLE, title, sizeof title);
  owl::TApplication* app = owl::TApplication::Current();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  // Without Settings no sheet is shown, but the page setup, page size and page views below are
  // refreshed anyway.
  if (Settings) {
    // The sheet owns its pages and deletes them with itself.
    TMyPropertySheet sheet(main, title, static_cast<UINT>(startPage), false, PSH_NOAPPLYNOW);
    auto* align = new TPrintAlignDialog(&sheet, Settings->PrintAlign, LanguageModule);
    auto* clip = new TPrintClipDialog(&sheet, Settings->PrintClip, LanguageModule);
    auto* copies = new TPrintCopiesDialog(&sheet, Settings->PrintCopy, LanguageModule);
    auto* devices = new TPrintDevicesDialog(&sheet, LanguageModule);
    // Only OK has the four pages save their values into Settings and has the main window told.
    if (sheet.Execute() == IDOK) {
      align->SaveSettings(Settings->PrintAlign);
      clip->SaveSettings(Settings->PrintClip);
      copies->SaveSettings(Settings->PrintCopy);
      devices->SaveSettings();
      // The messages are posted, so the main window handles both after this method returns. They
      // go in this order, and only when a main window with a handle exists.
      if (main && main->GetHandle()) {
        ::PostMessageA(main->GetHandle(), WM_USER, WMU_SCAN_PRINT_SETTINGS, 0);
        ::PostMessageA(main->GetHandle(), WM_USER, WMU_INIT_EASY_DIALOG, 0);
      }
    }
  }
  // The printer's page setup is reloaded before CalculatePageSize runs, whatever the sheet's
  // result.
  if (Printer)
    Printer->LoadPageSetup();
  CalculatePageSize();
  InvalidatePageViews();
}
