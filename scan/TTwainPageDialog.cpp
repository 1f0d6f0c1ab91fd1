/*
 * Edits a copy of the record's page part. SetupWindow fills the page size list and orientation
 * buttons from the copy, CleanupWindow reads them back, and Commit stores the copy in the record
 * and the "ScannerSettings" values. Orientation clicks only repaint the owner-drawn sample.
 */
#include "scan/TTwainPageDialog.h"
#include "base/SettingsStore.h"
#include "owl/TComboBox.h"
#include "owl/TRadioButton.h"
#include "resources/LanguageIds.h"

namespace {

const TContextHelpTopic Topics[] = {
  {IDC_SCAN_PAGE_SIZE, 313}, {IDC_SCAN_LANDSCAPE, 319}, {IDC_SCAN_PORTRAIT, 318},
};

// By page index: the scanner's default, A4, A5, Letter, Legal.
const char* const PageSizes[] = {
  "Scanner default", "A4 210mm x 297mm", "A5 148mm x 210mm", "Letter 8.5\" x 11\"", "Legal 8.5\" x 14\"",
};

} // namespace

DEFINE_RESPONSE_TABLE1(TTwainPageDialog, TSettingsPage)
  EV_COMMAND(IDC_SCAN_PORTRAIT, RepaintSample),
  EV_COMMAND(IDC_SCAN_LANDSCAPE, RepaintSample),
  EV_WM_DRAWITEM,
END_RESPONSE_TABLE;

TTwainPageDialog::TTwainPageDialog(owl::TPropertySheet* sheet, TTWAINSettingStruct* record, owl::TModule* strings)
  : TSettingsPage(sheet, IDD_SCAN_PAGE, strings, Topics, std::size(Topics)), Record(record), Copy(record->Page)
{
  Portrait = new owl::TRadioButton(this, IDC_SCAN_PORTRAIT);
  Landscape = new owl::TRadioButton(this, IDC_SCAN_LANDSCAPE);
  PageSize = new owl::TComboBox(this, IDC_SCAN_PAGE_SIZE);
}

void TTwainPageDialog::SetupWindow()
{
  TSettingsPage::SetupWindow();
  PageSize->AddString(PageSizes[0]);
  // Only the scanner default is offered unless the TWPage/UsePage setting is nonzero; then all
  // five sizes follow in PageSizes order, so a list index equals a page index.
  if (ReadSettingInt("TWPage", "UsePage", 0) != 0)
    for (std::size_t i = 1; i < std::size(PageSizes); ++i)
      PageSize->AddString(PageSizes[i]);
  // Both buttons are disabled when the source cannot set orientation, but their checks still show
  // the copy.
  Portrait->EnableWindow(Copy.OrientationSettable != 0);
  Landscape->EnableWindow(Copy.OrientationSettable != 0);
  if (Copy.Portrait)
    Portrait->Check();
  if (Copy.Landscape)
    Landscape->Check();
  PageSize->SetSelIndex(Copy.PageIndex);
}

void TTwainPageDialog::CleanupWindow()
{
  Copy.PageIndex = PageSize->GetSelIndex();
  Copy.Portrait = Portrait->IsChecked() ? 1 : 0;
  Copy.Landscape = Landscape->IsChecked() ? 1 : 0;
  TSettingsPage::CleanupWindow();
}

void TTwainPageDialog::Commit()
{
  Record->Page = Copy;
  WriteSettingInt("ScannerSettings", "UsePredefined", Copy.PageIndex);
  if (Copy.OrientationSettable)
    WriteSettingInt("ScannerSettings", "Orientation", Copy.Portrait ? 0 : 1);
}

UINT TTwainPageDialog::SampleBitmap() const
{
  if (!Copy.OrientationSettable)
    return 0;
  // This reads the buttons' live state rather than the copy, so the sample follows clicks before
  // CleanupWindow runs.
  return Portrait->IsChecked() ? 15 : 16;
}

void TTwainPageDialog::RepaintSample()
{
  ::InvalidateRect(GetDlgItem(IDC_SCAN_SAMPLE), nullptr, TRUE);
}

void TTwainPageDialog::EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item)
{
  if (ctlId != IDC_SCAN_SAMPLE)
    return;
  // Portrait 48 x 59 at x 5, landscape 59 x 48 at y 6, in a 59 x 59 square.
  const UINT bitmap = SampleBitmap();
  DrawPicture(item, bitmap, bitmap == 15 ? 5 : 0, bitmap == 16 ? 6 : 0);
}
