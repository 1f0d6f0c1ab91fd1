// The worker of a file job: a thread with the job's counters and status and
// the language library for its own message boxes. The dialog reads the
// counters while the job runs and the status once the thread has finished.
// Every worker class whose Run uses members of its own stops and waits for
// its thread in its own destructor, before those members go.
#pragma once
#include "imagefile/TMessageBoxReporter.h"
#include "imagefile/ImagefileCharacteristics.h"
#include "imagefile/TJobProgress.h"
#include "owl/TThread.h"
#include <string>

namespace owl { class TModule; }

class TJobThread : public owl::TThread {
public:
  explicit TJobThread(owl::TModule* strings);
  ~TJobThread() override;

  // Progress 0..100 from done and total (0 while total is 0 or less).
  virtual int GetPercent() const { return Progress.Percent(); }
  // 0, or -1 once the job failed.
  int GetJobStatus() const { return Status; }
  // The stop request also reaches the codec loops.
  void Terminate() override;

  // Where the worker's messages go; the real boxes unless a caller replaces them.
  void SetReporter(TImageFileReporter* reporter) { Report = reporter; }

  // Set before Start: the window that is posted message (wParam WorkerEnded)
  // as soon as Run has returned, so its dialog need not wait for a poll.
  static const WPARAM WorkerEnded = 1;
  void WakeOnEnd(HWND window, UINT message)
  {
    WakeWindow = window;
    WakeMessage = message;
  }

protected:
  // A worker that throws has failed: status -1 and its own failure message.
  void Threw() override;
  // The message of the job's failure for one that Run could not name itself
  // (memory ran out, say); the default shows none.
  virtual void ReportFailure() {}
  void Ended() override;

  owl::TModule* Strings;
  TJobProgress Progress;
  std::atomic<int> Status{0};
  TMessageBoxReporter Boxes;
  TImageFileReporter* Report;

private:
  HWND WakeWindow = nullptr;
  UINT WakeMessage = 0;
};

// The base of the loaders: a copy of the file name and, for TIFF, the pages.
class TLoadThread : public TJobThread {
public:
  TLoadThread(const char* fileName, owl::TModule* strings,
              ImagefileCharacteristics pages = ImagefileCharacteristics());
  ~TLoadThread() override;

protected:
  void ReportFailure() override;

  char FileName[MAX_PATH] = "";
  ImagefileCharacteristics Pages;
};
