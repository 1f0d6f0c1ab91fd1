/*
 * Runs the system open dialog on the record's OPENFILENAMEA structure and copies the outcome back
 * into the record, returning IDOK or IDCANCEL.
 */
#include "owl/TFileOpenDialog.h"

namespace owl {

TFileOpenDialog::TFileOpenDialog(TWindow* parent, TData& data) : TOpenSaveDialog(parent, data)
{
}

TFileOpenDialog::~TFileOpenDialog() = default;

int TFileOpenDialog::DoExecute()
{
  OPENFILENAMEA& ofn = GetOFN();
  TData& data = GetData();
  if (!::GetOpenFileNameA(&ofn)) {
    // This is zero when the user only cancelled.
    data.Error = ::CommDlgExtendedError();
    return IDCANCEL;
  }
  data.Flags = ofn.Flags;
  data.FilterIndex = static_cast<int>(ofn.nFilterIndex);
  data.Error = 0;
  return IDOK;
}

} // namespace owl
