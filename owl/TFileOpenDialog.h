// The system's open dialog over a TOpenSaveDialog data record.
#pragma once
#include "owl/TOpenSaveDialog.h"

namespace owl {

class TFileOpenDialog : public TOpenSaveDialog {
public:
  TFileOpenDialog(TWindow* parent, TData& data);
  ~TFileOpenDialog() override;

protected:
  // GetOpenFileName; on success the flags and filter index go back into the
  // data record and its error code is cleared, else the error code is kept.
  int DoExecute() override;
};

} // namespace owl
