/*
 * Runs a derived class's Run on its own thread and tracks its status. Start creates the thread
 * with this object as its argument, and Entry calls Run and then the hooks. GetStatus moves
 * Running to Finished once the thread handle is signalled.
 */
#include "owl/TThread.h"
#include <process.h>

namespace owl {

TThread::~TThread()
{
  StopAndWait();
  if (Handle)
    ::CloseHandle(Handle);
}

void TThread::StopAndWait()
{
  // Waits only for a running thread. The last GetStatus call records Finished.
  if (GetStatus() == Running) {
    Terminate();
    WaitForExit(INFINITE);
    GetStatus();
  }
}

bool TThread::Start()
{
  if (Status != Created)
    return false;
  // Set before the thread exists, so a status read from the new thread already says Running.
  Status = Running;
  // _beginthreadex sets up the C runtime for the thread, which the codecs use.
  const uintptr_t h = _beginthreadex(nullptr, 0, &TThread::Entry, this, 0, nullptr);
  if (!h) {
    Status = Invalid;
    return false;
  }
  Handle = reinterpret_cast<HANDLE>(h);
  return true;
}

TThread::TStatus TThread::GetStatus() const
{
  if (Status == Running && Handle && ::WaitForSingleObject(Handle, 0) == WAIT_OBJECT_0)
    Status = Finished;
  return Status;
}

void TThread::Terminate()
{
  StopRequest = true;
}

DWORD TThread::WaitForExit(DWORD timeoutMs) const
{
  if (!Handle)
    return WAIT_OBJECT_0;
  return ::WaitForSingleObject(Handle, timeoutMs);
}

int TThread::GetExitCode() const
{
  DWORD code = 0;
  if (GetStatus() != Finished || !::GetExitCodeThread(Handle, &code))
    return -1;
  return static_cast<int>(code);
}

unsigned __stdcall TThread::Entry(void* self)
{
  TThread* thread = static_cast<TThread*>(self);
  int result = -1;
  // Nothing may leave the thread as an exception.
  try {
    result = thread->Run();
  } catch (...) {
    result = -1;
    try {
      thread->Threw();
    } catch (...) {
    }
  }
  thread->Ended();
  return static_cast<unsigned>(result);
}

} // namespace owl
