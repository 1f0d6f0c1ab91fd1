// Counts the global memory blocks that are alive, for tests of the one-owner
// rule. Installed once per test executable by patching its own import table,
// so the code under test (linked in statically) runs unchanged.
#pragma once
#include <windows.h>
#include <cstddef>

class TGlobalBlockCounter {
public:
  // Patches GlobalAlloc, GlobalReAlloc and GlobalFree; false when they were
  // not found among the imports. Safe to call more than once.
  static bool Install();
  // Blocks allocated and not yet freed since Install.
  static std::size_t Live();
  // From now on a GlobalAlloc of more than bytes fails as when memory runs
  // out (-1: none fails).
  static void FailAllocationsOver(std::size_t bytes);
};
