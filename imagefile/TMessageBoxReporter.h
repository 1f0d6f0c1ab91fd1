// The reporter the program uses: real message boxes with the language
// library's texts. Safe to call from worker threads (no window object used).
#pragma once
#include "imagefile/TImageFileReporter.h"

namespace owl { class TModule; }

class TMessageBoxReporter : public TImageFileReporter {
public:
  // ShowMessageByIdEx's shape (owner, textId, strings, yesNo) -> box result;
  // the application hands in its own function.
  using TShowById = int (*)(HWND owner, int textId, owl::TModule* strings, bool yesNo);

  // strings is borrowed; it must outlive this reporter.
  TMessageBoxReporter(owl::TModule* strings, TShowById showById)
    : Strings(strings), ShowById(showById) {}

  void FileMessage(UINT stringId, const char* fileName) override;
  void FileFailure(UINT stringId, const char* fileName, const char* libraryText) override;
  void IdMessage(UINT stringId) override;
  bool AskYesNo(UINT stringId) override;
  void JpegFatalError(const char* libraryText) override;
  void TiffError(const char* libraryText) override;

private:
  owl::TModule* Strings;
  TShowById ShowById;
};
