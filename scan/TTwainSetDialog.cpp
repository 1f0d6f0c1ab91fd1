/*
 * Shows fifteen check boxes, each tied to one bool field of a TPropertyStruct through the Switches
 * table, with Boxes[i] always serving Switches[i]. The constructor builds the working record Copy
 * and creates one box per table entry. SetupWindow copies Copy into the boxes, and CleanupWindow
 * copies the ticks back into Copy. SaveSettings then copies only those fifteen fields into the
 * caller's record and stores it. Ticking the contrast or brightness negotiate box enables or greys
 * its matching use box.
 */
#include "scan/TTwainSetDialog.h"
#include "owl/TCheckBox.h"
#include "resources/LanguageIds.h"

namespace {

// Pairs each control with the help topic number given to the base page; several boxes share one
// topic.
const TContextHelpTopic Topics[] = {
  {IDC_OPT_NEG_RES, 332}, {IDC_OPT_NEG_CON, 332}, {IDC_OPT_NEG_BRI, 332}, {IDC_OPT_NEG_ORI, 332},
  {IDC_OPT_NEG_COL, 332}, {IDC_OPT_NEG_PAGE, 332}, {IDC_OPT_TWAIN_ERROR, 330},
  {IDC_OPT_USE_BRI, 331}, {IDC_OPT_USE_RES, 331}, {IDC_OPT_USE_CON, 331}, {IDC_OPT_USE_ORI, 331},
  {IDC_OPT_USE_COL, 331}, {IDC_OPT_USE_PAGE, 331}, {IDC_OPT_DO_TRACE, 338}, {IDC_OPT_SHOW_INTERFACE, 340},
};

// Each box and its field of the record.
struct TSwitch {
  int Id;
  // A pointer to member, so `record.*Field` reads or writes the same bool in any record; one loop
  // then serves loading, reading back and saving.
  bool TPropertyStruct::*Field;
};
// Only the index matters: entry i belongs to Boxes[i], so this count must match the Boxes array in
// the header.
const TSwitch Switches[15] = {
  {IDC_OPT_SHOW_INTERFACE, &TPropertyStruct::AlwaysShowInterface},
  {IDC_OPT_TWAIN_ERROR, &TPropertyStruct::TWAINError},
  {IDC_OPT_DO_TRACE, &TPropertyStruct::DoTrace},
  {IDC_OPT_NEG_RES, &TPropertyStruct::NegRes},
  {IDC_OPT_NEG_BRI, &TPropertyStruct::NegBri},
  {IDC_OPT_NEG_CON, &TPropertyStruct::NegCon},
  {IDC_OPT_NEG_ORI, &TPropertyStruct::NegOri},
  {IDC_OPT_NEG_COL, &TPropertyStruct::NegCol},
  {IDC_OPT_NEG_PAGE, &TPropertyStruct::NegPage},
  {IDC_OPT_USE_PAGE, &TPropertyStruct::UsePage},
  {IDC_OPT_USE_RES, &TPropertyStruct::UseRes},
  {IDC_OPT_USE_BRI, &TPropertyStruct::UseBri},
  {IDC_OPT_USE_CON, &TPropertyStruct::UseCon},
  {IDC_OPT_USE_ORI, &TPropertyStruct::UseOri},
  {IDC_OPT_USE_COL, &TPropertyStruct::UseCol},
};

} // namespace

// Only the contrast and brightness negotiate boxes are routed here; the other negotiate boxes have
// no effect on other boxes.
DEFINE_RESPONSE_TABLE1(TTwainSetDialog, TSettingsPage)
  EV_COMMAND(IDC_OPT_NEG_CON, UpdateUseBoxes),
  EV_COMMAND(IDC_OPT_NEG_BRI, UpdateUseBoxes),
END_RESPONSE_TABLE;

TTwainSetDialog::TTwainSetDialog(owl::TPropertySheet* sheet, const TPropertyStruct* settings, owl::TModule* strings)
  : TSettingsPage(sheet, IDD_SCANNER_OPTIONS, strings, Topics, std::size(Topics))
{
  // Starts from the stored record, so without a settings argument the page shows what was saved;
  // with one, the caller's whole record replaces it.
  LoadPropertyStruct(Copy);
  if (settings)
    Copy = *settings;
  // Each box is created with the page as its parent and is bound to its dialog control by id.
  for (std::size_t i = 0; i < std::size(Switches); ++i)
    Boxes[i] = new owl::TCheckBox(this, Switches[i].Id);
}

// Linear search of the table by id, returning the box at the same index; an id not in the table
// gives nullptr, so callers that dereference the result must pass listed ids.
owl::TCheckBox* TTwainSetDialog::Box(int id) const
{
  for (std::size_t i = 0; i < std::size(Switches); ++i)
    if (Switches[i].Id == id)
      return Boxes[i];
  return nullptr;
}

void TTwainSetDialog::SetupWindow()
{
  // The base sets up the dialog first, so the controls exist before they are ticked.
  TSettingsPage::SetupWindow();
  for (std::size_t i = 0; i < std::size(Switches); ++i)
    Boxes[i]->SetChecked(Copy.*Switches[i].Field);
  // Runs after the ticks are set, so the enabled state follows the loaded negotiate values.
  UpdateUseBoxes();
}

// A value that is not negotiated cannot be used; the box keeps its tick.
void TTwainSetDialog::UpdateUseBoxes()
{
  // For example, with the contrast negotiate box unticked, the contrast use box is greyed, but its
  // tick is still read back and saved.
  Box(IDC_OPT_USE_CON)->EnableWindow(Box(IDC_OPT_NEG_CON)->IsChecked());
  Box(IDC_OPT_USE_BRI)->EnableWindow(Box(IDC_OPT_NEG_BRI)->IsChecked());
}

void TTwainSetDialog::CleanupWindow()
{
  // Reads every box, greyed ones included, before the base tears the window down.
  for (std::size_t i = 0; i < std::size(Switches); ++i)
    Copy.*Switches[i].Field = Boxes[i]->IsChecked();
  TSettingsPage::CleanupWindow();
}

void TTwainSetDialog::SaveSettings(TPropertyStruct* settings)
{
  // A null record saves nothing, and the registry is not written either.
  if (!settings)
    return;
  // Only the switch fields are copied; the caller's other fields keep their values, even though
  // Copy holds a whole stored record.
  for (const TSwitch& s : Switches)
    settings->*s.Field = Copy.*s.Field;
  SaveScannerSettings(*settings);
}
