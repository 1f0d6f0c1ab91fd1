// The modal progress dialog of image file jobs (modes 1 load, 2 save) and
// image operations (mode 0). It has no buttons and cannot be cancelled: only
// the work's own end closes it, so a job always runs to its end.
#pragma once
#include "base/TCenterDialog.h"

namespace owl { class TModule; }

class TProgressDialog : public TCenterDialog {
public:
  enum { OperationMode = 0, LoadMode = 1, SaveMode = 2 };
  static const UINT TimerId = 1811;
  static const UINT PollMs = 500;
  // The dialog's own step message: only the dialog posts it to itself, so
  // no message of the dialog manager (WM_USER is DM_GETDEFID) can drive it.
  static const UINT StepMessage = WM_APP + 0x181;

  // text is the caller's (its buffer outlives the dialog): the caption in
  // modes 1 and 2, the text line in mode 0. strings is the language library.
  TProgressDialog(owl::TWindow* parent, const char* text, int mode, owl::TModule* strings);
  ~TProgressDialog() override;

  void SetupWindow() override;
  // The label shows string 1064 formatted with n.
  void ShowPercent(int n);

  // No cancel: while the work runs, nothing that reaches the class layer
  // ends the dialog, neither the dialog manager's IDOK (Enter with no default
  // button) and IDCANCEL (Escape), nor the close box, Alt+F4 or any other
  // command. Only EndWork does.
  void Destroy(int retVal = 0) override;

  int GetMode() const { return Mode; }

protected:
  // The work is done: closes the dialog with IDOK or IDCANCEL.
  void EndWork(int result);

  const char* Text;
  int Mode;
  owl::TModule* Strings;
  UINT_PTR Timer = 0;

private:
  bool WorkEnded = false;
};
