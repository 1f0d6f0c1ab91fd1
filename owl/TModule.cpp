/*
 * Holds a module handle and its name, loading and freeing a library by file name or wrapping one
 * already loaded, and reads its resources.
 */
#include "owl/TModule.h"
#include "owl/Exceptions.h"

namespace owl {

TModule::TModule(const char* fileName)
  : Name(fileName ? fileName : "")
{
  Instance = ::LoadLibraryA(Name.c_str());
  if (!Instance)
    throw TXInvalidModule(Name);
  // Set only after a successful load, so the destructor frees only libraries this object loaded.
  Owned = true;
}

TModule::TModule(const char* name, HINSTANCE instance)
  : Name(name ? name : ""), Instance(instance)
{
}

TModule::~TModule()
{
  if (Owned && Instance)
    ::FreeLibrary(Instance);
}

int TModule::LoadString(UINT id, char* buffer, int bufferChars) const
{
  if (!buffer || bufferChars <= 0)
    return 0;
  buffer[0] = '\0';
  int n = ::LoadStringA(Instance, id, buffer, bufferChars);
  if (n <= 0) {
    buffer[0] = '\0';
    // Falls back to the other module's string; the self check keeps a module set as its own
    // fallback from recursing.
    return StringFallback && StringFallback != this ? StringFallback->LoadString(id, buffer, bufferChars) : 0;
  }
  return n;
}

std::string TModule::LoadString(UINT id) const
{
  // A string table entry holds at most 4096 characters.
  char buffer[4097];
  int n = LoadString(id, buffer, sizeof buffer);
  return std::string(buffer, n);
}

std::string TModule::GetModuleFileName() const
{
  char path[MAX_PATH * 4];
  DWORD n = ::GetModuleFileNameA(Instance, path, sizeof path);
  // A result that fills the whole buffer may be cut, so it yields an empty string.
  return std::string(path, n < sizeof path ? n : 0);
}

} // namespace owl
