/*
 * Settings page that edits a copy of the file settings record, plus the next-page question, the
 * file associations and the Still Image registration. The constructor fills Copy and creates the
 * controls, and SetupWindow loads them from Copy and the system. CleanupWindow reads the controls
 * back into Copy while their windows exist. Apply changes associations and registration at once,
 * and SaveSettings later writes Copy's file fields and the question's switch. CleanupWindow must
 * run before SaveSettings for the page's edits to reach the record.
 */
#include "imagefile/TFileSetDialog.h"
#include <cstdlib>
#include <string>
#include "base/SettingsStore.h"
#include "imagefile/FileRegistrations.h"
#include "owl/TCheckBox.h"
#include "owl/TComboBox.h"
#include "owl/TEdit.h"
#include "owl/TRadioButton.h"
#include "owl/TUpDown.h"
#include "resources/LanguageIds.h"

namespace {

// Context help topic for each control; the four association boxes share one topic.
const TContextHelpTopic Topics[] = {
  {IDC_FILE_ASSUME_DPI, 301}, {IDC_FILE_ASSUMED_DPI, 301}, {IDC_FILE_WARN_DPI, 302},
  {IDC_FILE_JPEG_QUALITY, 300}, {IDC_FILE_ASSOC_BMP, 337}, {IDC_FILE_ASSOC_PCX, 337},
  {IDC_FILE_ASSOC_JPG, 337}, {IDC_FILE_ASSOC_TIF, 337}, {IDC_FILE_SCAN_INVERTED, 336},
  {IDC_FILE_ASK_NEXT_PAGE, 339},
};

// Resolutions offered in the list; CleanupWindow reads the chosen string back as a number.
const char* const Resolutions[] = {"75", "100", "150", "200", "300", "400", "600", "1200"};

constexpr UINT QualityBytes = 4; // three digits and the zero

} // namespace

// Either radio button, when clicked, enables or disables the resolution list.
DEFINE_RESPONSE_TABLE1(TFileSetDialog, TSettingsPage)
  EV_COMMAND(IDC_FILE_ASSUME_DPI, UpdateDpiCombo),
  EV_COMMAND(IDC_FILE_WARN_DPI, UpdateDpiCombo),
END_RESPONSE_TABLE;

TFileSetDialog::TFileSetDialog(owl::TPropertySheet* sheet, const TPropertyStruct* settings, owl::TModule* strings)
  : TSettingsPage(sheet, IDD_FILE_SETTINGS, strings, Topics, std::size(Topics))
{
  // Stored settings are loaded first, so a null settings pointer still leaves Copy filled.
  LoadPropertyStruct(Copy);
  if (settings)
    Copy = *settings;
  // The stored value 0 means ask, so the flag is its negation; SaveSettings writes it back the
  // same way.
  AskForNextPage = ReadSettingInt("General", "AskForScanNextPage", 0) == 0;
  AssumeDpi = new owl::TRadioButton(this, IDC_FILE_ASSUME_DPI);
  WarnDpi = new owl::TRadioButton(this, IDC_FILE_WARN_DPI);
  AssumedDpi = new owl::TComboBox(this, IDC_FILE_ASSUMED_DPI);
  JpegQuality = new owl::TEdit(this, IDC_FILE_JPEG_QUALITY, QualityBytes);
  JpegSpin = new owl::TUpDown(this, IDC_FILE_JPEG_SPIN, JpegQuality);
  Bmp = new owl::TCheckBox(this, IDC_FILE_ASSOC_BMP);
  Pcx = new owl::TCheckBox(this, IDC_FILE_ASSOC_PCX);
  ScanInverted = new owl::TCheckBox(this, IDC_FILE_SCAN_INVERTED);
  Jpg = new owl::TCheckBox(this, IDC_FILE_ASSOC_JPG);
  Tif = new owl::TCheckBox(this, IDC_FILE_ASSOC_TIF);
  AskNextPage = new owl::TCheckBox(this, IDC_FILE_ASK_NEXT_PAGE);
  StillImage = new owl::TCheckBox(this, IDC_FILE_STILL_IMAGE);
}

void TFileSetDialog::SetupWindow()
{
  TSettingsPage::SetupWindow();
  for (const char* r : Resolutions)
    AssumedDpi->AddString(r);
  JpegQuality->SetText(std::to_string(Copy.JPEGCompression).c_str());
  JpegSpin->SetRange(25, 100);
  // When the stored resolution is not in the list, nothing is selected, and CleanupWindow then
  // keeps the old value.
  AssumedDpi->SetSelStringExact(std::to_string(Copy.AssumedDPI).c_str());
  AssumeDpi->SetChecked(Copy.AssumeDPI);
  WarnDpi->SetChecked(Copy.Warning);
  ScanInverted->SetChecked(Copy.ScanInverted);
  AskNextPage->SetChecked(ReadSettingInt("General", "AskForScanNextPage", 0) == 0);
  Pcx->SetChecked(IsAssociated(".pcx"));
  Bmp->SetChecked(IsAssociated(".bmp"));
  ShowPair(*Jpg, ".jpg", ".jpeg");
  ShowPair(*Tif, ".tif", ".tiff");
  UpdateDpiCombo();
  const bool supported = IsStillImageSupported();
  StillImage->EnableWindow(supported);
  // Opening the page renews the registration while it is switched on.
  if (supported && RegisterStillImage(StillImage->GetHandle()))
    StillImage->Check();
}

void TFileSetDialog::ShowPair(owl::TCheckBox& box, const char* first, const char* second)
{
  // For example, .jpg associated but not .jpeg gives an indeterminate three-state box, and both
  // associated gives a checked two-state box. Neither leaves the box as it was.
  const bool a = IsAssociated(first), b = IsAssociated(second);
  if (a != b) {
    box.SetButtonStyle(BS_AUTO3STATE);
    box.SetCheck(BST_INDETERMINATE);
  } else if (a) {
    box.SetButtonStyle(BS_AUTOCHECKBOX);
    box.Check();
  }
}

void TFileSetDialog::UpdateDpiCombo()
{
  AssumedDpi->EnableWindow(AssumeDpi->IsChecked());
}

void TFileSetDialog::ApplyPair(owl::TCheckBox& box, const char* first, const char* second)
{
  // An indeterminate box survives Apply without touching either extension, until the user clicks
  // it to checked or unchecked.
  switch (box.GetCheck()) {
  case BST_CHECKED:
    Associate(first);
    Associate(second);
    break;
  case BST_UNCHECKED:
    Unassociate(first);
    Unassociate(second);
    break;
  default:
    break; // indeterminate: each keeps what it has
  }
}

void TFileSetDialog::Apply()
{
  // Single extensions follow their box directly.
  if (Pcx->IsChecked())
    Associate(".pcx");
  else
    Unassociate(".pcx");
  ApplyPair(*Jpg, ".jpg", ".jpeg");
  ApplyPair(*Tif, ".tif", ".tiff");
  if (Bmp->IsChecked())
    Associate(".bmp");
  else
    Unassociate(".bmp");
  // Applied at once, like the associations, not deferred to SaveSettings.
  if (StillImage->IsChecked())
    EnableStillImage(StillImage->GetHandle());
  else
    DisableStillImage();
  TSettingsPage::Apply();
}

void TFileSetDialog::CleanupWindow()
{
  // Read here while the controls' windows still exist; SaveSettings only copies from Copy.
  Copy.ScanInverted = ScanInverted->IsChecked();
  Copy.AssumeDPI = AssumeDpi->IsChecked();
  Copy.Warning = WarnDpi->IsChecked();
  // No item chosen (the settings held a value not in the list): the value stays.
  const std::string dpi = AssumedDpi->GetSelString();
  if (!dpi.empty())
    Copy.AssumedDPI = std::atoi(dpi.c_str());
  // atoi gives 0 for empty or non-numeric text, so an empty edit stores quality 0.
  char quality[11] = "";
  ::GetWindowTextA(JpegQuality->GetHandle(), quality, sizeof quality);
  Copy.JPEGCompression = std::atoi(quality);
  AskForNextPage = AskNextPage->IsChecked();
  TSettingsPage::CleanupWindow();
}

void TFileSetDialog::SaveSettings(TPropertyStruct* settings)
{
  // Without a record nothing is saved, not even the question's switch.
  if (!settings)
    return;
  settings->ScanInverted = Copy.ScanInverted;
  settings->AssumeDPI = Copy.AssumeDPI;
  settings->Warning = Copy.Warning;
  settings->AssumedDPI = Copy.AssumedDPI;
  settings->JPEGCompression = Copy.JPEGCompression;
  SaveFileSettings(*settings);
  WriteSettingInt("General", "AskForScanNextPage", AskForNextPage ? 0 : 1);
}
