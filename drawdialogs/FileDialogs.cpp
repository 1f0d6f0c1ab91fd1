/*
 * Shows the system's open or save dialog in explorer style with FileDialogHook attached. The hook
 * answers two notifications. On a change of file type, it rewrites the typed name with
 * NameForFileType. Once initialisation is done, it centres the dialog on its owner.
 */
#include "drawdialogs/FileDialogs.h"
#include <commdlg.h>
#include <dlgs.h>
#include <string>
#include "drawdialogs/FileTypeName.h"
#include "drawdialogs/QvDialogs.h"

namespace {

// The record size the system's dialogs accept: the whole record from
// version 5 on, the record without its last three fields before. Both are
// this build's sizes; a 64-bit system refuses the 32-bit ones.
DWORD RecordSize()
{
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // If the version cannot be read, the smaller record is used.
  const BOOL known = ::GetVersionExA(&version);
#pragma GCC diagnostic pop
  if (known && version.dwMajorVersion >= 5)
    return sizeof(OPENFILENAMEA);
  return OPENFILENAME_SIZE_VERSION_400A;
}

// The file name box of the dialog: the combo box of newer dialogs, or the
// edit of older ones.
int NameBoxId(HWND dialog)
{
  return ::GetDlgItem(dialog, cmb13) ? cmb13 : edt1;
}

void TypeChanged(HWND dialog, const OPENFILENAMEA& record)
{
  char typed[QV_DIALOGS_FILE_CHARS + 1] = "";
  // A result of zero or less means no text or a failed call, and the name stays.
  const LRESULT got = ::SendMessageA(dialog, CDM_GETSPEC, QV_DIALOGS_FILE_CHARS, reinterpret_cast<LPARAM>(typed));
  if (got <= 0)
    return;
  // This zero bounds the text whatever the call copied.
  typed[QV_DIALOGS_FILE_CHARS] = '\0';
  std::string name;
  // The limit leaves room for the terminating zero in the 260-character buffer.
  if (!NameForFileType(record.lpstrFilter, static_cast<int>(record.nFilterIndex), typed,
                       QV_DIALOGS_FILE_CHARS - 1, &name))
    return;
  ::SendMessageA(dialog, CDM_SETCONTROLTEXT, NameBoxId(dialog), reinterpret_cast<LPARAM>(name.c_str()));
}

void CentreOnOwner(HWND dialog)
{
  HWND owner = ::GetParent(dialog);
  RECT ownerRect, own;
  // Without an owner or its rectangles, the dialog stays where the system placed it.
  if (!owner || !::GetWindowRect(owner, &ownerRect) || !::GetWindowRect(dialog, &own))
    return;
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // For example, an owner at left 100 and 800 wide with a dialog 400 wide gives 100 + (800 − 400)
  // / 2 = 300.
  const int left = ownerRect.left + ((ownerRect.right - ownerRect.left) - width) / 2;
  const int top = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - height) / 2;
  ::MoveWindow(dialog, left, top, width, height, TRUE);
}

} // namespace

UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
  // Every other message returns 0 and gets the dialog's default handling.
  if (message != WM_NOTIFY)
    return 0;
  const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
  // The hook window is a child of the system dialog, and the CDM_ messages go to that parent.
  HWND dialog = ::GetParent(hook);
  switch (notice->hdr.code) {
  case CDN_TYPECHANGE:
    if (notice->lpOFN)
      TypeChanged(dialog, *notice->lpOFN);
    return 1;
  case CDN_INITDONE:
    CentreOnOwner(dialog);
    return 1;
  default:
    return 0;
  }
}

bool RunFileDialog(bool save, HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  // Null pointers return false before any dialog is shown.
  if (!filterIndex || !fileName)
    return false;
  OPENFILENAMEA record{};
  record.lStructSize = RecordSize();
  record.hwndOwner = owner;
  record.lpstrFilter = filter;
  record.nFilterIndex = static_cast<DWORD>(*filterIndex);
  record.lpstrFile = fileName;
  record.nMaxFile = QV_DIALOGS_FILE_CHARS;
  record.lpfnHook = &FileDialogHook;
  // OFN_NOCHANGEDIR keeps the process's current folder, and OFN_HIDEREADONLY hides the read-only
  // box.
  const DWORD common = OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_NOCHANGEDIR |
                       OFN_HIDEREADONLY;
  // Saving asks before overwriting, and opening requires an existing file.
  record.Flags = save ? common | OFN_OVERWRITEPROMPT : common | OFN_FILEMUSTEXIST;
  const BOOL chosen = save ? ::GetSaveFileNameA(&record) : ::GetOpenFileNameA(&record);
  // On cancel or error, filterIndex keeps its value.
  if (!chosen)
    return false;
  *filterIndex = static_cast<int>(record.nFilterIndex);
  return true;
}
