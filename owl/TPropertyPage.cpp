/*
 * Builds the sheet API's record for a dialog-template page and routes that page's dialog messages
 * to this object. CreatePropertyPage stores the page pointer in the record, PageProc takes it out
 * on WM_INITDIALOG, and EvNotify turns the sheet's leave and apply notices into CanLeave and
 * Apply.
 */
#include "owl/TPropertyPage.h"
#include "owl/TModule.h"
#include "owl/TPropertySheet.h"

namespace owl {

TPropertyPage::TPropertyPage(TPropertySheet* parent, UINT resId, const char* title, TModule* module)
  : TDialog(nullptr, resId, module)
{
  if (title)
    Title = title;
  if (parent)
    parent->AddPage(*this);
}

HPROPSHEETPAGE TPropertyPage::CreatePropertyPage()
{
  // The record is a member that is reset on each call, so pszTitle, which points into Title, stays
  // valid while the page lives.
  Page = PROPSHEETPAGEA{};
  Page.dwSize = sizeof Page;
  Page.dwFlags = Title.empty() ? 0 : PSP_USETITLE;
  Page.hInstance = Module ? Module->GetHandle() : ::GetModuleHandleA(nullptr);
  Page.pszTemplate = MAKEINTRESOURCEA(ResId);
  Page.pszTitle = Title.c_str();
  Page.pfnDlgProc = PageProc;
  Page.lParam = reinterpret_cast<LPARAM>(this);
  return ::CreatePropertySheetPageA(&Page);
}

INT_PTR CALLBACK TPropertyPage::PageProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_INITDIALOG) {
    // The page object rides in the lParam of the page record.
    auto* page = reinterpret_cast<TPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
    return StdDlgProc(hDlg, msg, wParam, reinterpret_cast<LPARAM>(page));
  }
  return StdDlgProc(hDlg, msg, wParam, lParam);
}

LRESULT TPropertyPage::EvNotify(UINT ctlId, NMHDR& hdr)
{
  switch (hdr.code) {
  case PSN_KILLACTIVE:
    // TRUE asks the sheet to keep this page active.
    return CanLeave() ? FALSE : TRUE;
  case PSN_APPLY:
    Apply();
    return PSNRET_NOERROR;
  default:
    return TDialog::EvNotify(ctlId, hdr);
  }
}

} // namespace owl
