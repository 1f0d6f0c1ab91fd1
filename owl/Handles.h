// Move-only owners of Win32 handles: each releases its handle exactly once.
#pragma once
#include <windows.h>
#include <winspool.h>
#include <utility>

namespace owl {

template <class Traits>
class TUniqueHandle {
public:
  using Handle = typename Traits::Handle;
  TUniqueHandle() = default;
  explicit TUniqueHandle(Handle h) : H(h) {}
  ~TUniqueHandle() { Reset(); }
  TUniqueHandle(TUniqueHandle&& o) noexcept : H(o.Release()) {}
  TUniqueHandle& operator=(TUniqueHandle&& o) noexcept { if (this != &o) Reset(o.Release()); return *this; }
  TUniqueHandle(const TUniqueHandle&) = delete;
  TUniqueHandle& operator=(const TUniqueHandle&) = delete;

  Handle Get() const { return H; }
  explicit operator bool() const { return Traits::Valid(H); }
  Handle Release() { Handle h = H; H = Traits::Invalid(); return h; }
  void Reset(Handle h = Traits::Invalid()) { if (Traits::Valid(H)) Traits::Close(H); H = h; }
  // For functions that fill in a handle through a pointer.
  Handle* Put() { Reset(); return &H; }

private:
  Handle H = Traits::Invalid();
};

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::RegCloseKey(h); }
};
struct KernelHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static bool Valid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::CloseHandle(h); }
};
struct LibraryTraits {
  using Handle = HMODULE;
  static Handle Invalid() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::FreeLibrary(h); }
};
struct GlobalMemTraits {
  using Handle = HGLOBAL;
  static Handle Invalid() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::GlobalFree(h); }
};
struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static Handle Invalid() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteObject(h); }
};
struct DcTraits {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteDC(h); }
};

struct MenuTraits {
  using Handle = HMENU;
  static Handle Invalid() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DestroyMenu(h); }
};
struct AtomTraits {
  using Handle = ATOM;
  static Handle Invalid() { return 0; }
  static bool Valid(Handle h) { return h != 0; }
  static void Close(Handle h) { ::GlobalDeleteAtom(h); }
};

struct PrinterTraits {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static bool Valid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::ClosePrinter(h); }
};

using TRegKeyHandle = TUniqueHandle<RegKeyTraits>;
using TKernelHandle = TUniqueHandle<KernelHandleTraits>;
using TFileHandle = TUniqueHandle<FileHandleTraits>;
using TLibraryHandle = TUniqueHandle<LibraryTraits>;
using TGlobalHandle = TUniqueHandle<GlobalMemTraits>;
using TGdiObject = TUniqueHandle<GdiObjectTraits>;
using TDcHandle = TUniqueHandle<DcTraits>;
using TMenuHandle = TUniqueHandle<MenuTraits>;
using TGlobalAtom = TUniqueHandle<AtomTraits>;
using TPrinterHandle = TUniqueHandle<PrinterTraits>;

// Frees the library now and leaves the owner empty; false, with the thread's
// last error set, when the system refused to free it.
inline bool FreeLibraryNow(TLibraryHandle& library)
{
  const HMODULE module = library.Release();
  return !module || ::FreeLibrary(module) != FALSE;
}

// The spooler's handle of a printer by its name; empty when there is no such
// printer (or no name).
inline TPrinterHandle OpenPrinterByName(const char* device)
{
  TPrinterHandle printer;
  if (device && *device && !::OpenPrinterA(const_cast<char*>(device), printer.Put(), nullptr))
    printer.Release(); // a failed open leaves nothing to close
  return printer;
}

// A named mutex this process creates holding it (the single-instance mark):
// released and closed with the object, or by Reset.
class TOwnedMutex {
public:
  TOwnedMutex() = default;
  ~TOwnedMutex() { Reset(); }
  TOwnedMutex(const TOwnedMutex&) = delete;
  TOwnedMutex& operator=(const TOwnedMutex&) = delete;

  bool Create(const char* name)
  {
    Reset();
    H.Reset(::CreateMutexA(nullptr, TRUE, name));
    return static_cast<bool>(H);
  }
  void Reset()
  {
    if (H)
      ::ReleaseMutex(H.Get());
    H.Reset();
  }
  HANDLE Get() const { return H.Get(); }
  explicit operator bool() const { return static_cast<bool>(H); }

private:
  TKernelHandle H;
};

// Locks a global memory block for its own lifetime and hands out a typed pointer.
template <class T = BYTE>
class TGlobalLock {
public:
  explicit TGlobalLock(HGLOBAL h) : H(h), P(h ? static_cast<T*>(::GlobalLock(h)) : nullptr) {}
  ~TGlobalLock() { if (P) ::GlobalUnlock(H); }
  TGlobalLock(const TGlobalLock&) = delete;
  TGlobalLock& operator=(const TGlobalLock&) = delete;
  T* Get() const { return P; }
  T* operator->() const { return P; }
  explicit operator bool() const { return P != nullptr; }
private:
  HGLOBAL H;
  T* P;
};

// Selects a GDI object into a DC and puts the previous one back.
class TSelectObject {
public:
  TSelectObject(HDC dc, HGDIOBJ obj) : Dc(dc), Old(::SelectObject(dc, obj)) {}
  ~TSelectObject() { if (Old) ::SelectObject(Dc, Old); }
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;
private:
  HDC Dc;
  HGDIOBJ Old;
};

// A window's DC (GetDC / ReleaseDC).
class TWindowDc {
public:
  explicit TWindowDc(HWND w) : Wnd(w), Dc(::GetDC(w)) {}
  ~TWindowDc() { if (Dc) ::ReleaseDC(Wnd, Dc); }
  TWindowDc(const TWindowDc&) = delete;
  TWindowDc& operator=(const TWindowDc&) = delete;
  HDC Get() const { return Dc; }
  operator HDC() const { return Dc; }
private:
  HWND Wnd;
  HDC Dc;
};

// BeginPaint / EndPaint for one WM_PAINT.
class TPaintDc {
public:
  explicit TPaintDc(HWND w) : Wnd(w), Dc(::BeginPaint(w, &Ps)) {}
  ~TPaintDc() { ::EndPaint(Wnd, &Ps); }
  TPaintDc(const TPaintDc&) = delete;
  TPaintDc& operator=(const TPaintDc&) = delete;
  HDC Get() const { return Dc; }
  operator HDC() const { return Dc; }
  const PAINTSTRUCT& Paint() const { return Ps; }
private:
  HWND Wnd;
  PAINTSTRUCT Ps{};
  HDC Dc;
};

// Disables a window for its own lifetime (a modal job's owner), enabling it
// again on every way out. A window that was disabled already (by a dialog
// whose loop the job runs in) is left to the one that disabled it.
class TWindowDisabler {
public:
  explicit TWindowDisabler(HWND w)
    : Wnd(w && ::IsWindow(w) && !::EnableWindow(w, FALSE) ? w : nullptr) {}
  ~TWindowDisabler() { if (Wnd && ::IsWindow(Wnd)) ::EnableWindow(Wnd, TRUE); }
  TWindowDisabler(const TWindowDisabler&) = delete;
  TWindowDisabler& operator=(const TWindowDisabler&) = delete;
private:
  HWND Wnd;
};

// Owns one reference of an interface with a Release as its first or any
// virtual operation (COM objects, the libraries' writer and dialogs objects).
template <class T>
class TReleasePtr {
public:
  TReleasePtr() = default;
  explicit TReleasePtr(T* p) : P(p) {}
  ~TReleasePtr() { Reset(); }
  TReleasePtr(TReleasePtr&& o) noexcept : P(o.Detach()) {}
  TReleasePtr& operator=(TReleasePtr&& o) noexcept { if (this != &o) Reset(o.Detach()); return *this; }
  TReleasePtr(const TReleasePtr&) = delete;
  TReleasePtr& operator=(const TReleasePtr&) = delete;
  T* Get() const { return P; }
  T* operator->() const { return P; }
  explicit operator bool() const { return P != nullptr; }
  T* Detach() { T* p = P; P = nullptr; return p; }
  void Reset(T* p = nullptr) { if (P) P->Release(); P = p; }
  // For factories that fill in the pointer.
  T** Put() { Reset(); return &P; }
private:
  T* P = nullptr;
};

} // namespace owl
