#include "pdfwriter/TPdfFile.h"

TPdfFile::TPdfFile(const char* path)
  : Path(path ? path : ""),
    File(::CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr))
{
  FailedWrite = !File;
}

TPdfFile::~TPdfFile()
{
  if (File) {
    FailedWrite = true;
    Close();
  }
}

void TPdfFile::Write(const char* bytes, size_t count)
{
  while (!FailedWrite && count > 0) {
    const DWORD chunk = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!::WriteFile(File.Get(), bytes, chunk, &written, nullptr) || written != chunk) {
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
  if (!File)
    return false;
  if (!::CloseHandle(File.Release()))
    FailedWrite = true;
  if (FailedWrite)
    ::DeleteFileA(Path.c_str());
  return !FailedWrite;
}
