// A reporter for tests: records every message instead of showing a box.
#pragma once
#include "imagefile/TImageFileReporter.h"
#include <string>
#include <vector>

class TRecordingReporter : public TImageFileReporter {
public:
  struct TEntry {
    std::string Kind; // "file", "id", "ask", "jpeg", "tiff"
    UINT Id;
    std::string Text;  // file name or library text
    std::string Reason = {}; // the library's reason given with a file message
  };
  void FileMessage(UINT id, const char* fileName) override { Entries.push_back({"file", id, fileName}); }
  void FileFailure(UINT id, const char* fileName, const char* libraryText) override
  {
    Entries.push_back({"file", id, fileName, libraryText ? libraryText : ""});
  }
  void IdMessage(UINT id) override { Entries.push_back({"id", id, ""}); }
  bool AskYesNo(UINT id) override
  {
    Entries.push_back({"ask", id, ""});
    return Answer;
  }
  void JpegFatalError(const char* text) override { Entries.push_back({"jpeg", 0, text}); }
  void TiffError(const char* text) override { Entries.push_back({"tiff", 0, text ? text : ""}); }

  // "file 1034", "id 1037", "jpeg", ... in order, for compact expectations.
  std::string Summary() const
  {
    std::string s;
    for (const TEntry& e : Entries)
      s += (s.empty() ? "" : ",") + e.Kind + (e.Kind == "jpeg" || e.Kind == "tiff" ? "" : " " + std::to_string(e.Id));
    return s;
  }

  std::vector<TEntry> Entries;
  bool Answer = false;
};
