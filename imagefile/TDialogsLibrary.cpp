#include "imagefile/TDialogsLibrary.h"
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "owl/TBoxOwner.h"

TDialogsLibrary::TDialogsLibrary(const std::string& folder)
{
  char programFolder[MAX_PATH] = "";
  const std::string path = (folder.empty() ? std::string(GetProgramFolder(programFolder)) : folder) +
                           QV_DIALOGS_FILE_NAME;
  // GetFileAttributes also answers for paths of any length.
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    ::MessageBoxExA(owl::TBoxOwner(nullptr), "Can't load qv_dialogs.dll", "Error", MB_OK, LANG_NEUTRAL);
    return;
  }
  Library.Reset(::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  FARPROC make = Library ? ::GetProcAddress(Library.Get(), QV_DIALOGS_MAKE_EXPORT) : nullptr;
  if (!make) {
    ShowLastErrorMessage();
    return;
  }
  Dialogs.Reset(reinterpret_cast<TMakeDialogs>(reinterpret_cast<void*>(make))());
}

// The object goes before the library that holds its code (members end in
// the reverse order of their declaration).
TDialogsLibrary::~TDialogsLibrary() = default;

bool ShowOpenFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  // The object is released after the open dialog too: left to the library
  // it would stay allocated after the library is gone.
  TDialogsLibrary library;
  QvDialogs* dialogs = library.Get();
  return dialogs && dialogs->OpenFileDialog(owner, filter, filterIndex, fileName);
}

bool ShowSaveFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  TDialogsLibrary library;
  QvDialogs* dialogs = library.Get();
  return dialogs && dialogs->SaveFileDialog(owner, filter, filterIndex, fileName);
}
