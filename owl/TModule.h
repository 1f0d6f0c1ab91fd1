// A loaded module (the program itself or a library) and its resources.
#pragma once
#include <windows.h>
#include <string>

namespace owl {

class TModule {
public:
  // Loads the library by its file name; raises TXInvalidModule when it does not load.
  explicit TModule(const char* fileName);
  // Wraps a module that is already loaded (the program's own); not freed.
  TModule(const char* name, HINSTANCE instance);
  virtual ~TModule();
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  HINSTANCE GetHandle() const { return Instance; }
  operator HINSTANCE() const { return Instance; }
  const char* GetName() const { return Name.c_str(); }

  // Loads string id into buffer (cut at its end); a missing string is the
  // fallback module's, or "" without one.
  int LoadString(UINT id, char* buffer, int bufferChars) const;
  // Where strings this module lacks are looked up (not owned; null: nowhere).
  void SetStringFallback(const TModule* fallback) { StringFallback = fallback; }
  std::string LoadString(UINT id) const;
  HMENU LoadMenu(UINT id) const { return ::LoadMenuA(Instance, MAKEINTRESOURCEA(id)); }
  HACCEL LoadAccelerators(UINT id) const { return ::LoadAcceleratorsA(Instance, MAKEINTRESOURCEA(id)); }
  HICON LoadIcon(UINT id) const { return ::LoadIconA(Instance, MAKEINTRESOURCEA(id)); }
  HCURSOR LoadCursor(UINT id) const { return ::LoadCursorA(Instance, MAKEINTRESOURCEA(id)); }
  HBITMAP LoadBitmap(UINT id) const { return ::LoadBitmapA(Instance, MAKEINTRESOURCEA(id)); }
  HRSRC FindResource(UINT id, const char* type) const
  { return ::FindResourceA(Instance, MAKEINTRESOURCEA(id), type); }

  // The full file name of this module.
  std::string GetModuleFileName() const;

private:
  std::string Name;
  HINSTANCE Instance = nullptr;
  bool Owned = false; // true when this object loaded the library and frees it
  const TModule* StringFallback = nullptr;
};

} // namespace owl
