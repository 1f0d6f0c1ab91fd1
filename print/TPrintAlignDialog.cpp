/*
 * The page edits a working copy of the alignment record as two groups of three radio buttons, one
 * horizontal and one vertical. SetupWindow pushes Copy into the buttons, and CleanupWindow reads
 * them back into Copy. SaveSettings hands Copy to the caller and stores it, so it carries what the
 * buttons held when the window was last cleaned up. Any alignment click invalidates the
 * owner-drawn sample, whose draw handler picks a preview from the checked row and column.
 */
#include "print/TPrintAlignDialog.h"
#include "owl/TRadioButton.h"
#include "resources/LanguageIds.h"

namespace {

// Pairs each alignment button with its context help topic; the base page gets the table with its
// count.
const TContextHelpTopic Topics[] = {
  {IDC_ALIGN_BOTTOM, 310}, {IDC_ALIGN_VCENTER, 311}, {IDC_ALIGN_TOP, 309},
  {IDC_ALIGN_LEFT, 306},   {IDC_ALIGN_HCENTER, 308}, {IDC_ALIGN_RIGHT, 307},
};

// Rows top, centre, bottom; columns left, centre, right.
constexpr UINT PreviewBitmaps[3][3] = {{17, 18, 19}, {20, 21, 22}, {23, 24, 25}};

} // namespace

// Every button only invalidates the sample; which preview to draw is decided at paint time from
// the buttons' check states.
DEFINE_RESPONSE_TABLE1(TPrintAlignDialog, TSettingsPage)
  EV_COMMAND(IDC_ALIGN_BOTTOM, Repaint),
  EV_COMMAND(IDC_ALIGN_VCENTER, Repaint),
  EV_COMMAND(IDC_ALIGN_TOP, Repaint),
  EV_COMMAND(IDC_ALIGN_LEFT, Repaint),
  EV_COMMAND(IDC_ALIGN_HCENTER, Repaint),
  EV_COMMAND(IDC_ALIGN_RIGHT, Repaint),
  EV_WM_DRAWITEM,
END_RESPONSE_TABLE;

TPrintAlignDialog::TPrintAlignDialog(owl::TPropertySheet* sheet, const TPrintAlignStruct& settings,
                                     owl::TModule* strings)
  : TSettingsPage(sheet, IDD_PRINT_ALIGN, strings, Topics, std::size(Topics))
{
  LoadPrintAlignStruct(Copy);
  Copy = settings;
  // Index 0, 1, 2 means left, centre, right and top, centre, bottom, matching the flag order below
  // and the columns and rows of PreviewBitmaps.
  Horizontal[0] = new owl::TRadioButton(this, IDC_ALIGN_LEFT);
  Horizontal[1] = new owl::TRadioButton(this, IDC_ALIGN_HCENTER);
  Horizontal[2] = new owl::TRadioButton(this, IDC_ALIGN_RIGHT);
  Vertical[0] = new owl::TRadioButton(this, IDC_ALIGN_TOP);
  Vertical[1] = new owl::TRadioButton(this, IDC_ALIGN_VCENTER);
  Vertical[2] = new owl::TRadioButton(this, IDC_ALIGN_BOTTOM);
}

void TPrintAlignDialog::SetupWindow()
{
  TSettingsPage::SetupWindow();
  // Only buttons whose flag is set get checked; with no flag set in a group, none is checked and
  // PreviewBitmap gives 0.
  const bool h[3] = {Copy.HLeft, Copy.HCenter, Copy.HRight};
  const bool v[3] = {Copy.VTop, Copy.VCenter, Copy.VBottom};
  for (int i = 0; i < 3; ++i) {
    if (h[i]) Horizontal[i]->Check();
    if (v[i]) Vertical[i]->Check();
  }
}

void TPrintAlignDialog::CleanupWindow()
{
  // Read before the base cleanup, while the controls still exist.
  Copy.HLeft = Horizontal[0]->IsChecked();
  Copy.HCenter = Horizontal[1]->IsChecked();
  Copy.HRight = Horizontal[2]->IsChecked();
  Copy.VTop = Vertical[0]->IsChecked();
  Copy.VCenter = Vertical[1]->IsChecked();
  Copy.VBottom = Vertical[2]->IsChecked();
  TSettingsPage::CleanupWindow();
}

void TPrintAlignDialog::SaveSettings(TPrintAlignStruct& settings)
{
  settings = Copy;
  SavePrintAlignStruct(settings);
}

UINT TPrintAlignDialog::PreviewBitmap() const
{
  // A value of -1 marks a group with nothing checked; if several were checked, the last wins.
  // Example: left and bottom give column 0 and row 2, so PreviewBitmaps[2][0], which is 23.
  int column = -1, row = -1;
  for (int i = 0; i < 3; ++i) {
    if (Horizontal[i]->IsChecked()) column = i;
    if (Vertical[i]->IsChecked()) row = i;
  }
  return column < 0 || row < 0 ? 0 : PreviewBitmaps[row][column];
}

void TPrintAlignDialog::Repaint()
{
  ::InvalidateRect(GetDlgItem(IDC_ALIGN_SAMPLE), nullptr, TRUE);
}

void TPrintAlignDialog::EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item)
{
  // Other owner-drawn controls are ignored.
  if (ctlId == IDC_ALIGN_SAMPLE)
    DrawPicture(item, PreviewBitmap());
}
