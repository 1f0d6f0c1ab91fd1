// Owner of one stdio FILE: closed exactly once. Close() reports whether the
// last buffered bytes reached the file.
#pragma once
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <cstdio>

class TStdioFile {
public:
  TStdioFile() = default;
  TStdioFile(const char* name, const char* mode) : F(std::fopen(name, mode)) {}
  ~TStdioFile() { Close(); }
  TStdioFile(const TStdioFile&) = delete;
  TStdioFile& operator=(const TStdioFile&) = delete;

  bool Open(const char* name, const char* mode)
  {
    Close();
    F = std::fopen(name, mode);
    return F != nullptr;
  }
  // A stream over a duplicate of a file handle the caller keeps (the
  // replacing file's temporary file): closing the stream closes only the
  // duplicate. mode is a binary write mode ("wb").
  bool OpenHandle(HANDLE borrowed, const char* mode)
  {
    Close();
    HANDLE duplicate = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, borrowed, self, &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS))
      return false;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(duplicate), _O_BINARY | _O_WRONLY);
    if (fd < 0) {
      ::CloseHandle(duplicate);
      return false;
    }
    F = _fdopen(fd, mode);
    if (!F)
      _close(fd);
    return F != nullptr;
  }
  std::FILE* Get() const { return F; }
  explicit operator bool() const { return F != nullptr; }
  bool Close()
  {
    if (!F)
      return true;
    const bool ok = std::fclose(F) == 0;
    F = nullptr;
    return ok;
  }

private:
  std::FILE* F = nullptr;
};
