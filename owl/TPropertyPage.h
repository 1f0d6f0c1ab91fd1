// One page of a property sheet: a dialog template of a module.
#pragma once
#include <windows.h>
#include <prsht.h>
#include "owl/TDialog.h"

namespace owl {

class TPropertySheet;

class TPropertyPage : public TDialog {
public:
  TPropertyPage(TPropertySheet* parent, UINT resId, const char* title = nullptr, TModule* module = nullptr);

  // The page as the sheet API wants it; valid while the page lives.
  virtual HPROPSHEETPAGE CreatePropertyPage();
  // The sheet makes the page's window when it first shows the page; the
  // sheet's set-up must not make one of its own.
  bool Create() override { return HWindow != nullptr; }
  // The sheet tells the page it is leaving it (PSN_KILLACTIVE) or ends with OK (PSN_APPLY).
  virtual bool CanLeave() { return true; }
  virtual void Apply() {}
  LRESULT EvNotify(UINT ctlId, NMHDR& hdr) override;

private:
  static INT_PTR CALLBACK PageProc(HWND, UINT, WPARAM, LPARAM);
  PROPSHEETPAGEA Page{};
};

} // namespace owl
