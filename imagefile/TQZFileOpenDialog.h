// The program's own open dialog (adding pages from a file): centred on its
// owner, opening in the folder of the file last chosen in it
// ("General"/"LoadDir").
#pragma once
#include "owl/TFileOpenDialog.h"

class TQZFileOpenDialog : public owl::TFileOpenDialog {
public:
  TQZFileOpenDialog(owl::TWindow* parent, TData& data);
  ~TQZFileOpenDialog() override;

protected:
  int DoExecute() override;
};

// The hook of the dialog: centres the explorer dialog on its owner.
UINT_PTR CALLBACK FileDialogCenterHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
