// Base of the program's modal dialogs: centred over the parent when set up.
#pragma once
#include "owl/TDialog.h"

class TCenterDialog : public owl::TDialog {
public:
  TCenterDialog(owl::TWindow* parent, UINT resId, owl::TModule* module = nullptr)
    : owl::TDialog(parent, resId, module) {}
  TCenterDialog(owl::TWindow* parent, const char* resName, owl::TModule* module = nullptr)
    : owl::TDialog(parent, resName, module) {}
  void SetupWindow() override;
};
