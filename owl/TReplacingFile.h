// Writing a file so that a failed write keeps the old one: the bytes go to a
// temporary file in the target's folder (same volume, so the final rename is
// one step), which replaces the target only when the caller commits.
#pragma once
#include <windows.h>
#include <string>

class TReplacingFile {
public:
  // Creates the temporary file; TempName() is empty when the folder cannot
  // be written.
  explicit TReplacingFile(const char* target) : Target(target ? target : "")
  {
    std::string folder = Target;
    const std::string::size_type slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash + 1);
    char temp[MAX_PATH] = "";
    if (!Target.empty() && ::GetTempFileNameA(folder.c_str(), "vel", 0, temp) != 0)
      Temp = temp;
  }
  ~TReplacingFile()
  {
    if (!Temp.empty())
      ::DeleteFileA(Temp.c_str());
  }
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  const std::string& TempName() const { return Temp; }
  explicit operator bool() const { return !Temp.empty(); }

  // Puts the finished temporary file in the target's place; false (and the
  // target untouched) when that fails.
  bool Commit()
  {
    if (Temp.empty())
      return false;
    if (!::MoveFileExA(Temp.c_str(), Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return false;
    Temp.clear();
    return true;
  }

private:
  std::string Target;
  std::string Temp;
};
