/*
 * Runs the system open dialog with a hook that centres it on its owner. It starts in the stored
 * "General"/"LoadDir" folder, and after a choice it stores the chosen file's folder there.
 */
#include "imagefile/TQZFileOpenDialog.h"
#include <cstring>
#include <string>
#include "base/SettingsStore.h"

namespace {

// "General"/"LoadDir" when no folder is stored.
const char NoFolder[] = "XXX";

} // namespace

UINT_PTR CALLBACK FileDialogCenterHook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
  // Only the CDN_INITDONE notification is acted on; returning 0 leaves every other message to the
  // dialog.
  if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != CDN_INITDONE)
    return 0;
  HWND dialog = ::GetParent(hook);
  HWND owner = dialog ? ::GetParent(dialog) : nullptr;
  RECT ownerRect, own;
  if (!owner || !::GetWindowRect(owner, &ownerRect) || !::GetWindowRect(dialog, &own))
    return 1;
  // An owner spanning 100..900 has its centre at 500, so a 400-wide dialog moves to 300.
  const int centreX = ownerRect.left + (ownerRect.right - ownerRect.left) / 2;
  const int centreY = ownerRect.top + (ownerRect.bottom - ownerRect.top) / 2;
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  ::MoveWindow(dialog, centreX - width / 2, centreY - height / 2, width, height, TRUE);
  return 1;
}

TQZFileOpenDialog::TQZFileOpenDialog(owl::TWindow* parent, TData& data) : owl::TFileOpenDialog(parent, data)
{
}

TQZFileOpenDialog::~TQZFileOpenDialog() = default;

int TQZFileOpenDialog::DoExecute()
{
  OPENFILENAMEA& ofn = GetOFN();
  TData& data = GetData();
  ofn.lpfnHook = &FileDialogCenterHook;
  ofn.Flags |= OFN_EXPLORER;
  char folder[MAX_PATH] = "";
  ReadSettingString("General", "LoadDir", NoFolder, folder, sizeof folder);
  if (std::strcmp(folder, NoFolder) != 0)
    ofn.lpstrInitialDir = folder;
  // On cancel the extended error is kept (0 for a plain cancel) and no folder is stored.
  if (!::GetOpenFileNameA(&ofn)) {
    data.Error = ::CommDlgExtendedError();
    return IDCANCEL;
  }
  data.Flags = ofn.Flags;
  data.FilterIndex = static_cast<int>(ofn.nFilterIndex);
  data.Error = 0;
  std::string chosen(ofn.lpstrFile);
  // C:\scans\a.tif stores C:\scans; a name with no separator is stored whole.
  const std::string::size_type slash = chosen.find_last_of("\\/");
  if (slash != std::string::npos)
    chosen.erase(slash);
  WriteSettingString("General", "LoadDir", chosen.c_str());
  return IDOK;
}
