// The sheet that holds every group of settings pages, centred over its parent.
#pragma once
#include "owl/TPropertySheet.h"

class TMyPropertySheet : public owl::TPropertySheet {
public:
  TMyPropertySheet(owl::TWindow* parent, const char* title, UINT startPage, bool isWizard,
                   DWORD flags, owl::TModule* module = nullptr)
    : owl::TPropertySheet(parent, title, startPage, isWizard, flags, module) {}
  void SetupWindow() override;
};
