/*
 * The page edits a working copy of the copies record: zoom and copy count, each an edit field with
 * a spin control, and two check boxes that exclude each other. Field text is read through
 * LeadingNumber. As the user types, zoom is held at 1 or more and copies at MaxPrintCopies or
 * fewer. CleanupWindow clamps both through ZoomInRange and CopiesInRange into Copy, which
 * SaveSettings writes out. Owner-drawn samples show the zoom preview and one or two copy previews;
 * the second shows only for two or more copies.
 */
#include "print/TPrintCopiesDialog.h"
#include <algorithm>
#include <cctype>
#include "owl/TCheckBox.h"
#include "owl/TEdit.h"
#include "owl/TUpDown.h"
#include "resources/LanguageIds.h"

namespace {

const TContextHelpTopic Topics[] = {
  {IDC_COPIES_ZOOM, 335}, {IDC_COPIES_COUNT, 334}, {IDC_COPIES_MULTI_IMAGES, 333},
};

// Passed as the text limit of both edit fields.
constexpr UINT FieldBytes = 4; // three digits and the zero

} // namespace

// Every notification code from the two edits reaches the handlers, which ignore the code and
// recheck the text each time.
DEFINE_RESPONSE_TABLE1(TPrintCopiesDialog, TSettingsPage)
  EV_CHILD_NOTIFY_ALL_CODES(IDC_COPIES_ZOOM, ZoomChanged),
  EV_CHILD_NOTIFY_ALL_CODES(IDC_COPIES_COUNT, CopiesChanged),
  EV_COMMAND(IDC_COPIES_MULTI_IMAGES, CmMultiImages),
  EV_COMMAND(IDC_COPIES_MULTI_PAGE, CmMultiPage),
  EV_WM_DRAWITEM,
END_RESPONSE_TABLE;

TPrintCopiesDialog::TPrintCopiesDialog(owl::TPropertySheet* sheet, const TPrintCopyStruct& settings,
                                       owl::TModule* strings)
  : TSettingsPage(sheet, IDD_PRINT_COPIES, strings, Topics, std::size(Topics))
{
  LoadPrintCopyStruct(Copy);
  Copy = settings;
  Zoom = new owl::TEdit(this, IDC_COPIES_ZOOM, FieldBytes);
  ZoomSpin = new owl::TUpDown(this, IDC_COPIES_ZOOM_SPIN, Zoom);
  Copies = new owl::TEdit(this, IDC_COPIES_COUNT, FieldBytes);
  CopiesSpin = new owl::TUpDown(this, IDC_COPIES_COUNT_SPIN, Copies);
  MultiImages = new owl::TCheckBox(this, IDC_COPIES_MULTI_IMAGES);
  MultiPage = new owl::TCheckBox(this, IDC_COPIES_MULTI_PAGE);
}

// Parsing stops at the first non-digit, so a leading space or sign gives 0. Examples: "12a" gives
// 12. "1234567890" stops after nine digits at 123456789, because that exceeds the cap, which also
// keeps the value within int.
int TPrintCopiesDialog::LeadingNumber(const std::string& text)
{
  long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c)))
      break;
    value = value * 10 + (c - '0');
    if (value > 99999999)
      break; // the field holds three digits; nothing larger matters
  }
  return static_cast<int>(value);
}

void TPrintCopiesDialog::SetupWindow()
{
  TSettingsPage::SetupWindow();
  Zoom->SetText(std::to_string(Copy.Zoom).c_str());
  Copies->SetText(std::to_string(Copy.Copies).c_str());
  ZoomSpin->SetRange(1, MaxPrintZoom);
  CopiesSpin->SetRange(1, MaxPrintCopies);
  // Called directly so the zoom sample is drawn and a stored zoom below 1 is corrected at once.
  ZoomChanged(EN_CHANGE);
  MultiImages->SetChecked(Copy.MultiImages);
  MultiPage->SetChecked(Copy.MultiPage);
  // Runs after the check boxes are set, so the copy previews reflect them and the second sample's
  // visibility matches the count.
  CopiesDisplay();
}

void TPrintCopiesDialog::CleanupWindow()
{
  // Raw text never goes into Copy directly; the range functions are applied to the parsed number
  // here.
  Copy.Zoom = ZoomInRange(LeadingNumber(Zoom->GetText()));
  Copy.Copies = CopiesInRange(LeadingNumber(Copies->GetText()));
  Copy.MultiImages = MultiImages->IsChecked();
  Copy.MultiPage = MultiPage->IsChecked();
  TSettingsPage::CleanupWindow();
}

void TPrintCopiesDialog::SaveSettings(TPrintCopyStruct& settings)
{
  settings = Copy;
  SavePrintCopyStruct(settings);
}

UINT TPrintCopiesDialog::ZoomPreviewBitmap() const
{
  const int zoom = LeadingNumber(Zoom->GetText());
  // Example: 100 falls between 76 and 124, giving 5; 125 or more gives 4; 75 or less, including
  // empty text, gives 6.
  return zoom >= 125 ? 4 : zoom > 75 ? 5 : 6;
}

UINT TPrintCopiesDialog::CopyPreviewBitmap() const
{
  // Multiple page takes precedence over multiple images.
  return MultiPage->IsChecked() ? 30 : MultiImages->IsChecked() ? 8 : 7;
}

void TPrintCopiesDialog::ZoomChanged(UINT)
{
  ::InvalidateRect(GetDlgItem(IDC_COPIES_ZOOM_SAMPLE), nullptr, TRUE);
  // Empty text, "0" or leading non-digits become "1", selected so that the next digit typed
  // replaces it.
  if (LeadingNumber(Zoom->GetText()) < 1) {
    Zoom->SetText("1");
    Zoom->SendMessage(EM_SETSEL, 0, -1); // the next digit typed replaces it
  }
}

// Three digits could say more copies than the panel and a print take: the
// field shows the most there are, as the panel does, so nothing is cut later.
void TPrintCopiesDialog::CopiesChanged(UINT)
{
  // The value is capped as the user types, and the selection lets the next digit overwrite it.
  if (LeadingNumber(Copies->GetText()) > MaxPrintCopies) {
    Copies->SetText(std::to_string(MaxPrintCopies).c_str());
    Copies->SendMessage(EM_SETSEL, 0, -1);
  }
  CopiesDisplay();
}

// The second copy shows only when there are two or more.
void TPrintCopiesDialog::CopiesDisplay()
{
  ::InvalidateRect(GetDlgItem(IDC_COPIES_FIRST), nullptr, TRUE);
  HWND second = GetDlgItem(IDC_COPIES_SECOND);
  // One copy or empty text hides and disables the second sample.
  const bool several = LeadingNumber(Copies->GetText()) >= 2;
  ::ShowWindow(second, several ? SW_SHOW : SW_HIDE);
  ::EnableWindow(second, several);
  if (several)
    ::InvalidateRect(second, nullptr, TRUE);
}

void TPrintCopiesDialog::CmMultiImages()
{
  // The box just clicked stays checked and the other one is cleared.
  if (MultiImages->IsChecked() && MultiPage->IsChecked())
    MultiPage->Uncheck();
  CopiesDisplay();
}

void TPrintCopiesDialog::CmMultiPage()
{
  // Mirrors CmMultiImages with the roles swapped.
  if (MultiImages->IsChecked() && MultiPage->IsChecked())
    MultiImages->Uncheck();
  CopiesDisplay();
}

void TPrintCopiesDialog::EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item)
{
  // Both copy samples draw the same bitmap.
  if (ctlId == IDC_COPIES_ZOOM_SAMPLE)
    DrawPicture(item, ZoomPreviewBitmap());
  else if (ctlId == IDC_COPIES_FIRST || ctlId == IDC_COPIES_SECOND)
    DrawPicture(item, CopyPreviewBitmap());
}
