/*
 * Keeps a set of the global memory handles that are alive by pointing this executable's own import
 * slots for GlobalAlloc, GlobalReAlloc and GlobalFree at counting wrappers, which call the real
 * functions that Patch took out of those slots. Install patches the three slots once. After that,
 * each allocation that succeeds adds its handle, a reallocation that moves a tracked block swaps
 * the old handle for the new one, and a successful free removes it, all under one mutex. Live
 * reports how big the set is, and FailAllocationsOver makes larger requests fail before they reach
 * the real function.
 */
#include "tests/support/TGlobalBlockCounter.h"
#include <cstring>
#include <mutex>
#include <set>

namespace {

std::mutex Lock;
std::set<HGLOBAL>& Blocks()
{
  static std::set<HGLOBAL> blocks;
  return blocks;
}

using TAlloc = HGLOBAL(WINAPI*)(UINT, SIZE_T);
using TReAlloc = HGLOBAL(WINAPI*)(HGLOBAL, SIZE_T, UINT);
using TFree = HGLOBAL(WINAPI*)(HGLOBAL);
TAlloc RealAlloc;
TReAlloc RealReAlloc;
TFree RealFree;

// The largest SIZE_T, so no request can be over it and every allocation goes through until a test
// lowers the limit.
SIZE_T FailOver = static_cast<SIZE_T>(-1);

HGLOBAL WINAPI CountingAlloc(UINT flags, SIZE_T bytes)
{
  if (bytes > FailOver) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HGLOBAL h = RealAlloc(flags, bytes);
  if (h) {
    std::lock_guard<std::mutex> guard(Lock);
    Blocks().insert(h);
  }
  return h;
}

HGLOBAL WINAPI CountingReAlloc(HGLOBAL h, SIZE_T bytes, UINT flags)
{
  HGLOBAL moved = RealReAlloc(h, bytes, flags);
  // A block that stays in place keeps its handle and needs nothing. Only a handle already in the
  // set is swapped, so a block allocated before Install stays uncounted.
  if (moved && moved != h) {
    std::lock_guard<std::mutex> guard(Lock);
    if (Blocks().erase(h))
      Blocks().insert(moved);
  }
  return moved;
}

HGLOBAL WINAPI CountingFree(HGLOBAL h)
{
  HGLOBAL result = RealFree(h);
  // GlobalFree returns null on success and the handle on failure, so only a block that was really
  // freed leaves the set.
  if (!result) {
    std::lock_guard<std::mutex> guard(Lock);
    Blocks().erase(h);
  }
  return result;
}

template <class T>
T At(BYTE* base, DWORD rva) { return reinterpret_cast<T>(base + rva); }

// Replaces the import named name by replacement; returns the old target.
void* Patch(const char* name, void* replacement)
{
  BYTE* base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = At<IMAGE_NT_HEADERS*>(base, static_cast<DWORD>(dos->e_lfanew));
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress)
    return nullptr;
  // The descriptor table ends at the entry whose Name is zero. Descriptors without
  // OriginalFirstThunk have no name list to match against, so they are skipped.
  for (auto* imp = At<IMAGE_IMPORT_DESCRIPTOR*>(base, dir.VirtualAddress); imp->Name; ++imp) {
    if (!imp->OriginalFirstThunk)
      continue;
    auto* names = At<IMAGE_THUNK_DATA*>(base, imp->OriginalFirstThunk);
    auto* slots = At<IMAGE_THUNK_DATA*>(base, imp->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
        continue;
      auto* byName = At<IMAGE_IMPORT_BY_NAME*>(base, static_cast<DWORD>(names->u1.AddressOfData));
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0)
        continue;
      // The import address table may be read-only. The slot is opened for writing only long enough
      // to swap the pointer, and then its old protection is put back.
      DWORD old = 0;
      ::VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
      void* previous = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      ::VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
      return previous;
    }
  }
  return nullptr;
}

} // namespace

bool TGlobalBlockCounter::Install()
{
  // The lambda runs once. Later calls return its first result without patching again, because a
  // second Patch would read the wrappers back as the real functions.
  static const bool installed = [] {
    RealAlloc = reinterpret_cast<TAlloc>(Patch("GlobalAlloc", reinterpret_cast<void*>(&CountingAlloc)));
    RealReAlloc = reinterpret_cast<TReAlloc>(Patch("GlobalReAlloc", reinterpret_cast<void*>(&CountingReAlloc)));
    RealFree = reinterpret_cast<TFree>(Patch("GlobalFree", reinterpret_cast<void*>(&CountingFree)));
    return RealAlloc && RealReAlloc && RealFree;
  }();
  return installed;
}

std::size_t TGlobalBlockCounter::Live()
{
  std::lock_guard<std::mutex> guard(Lock);
  return Blocks().size();
}

void TGlobalBlockCounter::FailAllocationsOver(std::size_t bytes)
{
  FailOver = static_cast<SIZE_T>(bytes);
}
