/*
 * Runs a modal property sheet over the added pages and ties its window to this object while it is
 * up. Execute builds the page handles and the header and marks this sheet as the thread's running
 * one. The sheet's initialized callback then attaches, subclasses and sets up the window. After
 * the sheet closes, the window is detached and the result becomes IDOK or IDCANCEL.
 */
#include "owl/TPropertySheet.h"
#include <windows.h>
#include <prsht.h>
#include "owl/TModule.h"
#include "owl/TPropertyPage.h"

namespace owl {

namespace {
// The sheet whose PropertySheet call runs on this thread: the callback that
// reports its window has no other way to find it.
thread_local TPropertySheet* RunningSheet = nullptr;
}

TPropertySheet::TPropertySheet(TWindow* parent, const char* title, UINT startPage, bool isWizard,
                               DWORD flags, TModule* module)
  : TWindow(parent, title, module), StartPage(startPage), IsWizard(isWizard), Flags(flags)
{
}

void TPropertySheet::AddPage(TPropertyPage& page)
{
  page.SetParent(this);
  Pages.push_back(&page);
}

int CALLBACK TPropertySheet::SheetCallback(HWND hWnd, UINT msg, LPARAM)
{
  if (msg == PSCB_INITIALIZED && RunningSheet) {
    TPropertySheet* sheet = RunningSheet;
    sheet->Attach(hWnd);
    sheet->SubclassWindow();
    sheet->SetupWindow();
  }
  return 0;
}

int TPropertySheet::Execute()
{
  std::vector<HPROPSHEETPAGE> handles;
  for (TPropertyPage* page : Pages)
    handles.push_back(page->CreatePropertyPage());

  PROPSHEETHEADERA header{};
  header.dwSize = sizeof header;
  header.dwFlags = Flags | PSH_USECALLBACK | (IsWizard ? PSH_WIZARD : 0);
  header.hwndParent = GetParentH();
  header.hInstance = Module ? Module->GetHandle() : ::GetModuleHandleA(nullptr);
  header.pszCaption = Title.c_str();
  header.nPages = static_cast<UINT>(handles.size());
  // An out-of-range start page falls back to the first: with 3 pages, StartPage 5 opens page 0.
  header.nStartPage = StartPage < handles.size() ? StartPage : 0;
  header.phpage = handles.data();
  header.pfnCallback = SheetCallback;

  // Kept and restored so that a sheet run from inside another sheet's run leaves the outer one
  // findable by its callback.
  TPropertySheet* outer = RunningSheet;
  RunningSheet = this;
  INT_PTR r = ::PropertySheetA(&header);
  RunningSheet = outer;
  if (HWindow)
    Detach();
  return r > 0 ? IDOK : IDCANCEL;
}

} // namespace owl
