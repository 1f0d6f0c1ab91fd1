// Print settings page: the printers for printing and for faxing. The choice
// is stored whenever the page's window goes away, with OK or with Cancel.
#pragma once
#include "base/TSettingsPage.h"

namespace owl { class TComboBox; }

class TPrintDevicesDialog : public TSettingsPage {
public:
  TPrintDevicesDialog(owl::TPropertySheet* sheet, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  // Nothing: the printers are stored when the window goes away.
  void SaveSettings() {}

  DECLARE_RESPONSE_TABLE(TPrintDevicesDialog);

private:
  void FillList(owl::TComboBox& list, const char* settingName);
  void StoreChoice(owl::TComboBox& list, const char* settingName);
  void ShowPrinterPageSetup(owl::TComboBox& list);
  void CmPrinterSetup();
  void CmFaxSetup();

  owl::TComboBox* Printer;
  owl::TComboBox* Fax;
};
