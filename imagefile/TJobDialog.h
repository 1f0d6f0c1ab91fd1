// The dialog of one file job: creates its worker in the constructor, starts
// it when its window is set up, polls it every 500 ms and at the worker's
// own message when it ends, and closes itself with IDOK or IDCANCEL by the
// worker's status once the thread has finished.
// Execute thus answers IDOK (1) for success and IDCANCEL (2) for failure.
#pragma once
#include "imagefile/TJobThread.h"
#include "imagefile/TProgressDialog.h"
#include <memory>

class TJobDialog : public TProgressDialog {
public:
  TJobDialog(owl::TWindow* parent, const char* caption, int mode, owl::TModule* strings,
             std::unique_ptr<TJobThread> worker);
  // Deletes the worker, whose thread has ended by then (the dialog closes
  // only after that; a worker still running is waited for).
  ~TJobDialog() override;

  // Runs the dialog modally. Whatever ended it, the job has run to its end
  // when this returns: IDOK exactly when the worker finished and succeeded.
  int Execute() override;

  void SetupWindow() override;
  // The poll, for the first posted step message, the worker's message at its
  // end and every timer tick.
  void ProcessLine();

  TJobThread& Worker() { return *Job; }
  int ShownPercent() const { return Shown; }

  DECLARE_RESPONSE_TABLE(TJobDialog);

private:
  LRESULT Poll(WPARAM, LPARAM);
  // IDOK once the worker's thread finished with its job done, else IDCANCEL.
  int JobResult() const;

  std::unique_ptr<TJobThread> Job;
  int Shown = 0;
  bool Closing = false;
};
