// The base of the image operation dialogs: a progress dialog (mode 0) that
// runs its operation on the main thread in steps of at most 20 rows (a
// quarter turn of 1 or 4-bit pixels: about 20 rows' worth of them), each
// step started by a step message the dialog posts to itself, so that it
// paints and the message loop runs between steps. Phase 0 prepares, phase 1
// works (repeated), phase 2 finishes and closes with IDOK; IDCANCEL means the
// memory for the operation was not there.
#pragma once
#include "imagefile/TProgressDialog.h"

class TImageOperation : public TProgressDialog {
public:
  static const int RowsPerStep = 20;
  // The label changes at most this often while the work goes on (25 times a second).
  static constexpr DWORD LabelMs = 40;

  TImageOperation(owl::TWindow* parent, const char* text, owl::TModule* strings);

  // Posts the first step.
  void SetupWindow() override;

  int GetPhase() const { return Phase; }
  int GetRowsDone() const { return Done; }
  int GetShownPercent() const { return Shown; }

  DECLARE_RESPONSE_TABLE(TImageOperation);

protected:
  // Phase 0: 0 to go on, or IDOK / IDCANCEL to close at once.
  virtual int Prepare() = 0;
  // The rows (or row pairs) the work is counted in.
  virtual int RowCount() const = 0;
  // Phase 1: rows [from, to).
  virtual void WorkRows(int from, int to) = 0;
  // Phase 2: IDOK, or IDCANCEL when the result cannot be completed.
  virtual int Finish() { return IDOK; }

private:
  LRESULT ProcessLine(WPARAM, LPARAM cookie);
  void PostStep();
  void Close(int result);

  int Phase = 0;
  int Done = 0;
  int Shown = 0;
  DWORD LabelShownAt = 0;
  bool Closed = false;
  // Only the step this dialog posted last may run: it carries this number.
  LPARAM Expected = 0;
};
