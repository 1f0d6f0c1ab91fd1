/*
 * Runs a dialog template through the system dialog manager with StdDlgProc as the procedure:
 * modally with DialogBoxParamA or modelessly with CreateDialogParamA. Both pass the object as the
 * init parameter. StdDlgProc attaches the object at WM_INITDIALOG, then dispatches each message
 * through ReceiveMessage and uses DefaultUsed to tell handled messages from unhandled ones. Values
 * move between a flat transfer buffer and the transfer-enabled child controls at set-up and on OK,
 * and Destroy picks EndDialog or window destruction by the Modal flag.
 */
#include "owl/TDialog.h"
#include "owl/TApplication.h"
#include "owl/TModule.h"
#include "owl/THandlerScope.h"

namespace owl {

TDialog::TDialog(TWindow* parent, UINT resId, TModule* module)
  : TWindow(parent, nullptr, module), ResId(resId)
{
}

TDialog::TDialog(TWindow* parent, const char* resName, TModule* module)
  : TWindow(parent, nullptr, module), ResName(resName ? resName : "")
{
}

const char* TDialog::TemplateName() const
{
  // An empty name selects the numeric id, wrapped by MAKEINTRESOURCEA.
  return ResName.empty() ? MAKEINTRESOURCEA(ResId) : ResName.c_str();
}

int TDialog::Execute()
{
  // Set before DialogBoxParamA, so any Destroy made inside the dialog's loop ends it with
  // EndDialog.
  Modal = true;
  HINSTANCE inst = Module ? Module->GetHandle() : ::GetModuleHandleA(nullptr);
  INT_PTR r = ::DialogBoxParamA(inst, TemplateName(), GetParentH(), StdDlgProc,
                                reinterpret_cast<LPARAM>(this));
  Modal = false;
  // DialogBoxParamA gives -1 on failure, otherwise the value passed to EndDialog.
  return static_cast<int>(r);
}

bool TDialog::Create()
{
  if (HWindow)
    return true;
  Modal = false;
  HINSTANCE inst = Module ? Module->GetHandle() : ::GetModuleHandleA(nullptr);
  HWND h = ::CreateDialogParamA(inst, TemplateName(), GetParentH(), StdDlgProc,
                                reinterpret_cast<LPARAM>(this));
  // HWindow is attached inside StdDlgProc at WM_INITDIALOG, so success is judged only by the
  // returned handle.
  return h != nullptr;
}

void TDialog::Destroy(int retVal)
{
  if (!HWindow)
    return;
  if (Modal)
    ::EndDialog(HWindow, retVal);
  else
    TWindow::Destroy(retVal);
}

void TDialog::SetupWindow()
{
  TWindow::SetupWindow();
  TransferData(TTransferDirection::SetData);
}

void TDialog::TransferData(TTransferDirection direction)
{
  if (!TransferBuffer)
    return;
  // Each enabled control reads or writes its field and returns its size, so the buffer layout must
  // follow the order of Children. For example, if the first control's Transfer returns 32, the
  // next control uses offset 32.
  char* field = static_cast<char*>(TransferBuffer);
  for (TWindow* child : Children)
    if (auto* control = dynamic_cast<TControl*>(child); control && control->IsTransferEnabled())
      field += control->Transfer(field, direction);
}

void TDialog::CloseWindow(int retVal)
{
  if (!CanClose())
    return;
  // Only OK reads values back; any other code leaves the buffer untouched.
  if (retVal == IDOK)
    TransferData(TTransferDirection::GetData);
  Destroy(retVal);
}

void TDialog::CmOk()
{
  CloseWindow(IDOK);
}

void TDialog::CmCancel()
{
  // Cancel skips both CanClose and the transfer.
  Destroy(IDCANCEL);
}

// The dialog manager does the system's part; we only tell it "not handled".
LRESULT TDialog::DefWindowProc(UINT, WPARAM, LPARAM)
{
  // Marks the message unhandled, so StdDlgProc returns FALSE and the dialog manager does its own
  // processing.
  DefaultUsed = true;
  return 0;
}

DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
  EV_COMMAND(IDOK, CmOk),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_WM_CLOSE,
END_RESPONSE_TABLE;

namespace {
// Messages whose result is the dialog procedure's return value itself.
bool ReturnsDirectly(UINT msg)
{
  switch (msg) {
  case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
  case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR:
  case WM_CTLCOLORSTATIC: case WM_COMPAREITEM: case WM_VKEYTOITEM:
  case WM_CHARTOITEM: case WM_QUERYDRAGICON: case WM_INITDIALOG:
    return true;
  default:
    return false;
  }
}
}

INT_PTR CALLBACK StdDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
  TWindow* w = TWindow::GetWindowPtr(hDlg);
  THandlerScope handler;
  // The object is taken from lParam only at WM_INITDIALOG for a handle not yet attached, as
  // Execute and Create pass it.
  if (msg == WM_INITDIALOG && !w) {
    w = reinterpret_cast<TDialog*>(lParam);
    w->Attach(hDlg);
    try {
      w->SetupWindow();
    } catch (const std::exception& e) {
      ::MessageBoxA(hDlg, e.what(), "Error", MB_ICONHAND | MB_OK);
    }
    // Returning TRUE lets the dialog manager set the default focus.
    return TRUE;
  }
  if (!w)
    return FALSE;
  try {
    // Saving and restoring DefaultUsed keeps a nested message sent during ReceiveMessage from
    // overwriting the outer message's flag.
    bool outer = w->DefaultUsed;
    w->DefaultUsed = false;
    LRESULT r = w->ReceiveMessage(msg, wParam, lParam);
    bool handled = !w->DefaultUsed;
    w->DefaultUsed = outer;
    if (!handled)
      return FALSE;
    // Listed messages return their value directly; all others store it in DWLP_MSGRESULT and
    // return TRUE to mark it handled.
    if (ReturnsDirectly(msg))
      return static_cast<INT_PTR>(r);
    ::SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, r);
    return TRUE;
  } catch (const std::exception& e) {
    ::MessageBoxA(hDlg, e.what(), "Error", MB_ICONHAND | MB_OK);
  }
  // After an exception has been reported, the message counts as unhandled.
  return FALSE;
}

} // namespace owl
