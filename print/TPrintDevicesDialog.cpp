/*
 * The page offers the spooler's local printers for printing and faxing in two combo boxes, with
 * entry 0 standing for the system default. Each box's choice is read from and written to the
 * "PrintPrinter" and "FaxPrinter" values of "PrintPage", and either an empty selection or entry 0
 * is stored as "<default>". A setup button builds a TMyPrinter for its box's current choice, runs
 * its Setup dialog and deletes the printer afterwards.
 */
#include "print/TPrintDevicesDialog.h"
#include <winspool.h>
#include <cstring>
#include <memory>
#include <vector>
#include "base/SettingsStore.h"
#include "owl/TComboBox.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "resources/LanguageIds.h"

namespace {

// The spooler's printers by name, in its order.
std::vector<std::string> LocalPrinters()
{
  // The first call passes no buffer and only reports the bytes needed; level 5 gives the printer
  // names.
  DWORD bytes = 0, count = 0;
  ::EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, nullptr, 0, &bytes, &count);
  std::vector<std::string> names;
  // A failed first call also leaves bytes at 0 and yields an empty list.
  if (bytes == 0)
    return names;
  std::vector<BYTE> buffer(bytes);
  if (!::EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 5, buffer.data(), bytes, &bytes, &count))
    return names;
  // The buffer starts with count structures whose names point into the same buffer, so the names
  // are copied out before it is freed.
  const auto* info = reinterpret_cast<const PRINTER_INFO_5A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (info[i].pPrinterName)
      names.emplace_back(info[i].pPrinterName);
  return names;
}

} // namespace

DEFINE_RESPONSE_TABLE1(TPrintDevicesDialog, TSettingsPage)
  EV_COMMAND(IDC_DEVICES_PRINT_SETUP, CmPrinterSetup),
  EV_COMMAND(IDC_DEVICES_FAX_SETUP, CmFaxSetup),
END_RESPONSE_TABLE;

TPrintDevicesDialog::TPrintDevicesDialog(owl::TPropertySheet* sheet, owl::TModule* strings)
  : TSettingsPage(sheet, IDD_PRINT_DEVICES, strings, nullptr, 0)
{
  Printer = new owl::TComboBox(this, IDC_DEVICES_PRINTER);
  Fax = new owl::TComboBox(this, IDC_DEVICES_FAX);
}

void TPrintDevicesDialog::SetupWindow()
{
  TSettingsPage::SetupWindow();
  FillList(*Printer, "PrintPrinter");
  FillList(*Fax, "FaxPrinter");
}

void TPrintDevicesDialog::FillList(owl::TComboBox& list, const char* settingName)
{
  // Without a module, or if loading fails, entry 0 has empty text but still means the default.
  char systemDefault[128] = "";
  if (Strings)
    Strings->LoadString(IDS_DEFAULT_PRINTER, systemDefault, sizeof systemDefault);
  list.ClearList();
  list.AddString(systemDefault);
  for (const std::string& name : LocalPrinters())
    list.AddString(name.c_str());
  // Entry 0 is selected first, so a missing, default or no longer installed name leaves the
  // default chosen.
  list.SetSelIndex(0);
  char stored[260];
  // "-" is used when the value has not been stored.
  ReadSettingString("PrintPage", settingName, "-", stored, sizeof stored);
  if (std::strcmp(stored, "-") == 0 || std::strcmp(stored, "<default>") == 0)
    return;
  // Exactly equal names only; the last of equal entries wins.
  for (int i = 1; i < list.GetCount(); ++i)
    if (list.GetString(i) == stored)
      list.SetSelIndex(i);
}

void TPrintDevicesDialog::StoreChoice(owl::TComboBox& list, const char* settingName)
{
  // -1, meaning nothing is selected, is stored as the default just like entry 0.
  const int selected = list.GetSelIndex();
  const std::string name = selected <= 0 ? std::string("<default>") : list.GetString(selected);
  WriteSettingString("PrintPage", settingName, name.c_str());
}

void TPrintDevicesDialog::CleanupWindow()
{
  StoreChoice(*Printer, "PrintPrinter");
  StoreChoice(*Fax, "FaxPrinter");
  TSettingsPage::CleanupWindow();
}

void TPrintDevicesDialog::ShowPrinterPageSetup(owl::TComboBox& list)
{
  const int selected = list.GetSelIndex();
  // Maps the selection the same way StoreChoice does, so setup opens on the printer that would be
  // stored.
  const std::string name = selected <= 0 ? std::string("<default>") : list.GetString(selected);
  std::unique_ptr<TMyPrinter> printer(CreatePrinterByName(name.c_str(), Strings));
  // A null result, for a printer that cannot be used, opens nothing; the printer object is deleted
  // once Setup returns.
  if (printer)
    printer->Setup(this);
}

void TPrintDevicesDialog::CmPrinterSetup()
{
  ShowPrinterPageSetup(*Printer);
}

void TPrintDevicesDialog::CmFaxSetup()
{
  ShowPrinterPageSetup(*Fax);
}
