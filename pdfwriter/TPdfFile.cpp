#include "pdfwriter/TPdfFile.h"

TPdfFile::TPdfFile(const char* path)
  : Target(path)
{
  // The bytes go to a temporary file beside the target, so a failed save
  // leaves an existing file as it was.
  FailedWrite = !Target;
  Open = static_cast<bool>(Target);
}

TPdfFile::~TPdfFile()
{
  if (Open) {
    FailedWrite = true;
    Close();
  }
}

void TPdfFile::Write(const char* bytes, size_t count)
{
  while (!FailedWrite && count > 0) {
    const DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!::WriteFile(Target.Handle(), bytes, chunk, &written, nullptr) || written != chunk) {
      FailedWrite = true;
      break;
    }
    bytes += chunk;
    count -= chunk;
    PositionBytes += chunk;
  }
}

bool TPdfFile::Close()
{
  if (!Open)
    return false;
  Open = false;
  if (!::FlushFileBuffers(Target.Handle()))
    FailedWrite = true;
  // The temporary file goes with Target unless it took the target's place.
  if (!FailedWrite && !Target.Commit())
    FailedWrite = true;
  return !FailedWrite;
}
