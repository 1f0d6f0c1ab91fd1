// The file a document is written to: counts the bytes written, so objects
// can record their offsets, and remembers the first failure.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "owl/Handles.h"

class TPdfFile {
public:
  // Creates the file (an existing one is emptied); Failed() tells whether it opened.
  explicit TPdfFile(const char* path);
  // A file that was not closed by Close is unfinished: it is deleted.
  ~TPdfFile();
  TPdfFile(const TPdfFile&) = delete;
  TPdfFile& operator=(const TPdfFile&) = delete;

  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  void Write(const char* bytes, size_t count);
  uint64_t Position() const { return PositionBytes; }
  bool Failed() const { return FailedWrite; }
  // Closes the file, and deletes it when anything went wrong, so no broken
  // file is left looking complete. True when the whole file was written.
  bool Close();

private:
  std::string Path;
  owl::TFileHandle File;
  uint64_t PositionBytes = 0;
  bool FailedWrite = false;
};
