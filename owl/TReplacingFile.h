// Writing a file so that a failed write keeps the old one. The bytes go to a
// temporary file of its own in the target's folder (the same volume, so the
// last step is one rename), created and held open here and written through
// Handle(). Commit puts the finished file in the target's place through that
// handle, so the old file stays until the new one is complete and stays when
// anything fails; without a Commit the temporary file goes, also when the
// program dies before the rename. Every saver writes its file this way.
#pragma once
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>
#include "owl/Handles.h"

class TReplacingFile {
public:
  // Creates the temporary file; false (operator bool) when the folder cannot
  // be written.
  explicit TReplacingFile(const char* target) : Target(target ? target : "")
  {
    const std::string::size_type slash = Target.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : Target.substr(0, slash + 1);
    // A name found the way GetTempFileName finds one, but opened only once:
    // for the writes, for the rename at the end and for the removal.
    unsigned unique = ::GetTickCount() ^ ::GetCurrentThreadId();
    for (int tries = 0; tries < 0x10000 && !Target.empty(); ++tries, ++unique) {
      char name[16];
      std::snprintf(name, sizeof name, "vel%04X.tmp", unique & 0xFFFF);
      const std::string path = folder + name;
      // Read access too: libtiff reads back what it links.
      File.Reset(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
      if (File) {
        Temp = path;
        // Deleted when its handle closes, also by the system when the
        // program dies mid-save; Commit takes the mark off just before the
        // rename.
        Marked = MarkForDeletion(File.Get(), true);
        return;
      }
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        return;
    }
  }
  ~TReplacingFile()
  {
    if (!File)
      return;
    // Deleted when the handle closes: no second look-up of the name.
    const bool marked = Marked || MarkForDeletion(File.Get(), true);
    File.Reset();
    if (!marked)
      ::DeleteFileA(Temp.c_str());
  }
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  explicit operator bool() const { return static_cast<bool>(File); }
  // The temporary file, owned here: writers write through it (or through a
  // duplicate they close) and never close it.
  HANDLE Handle() const { return File.Get(); }
  const std::string& TempName() const { return Temp; }

  // Puts the finished temporary file in the target's place; false (and the
  // target untouched) when that fails. Every other handle on the temporary
  // file must be closed by then.
  bool Commit()
  {
    if (!File)
      return false;
    std::vector<wchar_t> name(Target.size() + 1);
    const int chars = ::MultiByteToWideChar(CP_ACP, 0, Target.c_str(), static_cast<int>(Target.size()), name.data(),
                                            static_cast<int>(name.size()));
    if (chars <= 0)
      return false;
    name[static_cast<std::size_t>(chars)] = L'\0';
    // The rename takes a full name: a relative one is the current folder's.
    const DWORD fullChars = ::GetFullPathNameW(name.data(), 0, nullptr, nullptr);
    if (fullChars == 0)
      return false;
    std::vector<wchar_t> full(fullChars);
    const DWORD used = ::GetFullPathNameW(name.data(), fullChars, full.data(), nullptr);
    if (used == 0 || used >= fullChars)
      return false;
    std::vector<BYTE> record(sizeof(FILE_RENAME_INFO) + static_cast<std::size_t>(used) * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(record.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(used * sizeof(wchar_t));
    for (DWORD i = 0; i <= used; ++i)
      rename->FileName[i] = full[i];
    if (Marked && !MarkForDeletion(File.Get(), false))
      return false;
    Marked = false;
    // Through the open handle: no second open of the file by its name.
    if (!::SetFileInformationByHandle(File.Get(), FileRenameInfo, rename, static_cast<DWORD>(record.size())))
      return false;
    File.Reset();
    Temp.clear();
    return true;
  }

private:
  static bool MarkForDeletion(HANDLE file, bool gone)
  {
    FILE_DISPOSITION_INFO mark = {static_cast<BOOLEAN>(gone)};
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &mark, sizeof mark) != FALSE;
  }

  std::string Target;
  std::string Temp;
  owl::TFileHandle File;
  bool Marked = false;
};
