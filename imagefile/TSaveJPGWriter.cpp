#include "imagefile/TSaveJPGWriter.h"
#include "owl/Handles.h"
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <new>
#include <vector>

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
  // Set by the worker before its first write, used by the coder after Finish.
  std::string Temp;
  owl::TFileHandle File;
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

  // A name of its own beside the target, found the way GetTempFileName finds
  // one but opened only once, for writing and for the rename at the end.
  bool Create()
  {
    const std::string::size_type slash = Target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : Target.substr(0, slash + 1);
    unsigned unique = ::GetTickCount() ^ ::GetCurrentThreadId();
    for (int tries = 0; tries < 0x10000 && !Target.empty(); ++tries, ++unique) {
      char name[16];
      std::snprintf(name, sizeof name, "vel%04X.tmp", unique & 0xFFFF);
      const std::string path = folder + name;
      File.Reset(::CreateFileA(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
      if (File) {
        Temp = path;
        return true;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        break;
    }
    return false;
  }

  bool Write(const std::uint8_t* data, std::size_t bytes)
  {
    if (Written + bytes > WriteLimit)
      return false;
    DWORD done = 0;
    if (!::WriteFile(File.Get(), data, static_cast<DWORD>(bytes), &done, nullptr) || done != bytes)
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
        if (Closing || Queued == 0) {
          Working = false;
          WakeCoder();
          return;
        }
        data = Buffer(WriteIndex);
        bytes = Sizes[WriteIndex];
        skip = Failed;
      }
      // After a failure the rest is only taken off the ring, so the coder
      // never waits for room.
      const bool written = skip || Write(data, bytes);
      {
        TExclusive hold(Lock);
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
      while (s.Working)
        s.CoderSleep();
    }
    if (s.File && !Committed) {
      // Deleted when the handle closes: no second look-up of the name.
      FILE_DISPOSITION_INFO gone = {TRUE};
      const bool marked = ::SetFileInformationByHandle(s.File.Get(), FileDispositionInfo, &gone, sizeof gone);
      s.File.Reset();
      if (!marked)
        ::DeleteFileA(s.Temp.c_str());
    }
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
  bool here;
  {
    TExclusive hold(s.Lock);
    // With the file made and all before written, the last bytes are written
    // here: waking the worker and waiting to be woken take longer.
    here = bytes > 0 && s.Opened && s.Queued == 0 && !s.Failed;
    if (bytes > 0 && !here) {
      s.Sizes[s.FillIndex] = bytes;
      s.FillIndex = (s.FillIndex + 1) % Buffers;
      ++s.Queued;
    }
    s.Finishing = true;
    s.WakeWorker();
    while (s.Queued > 0 || (!s.Opened && !s.Failed))
      s.CoderSleep();
    if (!here)
      return !s.Failed;
  }
  // Nothing is queued and nothing more comes: the worker writes no more.
  const bool written = s.Write(s.Buffer(s.FillIndex), bytes);
  TExclusive hold(s.Lock);
  if (!written)
    s.Failed = true;
  return !s.Failed;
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
  if (!Shared || !Shared->File || Committed)
    return false;
  const std::string& target = Shared->Target;
  std::vector<wchar_t> name(target.size() + 1);
  const int chars = ::MultiByteToWideChar(CP_ACP, 0, target.c_str(), static_cast<int>(target.size()), name.data(),
                                          static_cast<int>(name.size()));
  if (chars <= 0)
    return false;
  std::vector<BYTE> record(sizeof(FILE_RENAME_INFO) + static_cast<std::size_t>(chars) * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(chars * sizeof(wchar_t));
  std::copy(name.data(), name.data() + chars, rename->FileName);
  rename->FileName[chars] = L'\0';
  // Through the open handle: no second open of the file by its name.
  if (!::SetFileInformationByHandle(Shared->File.Get(), FileRenameInfo, rename, static_cast<DWORD>(record.size())))
    return false;
  Committed = true;
  Shared->File.Reset();
  return true;
}

void TSaveJPGWriter::FailWritesBeyond(std::uint64_t bytes)
{
  WriteLimit = bytes;
}
