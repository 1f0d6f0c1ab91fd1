/*
 * Runs a modal dialog built from an in-memory template that has no controls. Execute hands the
 * template and the object's pointer to the dialog manager. On WM_INITDIALOG, DialogProc keeps that
 * pointer in the window, sizes the frame to the requested client area and makes the shared font.
 * It then lets the subclass's SetupWindow create controls through AddControl, and centres the
 * window. Later WM_COMMAND messages go to EvCommand and other messages to EvMessage, found through
 * the pointer in DWLP_USER. Handle and Font are set only from WM_INITDIALOG on, so AddControl and
 * Centre depend on running after it.
 */
#include "drawdialogs/TFormDialog.h"
#include <vector>

namespace {

// An empty dialog template: a caption, no controls.
std::vector<WORD> EmptyTemplate(TFormBorder border)
{
  // The DLGTEMPLATE header's words followed by three zero words, for menu, window class and title,
  // each zero meaning none. With cdit 0 no item data follows, and without DS_SETFONT no font data;
  // position and size stay 0 until WM_INITDIALOG.
  std::vector<WORD> t(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
  auto* header = reinterpret_cast<DLGTEMPLATE*>(t.data());
  // A sizeable frame gets WS_THICKFRAME without WS_SYSMENU, so it shows no close box or icon; the
  // plain dialog frame gets the system menu instead.
  header->style = WS_POPUP | WS_CAPTION | DS_MODALFRAME |
                  (border == TFormBorder::SizeableNoIcons ? WS_THICKFRAME : WS_SYSMENU);
  header->cdit = 0;
  return t; // menu, class and title: none
}

} // namespace

TFormDialog::TFormDialog(HWND owner, HINSTANCE strings, int clientWidth, int clientHeight, TFormBorder border)
  : Owner(owner), Strings(strings), ClientWidth(clientWidth), ClientHeight(clientHeight), Border(border)
{
}

TFormDialog::~TFormDialog() = default;

std::string TFormDialog::StringText(unsigned short id) const
{
  char text[256] = "";
  // Falls back to "*" when no string module was given, the load finds nothing or the string is
  // empty.
  if (Strings && ::LoadStringA(Strings, id, text, sizeof text) > 0 && text[0])
    return text;
  return "*";
}

INT_PTR TFormDialog::Execute()
{
  std::vector<WORD> t = EmptyTemplate(Border);
  // Finds the module that holds DialogProc's code, without adding a reference, and passes it as
  // the dialog's instance.
  HINSTANCE self = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const char*>(&TFormDialog::DialogProc), &self);
  // The object's pointer goes as the init parameter, which DialogProc reads from lParam of
  // WM_INITDIALOG; the call returns the value given to EndDialog.
  return ::DialogBoxIndirectParamA(self, reinterpret_cast<DLGTEMPLATE*>(t.data()), Owner, &TFormDialog::DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

HWND TFormDialog::AddControl(const char* className, int id, const char* text, int x, int y, int width, int height,
                             DWORD style, DWORD exStyle, HWND parent)
{
  // Every control is a visible child with its id passed in the menu argument; the parent defaults
  // to Handle, so this works only once WM_INITDIALOG has set it, as in SetupWindow.
  HWND control = ::CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                   parent ? parent : Handle, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   nullptr, nullptr);
  // Controls get the dialog's font only when CreateFontA succeeded; otherwise they keep their
  // default font.
  if (control && Font)
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font.Get()), FALSE);
  return control;
}

bool TFormDialog::EvMessage(UINT, WPARAM, LPARAM, INT_PTR*)
{
  return false;
}

void TFormDialog::Centre()
{
  // Centres on the owner's window rectangle, frame included, or on the desktop when there is no
  // owner; for an owner spanning 0 to 800 and a dialog 200 wide the left edge lands at (800 - 200)
  // / 2 = 300.
  HWND owner = Owner ? Owner : ::GetDesktopWindow();
  RECT o, own;
  ::GetWindowRect(owner, &o);
  ::GetWindowRect(Handle, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  ::MoveWindow(Handle, o.left + ((o.right - o.left) - width) / 2, o.top + ((o.bottom - o.top) - height) / 2, width,
               height, FALSE);
}

INT_PTR CALLBACK TFormDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_INITDIALOG) {
    // Keeps the object's pointer in the window so each later message can find it; messages that
    // arrive before this one find 0 and get FALSE.
    auto* self = reinterpret_cast<TFormDialog*>(lParam);
    ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    // Handle and Font must be set before SetupWindow, since AddControl uses both.
    self->Handle = dialog;
    self->Font.Reset(::CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif"));
    // AdjustWindowRectEx grows the client rectangle by the frame and caption of the window's
    // actual styles, so the window gets exactly ClientWidth by ClientHeight of client area.
    RECT r{0, 0, self->ClientWidth, self->ClientHeight};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtrA(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrA(dialog, GWL_EXSTYLE)));
    ::SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    self->SetupWindow();
    // Centring comes after sizing because it reads the window's final rectangle.
    self->Centre();
    // TRUE would have the dialog manager move the focus to the first tab
    // stop, over the one SetupWindow chose.
    HWND focus = ::GetFocus();
    return focus && ::IsChild(dialog, focus) ? FALSE : TRUE;
  }
  auto* self = reinterpret_cast<TFormDialog*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (!self)
    return FALSE;
  if (message == WM_COMMAND) {
    // The subclass sees each command first; an IDCANCEL it leaves unhandled, as from Esc, ends the
    // dialog with IDCANCEL.
    if (self->EvCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)))
      return TRUE;
    if (LOWORD(wParam) == IDCANCEL) {
      ::EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    return FALSE;
  }
  INT_PTR result = 0;
  // A handled message's result is stored in DWLP_MSGRESULT and TRUE returned, the way a dialog
  // procedure passes most results.
  if (self->EvMessage(message, wParam, lParam, &result)) {
    // These answer with their own value, not through the message result.
    if ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG)
      return result;
    ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
  }
  // FALSE lets the dialog manager's default handling run.
  return FALSE;
}
