// qv_dialogs.dll bound for one use: loaded from the program's folder by its
// full path (never through the search path, where a planted file of that
// name could be found), its dialogs object made, and both let go again when
// this object ends. Failures are shown as they happen.
#pragma once
#include <string>
#include "drawdialogs/QvDialogs.h"
#include "owl/Handles.h"

class TDialogsLibrary {
public:
  // folder: where the library is (the program's folder when empty), with a
  // trailing backslash. Shows "Can't load qv_dialogs.dll" when it is not
  // there, the system's text when it does not load or lacks its export.
  explicit TDialogsLibrary(const std::string& folder = std::string());
  // Releases the object, then frees the library.
  ~TDialogsLibrary();
  TDialogsLibrary(const TDialogsLibrary&) = delete;
  TDialogsLibrary& operator=(const TDialogsLibrary&) = delete;

  // The dialogs object, or null when the library could not give one.
  QvDialogs* Get() const { return Dialogs.Get(); }

private:
  owl::TLibraryHandle Library;
  owl::TReleasePtr<QvDialogs> Dialogs;
};

// The library's hooked dialogs, run on the main thread. True when the user
// chose a file: fileName (260 characters) holds it, filterIndex the filter.
bool ShowOpenFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName);
bool ShowSaveFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName);
