/*
 * Keeps a working Copy of the brightness and contrast record while the page is open. SetupWindow
 * fills each edit and slider from the Copy, and from then on the slider writes its text through
 * BalanceText while typed text moves the slider through EditChanged. CanLeave checks both enabled
 * edits, and CleanupWindow stores their texts back into the Copy. Commit then copies the Copy over
 * the record and saves the settable values, so it sees the typed texts only once CleanupWindow has
 * run.
 */
#include "scan/TTwainBalanceDialog.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "base/SettingsStore.h"
#include "owl/TEdit.h"
#include "owl/TTrackBar.h"
#include "resources/LanguageIds.h"

namespace {

const TContextHelpTopic Topics[] = {
  {IDC_SCAN_BRIGHTNESS, 324}, {IDC_SCAN_BRIGHTNESS_BAR, 322},
  {IDC_SCAN_CONTRAST, 325},   {IDC_SCAN_CONTRAST_BAR, 323},
};

// Serves both as the edits' text limit and as the bound that CopyText writes into the record's
// fields.
constexpr UINT FieldBytes = sizeof TTWAINBalanceStruct{}.Brightness; // four characters and the zero

void CopyText(char (&field)[FieldBytes], const std::string& text)
{
  // snprintf cuts a longer text to FieldBytes - 1 characters and always ends the field with a
  // zero.
  std::snprintf(field, sizeof field, "%s", text.c_str());
}

} // namespace

DEFINE_RESPONSE_TABLE1(TTwainBalanceDialog, TSettingsPage)
  EV_WM_HSCROLL,
  EV_CHILD_NOTIFY_ALL_CODES(IDC_SCAN_BRIGHTNESS, BrightnessChanged),
  EV_CHILD_NOTIFY_ALL_CODES(IDC_SCAN_CONTRAST, ContrastChanged),
END_RESPONSE_TABLE;

TTwainBalanceDialog::TTwainBalanceDialog(owl::TPropertySheet* sheet, TTWAINBalanceStruct* record,
                                         owl::TModule* strings)
  : TSettingsPage(sheet, IDD_SCAN_BALANCE, strings, Topics, std::size(Topics)), Record(record), Copy(*record)
{
  Brightness = new owl::TEdit(this, IDC_SCAN_BRIGHTNESS, FieldBytes);
  BrightnessBar = new owl::TTrackBar(this, IDC_SCAN_BRIGHTNESS_BAR);
  Contrast = new owl::TEdit(this, IDC_SCAN_CONTRAST, FieldBytes);
  ContrastBar = new owl::TTrackBar(this, IDC_SCAN_CONTRAST_BAR);
}

std::string TTwainBalanceDialog::BalanceText(int position)
{
  // Slider positions 0..200 become -100..+100: 150 gives "+50", 100 gives "+0" and 30 gives "-70".
  const int value = position - 100;
  return (value >= 0 ? "+" : "") + std::to_string(value);
}

void TTwainBalanceDialog::SetupWindow()
{
  TSettingsPage::SetupWindow();
  struct { owl::TEdit* Edit; owl::TTrackBar* Bar; const char* Text; bool Settable; } pairs[] = {
    {Brightness, BrightnessBar, Copy.Brightness, Copy.BrightnessSettable != 0},
    {Contrast, ContrastBar, Copy.Contrast, Copy.ContrastSettable != 0},
  };
  for (auto& p : pairs) {
    // strnlen bounds the read, because a field filled to its size has no terminating zero.
    p.Edit->SetText(std::string(p.Text, strnlen(p.Text, FieldBytes)).c_str());
    // With the flag clear, EditChanged treats the EN_CHANGE from this SetText as not typed and
    // leaves the slider alone.
    p.Edit->SendMessage(EM_SETMODIFY, FALSE);
    p.Bar->SetTicFreq(1);
    p.Bar->SetRange(0, 200);
    // The slider starts from the text: "+25" gives position 125, and a text that is no number
    // gives 0, so the slider sits at 100, the middle.
    p.Bar->SetPosition(std::atoi(p.Edit->GetText().c_str()) + 100);
    // A value the source cannot set keeps both controls disabled, and CheckEdit then lets that
    // edit pass unchecked.
    p.Edit->EnableWindow(p.Settable);
    p.Bar->EnableWindow(p.Settable);
  }
}

void TTwainBalanceDialog::EvHScroll(UINT, int, HWND slider)
{
  // Both sliders report to the page through WM_HSCROLL, so the sender's handle tells which edit
  // gets the new text.
  if (slider == BrightnessBar->GetHandle())
    Brightness->SetText(BalanceText(BrightnessBar->GetPosition()).c_str());
  else if (slider == ContrastBar->GetHandle())
    Contrast->SetText(BalanceText(ContrastBar->GetPosition()).c_str());
}

// Only what the user typed moves the slider: texts set by the slider leave
// the modified flag clear.
void TTwainBalanceDialog::EditChanged(owl::TEdit& edit, owl::TTrackBar& slider)
{
  if (!edit.SendMessage(EM_GETMODIFY))
    return;
  edit.SendMessage(EM_SETMODIFY, FALSE);
  char text[11] = "";
  ::GetWindowTextA(edit.GetHandle(), text, sizeof text);
  // For example, a typed "-40" moves the slider to position 60.
  slider.SetPosition(std::atoi(text) + 100);
}

void TTwainBalanceDialog::BrightnessChanged(UINT code)
{
  if (code == EN_CHANGE)
    EditChanged(*Brightness, *BrightnessBar);
}

void TTwainBalanceDialog::ContrastChanged(UINT code)
{
  if (code == EN_CHANGE)
    EditChanged(*Contrast, *ContrastBar);
}

bool TTwainBalanceDialog::CheckEdit(owl::TEdit& edit)
{
  if (!::IsWindowEnabled(edit.GetHandle()))
    return true;
  // A number out of range is refused like one that is not a number: the
  // scanner gets what the user typed or nothing.
  const std::string text = edit.GetText();
  if (!owl::TEdit::ParseInRange(text.c_str(), -100, 100)) {
    MessageBox("Enter a whole number from -100 to 100.", nullptr, MB_ICONEXCLAMATION | MB_OK);
    edit.SetFocus();
    edit.SendMessage(EM_SETSEL, 0, -1);
    return false;
  }
  return true;
}

// The && stops at the first refused edit, so the user sees only one message and brightness is
// checked first.
bool TTwainBalanceDialog::CanLeave()
{
  return CheckEdit(*Brightness) && CheckEdit(*Contrast);
}

void TTwainBalanceDialog::CleanupWindow()
{
  // The texts go into the Copy here, before the window goes, because Commit reads only the Copy.
  CopyText(Copy.Brightness, Brightness->GetText());
  CopyText(Copy.Contrast, Contrast->GetText());
  TSettingsPage::CleanupWindow();
}

void TTwainBalanceDialog::Commit()
{
  *Record = Copy;
  // The whole record is replaced, but only settable values are written to the "ScannerSettings"
  // store.
  if (Copy.BrightnessSettable)
    WriteSettingString("ScannerSettings", "Brightness", Copy.Brightness);
  if (Copy.ContrastSettable)
    WriteSettingString("ScannerSettings", "Contrast", Copy.Contrast);
}
