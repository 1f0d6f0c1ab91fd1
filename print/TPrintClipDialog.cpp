/*
 * The page edits a working copy of the clipping record. Two radio buttons choose whether a
 * too-large image is shrunk or clipped, and a check box chooses whether a small image is enlarged;
 * they mirror LargeStretch, LargeClip and SmallStretch. Radio clicks repaint the large-image
 * sample and the check box repaints the small one, each preview chosen from the controls' current
 * state. Copy is filled from the controls on cleanup and written out by SaveSettings.
 */
#include "print/TPrintClipDialog.h"
#include "owl/TRadioButton.h"
#include "resources/LanguageIds.h"

namespace {

const TContextHelpTopic Topics[] = {
  {IDC_CLIP_SHRINK, 305}, {IDC_CLIP_CLIP, 304}, {IDC_CLIP_ENLARGE, 303},
};

} // namespace

// Shrink and clip only affect the large preview; enlarge only affects the small one.
DEFINE_RESPONSE_TABLE1(TPrintClipDialog, TSettingsPage)
  EV_COMMAND(IDC_CLIP_SHRINK, RepaintLarge),
  EV_COMMAND(IDC_CLIP_CLIP, RepaintLarge),
  EV_COMMAND(IDC_CLIP_ENLARGE, RepaintSmall),
  EV_WM_DRAWITEM,
END_RESPONSE_TABLE;

TPrintClipDialog::TPrintClipDialog(owl::TPropertySheet* sheet, const TPrintClipStruct& settings,
                                   owl::TModule* strings)
  : TSettingsPage(sheet, IDD_PRINT_CLIP, strings, Topics, std::size(Topics))
{
  LoadPrintClipStruct(Copy);
  Copy = settings;
  Shrink = new owl::TRadioButton(this, IDC_CLIP_SHRINK);
  Clip = new owl::TRadioButton(this, IDC_CLIP_CLIP);
  Enlarge = new owl::TCheckBox(this, IDC_CLIP_ENLARGE);
}

void TPrintClipDialog::SetupWindow()
{
  TSettingsPage::SetupWindow();
  // SetChecked sets each control to its flag, cleared as well as set.
  Shrink->SetChecked(Copy.LargeStretch);
  Clip->SetChecked(Copy.LargeClip);
  Enlarge->SetChecked(Copy.SmallStretch);
}

void TPrintClipDialog::CleanupWindow()
{
  // Taken before the base cleanup, while the controls still exist.
  Copy.LargeStretch = Shrink->IsChecked();
  Copy.LargeClip = Clip->IsChecked();
  Copy.SmallStretch = Enlarge->IsChecked();
  TSettingsPage::CleanupWindow();
}

void TPrintClipDialog::SaveSettings(TPrintClipStruct& settings)
{
  settings = Copy;
  SavePrintClipStruct(settings);
}

UINT TPrintClipDialog::LargePreviewBitmap() const
{
  // When Shrink is not checked, the preview is 4 whether Clip is checked or neither is.
  return Shrink->IsChecked() ? 5 : 4;
}

UINT TPrintClipDialog::SmallPreviewBitmap() const
{
  // An enlarged small image uses the same bitmap, 5, as a shrunk large one.
  return Enlarge->IsChecked() ? 5 : 6;
}

void TPrintClipDialog::RepaintLarge()
{
  ::InvalidateRect(GetDlgItem(IDC_CLIP_LARGE_SAMPLE), nullptr, TRUE);
}

void TPrintClipDialog::RepaintSmall()
{
  ::InvalidateRect(GetDlgItem(IDC_CLIP_SMALL_SAMPLE), nullptr, TRUE);
}

void TPrintClipDialog::EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item)
{
  if (ctlId == IDC_CLIP_LARGE_SAMPLE)
    DrawPicture(item, LargePreviewBitmap());
  else if (ctlId == IDC_CLIP_SMALL_SAMPLE)
    DrawPicture(item, SmallPreviewBitmap());
}
