/*
 * Edits a working copy of the depth record. SetupWindow fills the resolution and colour combo
 * boxes from the copy's lists, CleanupWindow reads them back, and Commit writes the copy to the
 * record. The change handlers keep the two choices compatible and invalidate the owner-drawn
 * samples that EvDrawItem paints.
 */
#include "scan/TTwainDepthDialog.h"
#include <cstdlib>
#include "base/SettingsStore.h"
#include "owl/TComboBox.h"
#include "scan/ColourModes.h"
#include "scan/ColourResolution.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

namespace {

const TContextHelpTopic Topics[] = {
  {IDC_SCAN_RESOLUTION, 320}, {IDC_SCAN_COLOR, 321},
};

} // namespace

DEFINE_RESPONSE_TABLE1(TTwainDepthDialog, TSettingsPage)
  EV_CHILD_NOTIFY(IDC_SCAN_COLOR, CBN_SELCHANGE, ColorChanged),
  EV_CHILD_NOTIFY(IDC_SCAN_RESOLUTION, CBN_SELCHANGE, ResolutionChanged),
  EV_WM_DRAWITEM,
END_RESPONSE_TABLE;

TTwainDepthDialog::TTwainDepthDialog(owl::TPropertySheet* sheet, TTWAINDepthStruct* record, owl::TModule* strings)
  : TSettingsPage(sheet, IDD_SCAN_DEPTH, strings, Topics, std::size(Topics)), Record(record), Copy(*record)
{
  Color = new owl::TComboBox(this, IDC_SCAN_COLOR);
  Resolution = new owl::TComboBox(this, IDC_SCAN_RESOLUTION);
}

std::string TTwainDepthDialog::ModeName(int stringId) const
{
  // The name stays empty when Strings is null; the buffer holds at most 20 characters.
  char name[21] = "";
  if (Strings)
    Strings->LoadString(static_cast<UINT>(stringId), name, sizeof name);
  return name;
}

void TTwainDepthDialog::SetupWindow()
{
  TSettingsPage::SetupWindow();
  Color->TransferList(Copy.ColorList, owl::TTransferDirection::SetData);
  // When the stored mode's name is not in the list, the first entry is selected instead.
  if (!Color->SetSelStringExact(ModeName(static_cast<int>(ColourModeNameId(Copy.ColorMode))).c_str()))
    Color->SetSelIndex(0);
  Resolution->TransferList(Copy.ResolutionList, owl::TTransferDirection::SetData);
  if (!Resolution->SetSelStringExact(std::to_string(Copy.Resolution).c_str()))
    Resolution->SetSelIndex(0);
  Resolution->EnableWindow(Copy.ResolutionSettable != 0);
  Color->EnableWindow(Copy.ColorSettable != 0);
}

int TTwainDepthDialog::SelectedResolution() const
{
  // atoi reads the entry's leading number, e.g. text "300" gives 300; text without leading digits
  // gives 0.
  return std::atoi(Resolution->GetSelString().c_str());
}

int TTwainDepthDialog::SelectedMode() const
{
  return ColourModeOfName(Color->GetSelString(),
                          [this](int mode) { return ModeName(static_cast<int>(ColourModeNameId(mode))); });
}

bool TTwainDepthDialog::BlackWhiteSelected() const
{
  return SelectedMode() == 1;
}

void TTwainDepthDialog::ColorChanged()
{
  if (!Copy.ColorSettable)
    return;
  // On a change to a colour mode, the resolution texts are copied out so ResolutionForColour can
  // pick an index that suits colour, starting from the current selection.
  if (!BlackWhiteSelected()) {
    std::vector<std::string> resolutions;
    for (int i = 0; i < Resolution->GetCount(); ++i)
      resolutions.push_back(Resolution->GetString(i));
    const int selected = Resolution->GetSelIndex();
    const int suited = ResolutionForColour(resolutions, selected);
    if (suited != selected)
      Resolution->SetSelIndex(suited);
    // This uses the index selected before the switch: if that resolution was black-and-white only,
    // the selection has moved, so its sample is repainted.
    if (selected >= 0 && OnlyInBlackAndWhite(std::atoi(resolutions[static_cast<std::size_t>(selected)].c_str())))
      ::InvalidateRect(GetDlgItem(IDC_SCAN_RES_SAMPLE), nullptr, TRUE);
  }
  ::InvalidateRect(GetDlgItem(IDC_SCAN_COLOR_SAMPLE), nullptr, TRUE);
}

void TTwainDepthDialog::ResolutionChanged()
{
  if (!Copy.ResolutionSettable)
    return;
  // A resolution that works only in black and white forces the colour box to the black-and-white
  // name.
  if (OnlyInBlackAndWhite(SelectedResolution()) && !BlackWhiteSelected()) {
    Color->SetSelStringExact(ModeName(IDS_SCAN_COLOR_BW).c_str());
    ::InvalidateRect(GetDlgItem(IDC_SCAN_COLOR_SAMPLE), nullptr, TRUE);
  }
  ::InvalidateRect(GetDlgItem(IDC_SCAN_RES_SAMPLE), nullptr, TRUE);
}

UINT TTwainDepthDialog::ColorSampleBitmap() const
{
  if (!Copy.ColorSettable)
    return 0;
  const int mode = SelectedMode();
  // Mode 3 gives bitmap 11, mode 2 gives 10, and anything else, including 0 for unknown text,
  // gives 9; 0 means no picture.
  return mode == 3 ? 11 : mode == 2 ? 10 : 9;
}

UINT TTwainDepthDialog::ResolutionSampleBitmap() const
{
  if (!Copy.ResolutionSettable)
    return 0;
  const int dpi = SelectedResolution();
  // E.g. 75 dpi gives 12, 200 gives 13, 300 gives 14.
  return dpi <= 100 ? 12 : dpi <= 250 ? 13 : 14;
}

void TTwainDepthDialog::EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item)
{
  if (ctlId == IDC_SCAN_COLOR_SAMPLE)
    DrawPicture(item, ColorSampleBitmap());
  else if (ctlId == IDC_SCAN_RES_SAMPLE)
    DrawPicture(item, ResolutionSampleBitmap());
}

void TTwainDepthDialog::CleanupWindow()
{
  // Read back while the combo boxes still exist, before the base class cleanup runs.
  Copy.Resolution = SelectedResolution();
  Copy.ColorMode = SelectedMode();
  Color->TransferList(Copy.ColorList, owl::TTransferDirection::GetData);
  Resolution->TransferList(Copy.ResolutionList, owl::TTransferDirection::GetData);
  TSettingsPage::CleanupWindow();
}

void TTwainDepthDialog::Commit()
{
  *Record = Copy;
  // The record gets the whole copy, but only settable values go to the store functions.
  if (Copy.ColorSettable)
    StoreColorMode(*Record, Copy.ColorMode);
  if (Copy.ResolutionSettable)
    StoreScanResolution(*Record, Copy.Resolution);
}
