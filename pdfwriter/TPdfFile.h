// The file a document is written to: counts the bytes written, so objects
// can record their offsets, and remembers the first failure.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include "owl/TReplacingFile.h"

class TPdfFile {
public:
  // Starts a new file for path; an existing one is replaced only by a
  // successful Close. Failed() tells whether it opened.
  explicit TPdfFile(const char* path);
  // A file that was not closed by Close is unfinished: it is deleted.
  ~TPdfFile();
  TPdfFile(const TPdfFile&) = delete;
  TPdfFile& operator=(const TPdfFile&) = delete;

  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  void Write(const char* bytes, size_t count);
  uint64_t Position() const { return PositionBytes; }
  bool Failed() const { return FailedWrite; }
  // Closes the file and, when all of it was written, puts it in place of
  // the target. Otherwise nothing changes on disk. True on success.
  bool Close();

private:
  TReplacingFile Target; // the temporary file and its handle
  bool Open = false;      // not yet closed
  uint64_t PositionBytes = 0;
  bool FailedWrite = false;
};
