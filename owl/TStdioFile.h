// Owner of one stdio FILE: closed exactly once. Close() reports whether the
// last buffered bytes reached the file.
#pragma once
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
