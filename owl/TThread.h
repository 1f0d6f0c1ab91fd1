// A worker thread object: Run executes on a new operating-system thread once
// Start is called. The status is refreshed from the system whenever it is read
// while it says Running. A stop request is only a flag that Run may read.
#pragma once
#include <windows.h>
#include <atomic>

namespace owl {

class TThread {
public:
  enum TStatus { Created, Running, Suspended, Finished, Invalid };

  TThread() = default;
  // Never leaves a thread running on a deleted object: asks it to stop and
  // waits for it. Derived classes whose Run uses their own members call
  // StopAndWait in their destructors, before those members go.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Created -> Running; false when the thread could not be made (Invalid) or
  // was started before.
  bool Start();
  TStatus GetStatus() const;
  // Sets the stop request.
  virtual void Terminate();
  bool ShouldTerminate() const { return StopRequest; }
  // WAIT_OBJECT_0 once the thread has ended (at once when it never started).
  DWORD WaitForExit(DWORD timeoutMs = INFINITE) const;
  // Run's result once Finished, else -1.
  int GetExitCode() const;

protected:
  virtual int Run() = 0;
  // Runs on the thread when Run left by an exception, before Ended; the
  // exit code is then -1.
  virtual void Threw() {}
  // Runs on the thread right after Run has returned, before the thread ends.
  virtual void Ended() {}
  void StopAndWait();

private:
  static unsigned __stdcall Entry(void* self);

  HANDLE Handle = nullptr;
  mutable std::atomic<TStatus> Status{Created};
  std::atomic<bool> StopRequest{false};
};

} // namespace owl
