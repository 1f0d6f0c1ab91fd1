#include "imagefile/TImageOperation.h"
#include <algorithm>

TImageOperation::TImageOperation(owl::TWindow* parent, const char* text, owl::TModule* strings)
  : TProgressDialog(parent, text, OperationMode, strings)
{
}

void TImageOperation::SetupWindow()
{
  TProgressDialog::SetupWindow();
  LabelShownAt = ::GetTickCount();
  PostStep();
}

void TImageOperation::PostStep()
{
  ++Expected;
  PostMessage(StepMessage, 0, Expected);
}

void TImageOperation::Close(int result)
{
  Closed = true;
  EndWork(result);
}

LRESULT TImageOperation::ProcessLine(WPARAM, LPARAM cookie)
{
  if (Closed || cookie != Expected)
    return 0;
  switch (Phase) {
  case 0:
    if (const int result = Prepare()) {
      Close(result);
      return 0;
    }
    Phase = 1;
    break;
  case 1: {
    const int total = RowCount();
    const int to = std::min(total, Done + RowsPerStep);
    WorkRows(Done, to);
    Done = to;
    // The label shows how far the work is, in percent, like the file jobs'
    // label: rows / 20 counts steps and says nothing about how much is left
    // (a 9000-row page would climb to 450). It is drawn at most every
    // LabelMs, and at the end: drawing it costs more than most steps' work.
    const int percent = total > 0 ? static_cast<int>(static_cast<long long>(Done) * 100 / total) : 100;
    const DWORD now = ::GetTickCount();
    if (percent != Shown && (Done >= total || now - LabelShownAt >= LabelMs)) {
      Shown = percent;
      LabelShownAt = now;
      ShowPercent(percent);
    }
    if (Done >= total)
      Phase = 2;
    break;
  }
  default:
    Close(Finish());
    return 0;
  }
  PostStep();
  return 0;
}

DEFINE_RESPONSE_TABLE1(TImageOperation, TProgressDialog)
  EV_MESSAGE(StepMessage, ProcessLine),
END_RESPONSE_TABLE;
