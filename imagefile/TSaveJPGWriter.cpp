#include "imagefile/TSaveJPGWriter.h"
#include "owl/TReplacingFile.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>

namespace {

const std::size_t RingBytes = TSaveJPGWriter::Buffers * TSaveJPGWriter::BufferBytes;

std::atomic<std::uint64_t> WriteLimit{UINT64_MAX};

// One ring kept from save to save: memory the system has just handed out
// costs a page fault per page at first touch, more than the writes it serves.
struct TSpareRing {
  std::atomic<std::uint8_t*> Ring{nullptr};
  ~TSpareRing() { delete[] Ring.exchange(nullptr); }

  std::uint8_t* Take()
  {
    std::uint8_t* ring = Ring.exchange(nullptr);
    return ring ? ring : new (std::nothrow) std::uint8_t[RingBytes];
  }
  void Give(std::uint8_t* ring) { delete[] Ring.exchange(ring); }
};

TSpareRing Spare;

class TExclusive {
public:
  explicit TExclusive(SRWLOCK& lock) : Lock(lock) { ::AcquireSRWLockExclusive(&Lock); }
  ~TExclusive() { ::ReleaseSRWLockExclusive(&Lock); }
  TExclusive(const TExclusive&) = delete;
  TExclusive& operator=(const TExclusive&) = delete;

private:
  SRWLOCK& Lock;
};

} // namespace

struct TSaveJPGWriter::TShared {
  explicit TShared(const char* target) : Target(target ? target : "") {}

  const std::string Target;
  std::uint8_t* Ring = nullptr; // the coder's; read by the worker only while Working
  // Made by the worker before its first write, used by the coder after Finish.
  std::unique_ptr<TReplacingFile> File;
  std::uint64_t Written = 0; // the worker's, then the coder's for the last bytes

  // Under Lock; Changed wakes either side.
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Changed = CONDITION_VARIABLE_INIT;
  std::size_t Sizes[Buffers] = {};
  int FillIndex = 0;      // the buffer the coder fills
  int WriteIndex = 0;     // the oldest one handed over, being written
  int Queued = 0;         // handed over and not yet written
  bool Finishing = false; // no more buffers come
  bool Closing = false;   // the coder lets go: write nothing more
  bool Working = false;   // the worker is on the ring
  bool WorkerWrites = false; // the worker is writing the oldest buffer now
  bool CoderWrites = false;  // the coder writes the rest itself: the worker takes no more
  bool Opened = false;    // the file is created
  // Who sleeps on Changed: a wake is a system call, made only for a sleeper.
  bool WorkerSleeps = false;
  bool CoderSleeps = false;
  bool Failed = false;
  bool NoFile = false; // the failure: the file could not be created

  // Both under Lock.
  void WakeCoder()
  {
    if (CoderSleeps)
      ::WakeAllConditionVariable(&Changed);
  }
  void WakeWorker()
  {
    if (WorkerSleeps)
      ::WakeAllConditionVariable(&Changed);
  }
  void CoderSleep()
  {
    CoderSleeps = true;
    ::SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
    CoderSleeps = false;
  }

  std::uint8_t* Buffer(int index) const { return Ring + static_cast<std::size_t>(index) * BufferBytes; }

  // The temporary file beside the target, made on the pool's thread while
  // the coder starts.
  bool Create()
  {
    File.reset(new (std::nothrow) TReplacingFile(Target.c_str()));
    return File && *File;
  }

  bool Write(const std::uint8_t* data, std::size_t bytes)
  {
    if (Written + bytes > WriteLimit)
      return false;
    DWORD done = 0;
    if (!::WriteFile(File->Handle(), data, static_cast<DWORD>(bytes), &done, nullptr) || done != bytes)
      return false;
    Written += bytes;
    return true;
  }

  // The worker: creates the file, then writes what is handed over until the
  // coder finishes or lets go.
  void Work()
  {
    const bool created = Create();
    {
      TExclusive hold(Lock);
      if (created)
        Opened = true;
      else
        Failed = NoFile = true;
      WakeCoder();
    }
    for (;;) {
      const std::uint8_t* data;
      std::size_t bytes;
      bool skip;
      {
        TExclusive hold(Lock);
        while (Queued == 0 && !Finishing && !Closing) {
          WorkerSleeps = true;
          ::SleepConditionVariableSRW(&Changed, &Lock, INFINITE, 0);
          WorkerSleeps = false;
        }
        if (Closing || Queued == 0 || CoderWrites) {
          Working = false;
          WakeCoder();
          return;
        }
        data = Buffer(WriteIndex);
        bytes = Sizes[WriteIndex];
        skip = Failed;
        WorkerWrites = true;
      }
      // After a failure the rest is only taken off the ring, so the coder
      // never waits for room.
      const bool written = skip || Write(data, bytes);
      {
        TExclusive hold(Lock);
        WorkerWrites = false;
        if (!written)
          Failed = true;
        WriteIndex = (WriteIndex + 1) % Buffers;
        --Queued;
        WakeCoder();
      }
    }
  }

  static void CALLBACK Entry(PTP_CALLBACK_INSTANCE, void* context)
  {
    // The worker's own hold on the state, let go last.
    std::unique_ptr<std::shared_ptr<TShared>> own(static_cast<std::shared_ptr<TShared>*>(context));
    (*own)->Work();
  }
};

TSaveJPGWriter::TSaveJPGWriter(const char* target)
  : Ring(Spare.Take()), Shared(new (std::nothrow) TShared(target))
{
  if (Shared)
    Shared->Ring = Ring;
}

TSaveJPGWriter::~TSaveJPGWriter()
{
  if (Shared) {
    TShared& s = *Shared;
    {
      TExclusive hold(s.Lock);
      s.Closing = true;
      s.WakeWorker();
      // A committed file has all its bytes written: the worker touches
      // neither the ring nor the file again and lets go of the state by
      // itself, so its wake-up is not waited for. Otherwise it may still
      // be writing.
      while (s.Working && !Committed)
        s.CoderSleep();
    }
    // The temporary file goes unless it took the target's place.
    s.File.reset();
  }
  if (Ring)
    Spare.Give(Ring);
}

bool TSaveJPGWriter::HasRoom() const
{
  return Ring && Shared;
}

bool TSaveJPGWriter::Start()
{
  if (!HasRoom() || Shared->Working)
    return false;
  auto* context = new (std::nothrow) std::shared_ptr<TShared>(Shared);
  if (!context)
    return false;
  Shared->Working = true;
  if (!::TrySubmitThreadpoolCallback(&TShared::Entry, context, nullptr)) {
    Shared->Working = false;
    delete context;
    return false;
  }
  return true;
}

std::uint8_t* TSaveJPGWriter::Hand(std::size_t bytes)
{
  TShared& s = *Shared;
  TExclusive hold(s.Lock);
  s.Sizes[s.FillIndex] = bytes;
  s.FillIndex = (s.FillIndex + 1) % Buffers;
  ++s.Queued;
  s.WakeWorker();
  // While all are queued, the next buffer is the one being written.
  while (s.Queued == Buffers && !s.Failed)
    s.CoderSleep();
  return s.Failed ? nullptr : s.Buffer(s.FillIndex);
}

bool TSaveJPGWriter::Finish(std::size_t bytes)
{
  TShared& s = *Shared;
  {
    TExclusive hold(s.Lock);
    if (bytes > 0) {
      s.Sizes[s.FillIndex] = bytes;
      s.FillIndex = (s.FillIndex + 1) % Buffers;
      ++s.Queued;
    }
    s.Finishing = true;
    s.WakeWorker();
    while (!s.Opened && !s.Failed)
      s.CoderSleep();
    // What is still queued is written here, in order, once a write the
    // worker has begun is done: the coder has nothing else to do, and the
    // worker's wake-up on a busy machine can take longer than the writes.
    s.CoderWrites = true;
    while (s.WorkerWrites)
      s.CoderSleep();
  }
  for (;;) {
    const std::uint8_t* data;
    std::size_t size;
    bool skip;
    {
      TExclusive hold(s.Lock);
      if (s.Queued == 0)
        return !s.Failed;
      data = s.Buffer(s.WriteIndex);
      size = s.Sizes[s.WriteIndex];
      skip = s.Failed;
    }
    const bool written = skip || s.Write(data, size);
    TExclusive hold(s.Lock);
    if (!written)
      s.Failed = true;
    s.WriteIndex = (s.WriteIndex + 1) % Buffers;
    --s.Queued;
  }
}

bool TSaveJPGWriter::CouldNotCreate() const
{
  TShared& s = *Shared;
  TExclusive hold(s.Lock);
  while (s.Working && !s.Opened && !s.Failed)
    s.CoderSleep();
  return s.NoFile;
}

bool TSaveJPGWriter::Commit()
{
  if (!Shared || !Shared->File || Committed || !Shared->File->Commit())
    return false;
  Committed = true;
  return true;
}

void TSaveJPGWriter::FailWritesBeyond(std::uint64_t bytes)
{
  WriteLimit = bytes;
}
