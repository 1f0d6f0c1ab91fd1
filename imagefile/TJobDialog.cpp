#include "imagefile/TJobDialog.h"

TJobDialog::TJobDialog(owl::TWindow* parent, const char* caption, int mode, owl::TModule* strings,
                       std::unique_ptr<TJobThread> worker)
  : TProgressDialog(parent, caption, mode, strings), Job(std::move(worker))
{
}

TJobDialog::~TJobDialog() = default;

int TJobDialog::Execute()
{
  TProgressDialog::Execute();
  // Only the job's end closes the dialog; should its window go another way
  // (its owner destroyed), the job still is not cut short.
  if (Job->GetStatus() == owl::TThread::Running)
    Job->WaitForExit(INFINITE);
  return JobResult();
}

int TJobDialog::JobResult() const
{
  return Job->GetStatus() == owl::TThread::Finished && Job->GetJobStatus() >= 0 ? IDOK : IDCANCEL;
}

void TJobDialog::SetupWindow()
{
  TProgressDialog::SetupWindow();
  // The worker's end wakes the dialog at once; the timer stays the regular poll.
  Job->WakeOnEnd(GetHandle(), StepMessage);
  // A worker that cannot start is a failed job: the first poll closes.
  Job->Start();
  PostMessage(StepMessage, 0, 0);
}

void TJobDialog::ProcessLine()
{
  if (Closing)
    return;
  const owl::TThread::TStatus status = Job->GetStatus();
  if (status == owl::TThread::Finished || status == owl::TThread::Invalid) {
    Closing = true;
    EndWork(JobResult());
    return;
  }
  const int percent = Job->GetPercent();
  if (percent != Shown) {
    Shown = percent;
    ShowPercent(percent);
  }
}

LRESULT TJobDialog::Poll(WPARAM from, LPARAM)
{
  // The worker posts its message just before its thread ends: the poll
  // then waits that last moment instead of a whole period for the next tick.
  if (from == TJobThread::WorkerEnded)
    Job->WaitForExit(PollMs);
  ProcessLine();
  return 0;
}

DEFINE_RESPONSE_TABLE1(TJobDialog, TProgressDialog)
  EV_MESSAGE(StepMessage, Poll),
  EV_MESSAGE(WM_TIMER, Poll),
END_RESPONSE_TABLE;
