// Shown while a job spools; made and destroyed by TMyPrinter::Print.
#pragma once
#include "base/TCenterDialog.h"

namespace owl { class TModule; class TWindow; }

class TPrintProgressDialog : public TCenterDialog {
public:
  TPrintProgressDialog(owl::TWindow* parent, owl::TModule* languageModule, const char* title);
  void SetupWindow() override;
private:
  char Title[260];
};
