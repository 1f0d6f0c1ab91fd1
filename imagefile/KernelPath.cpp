/*
 * Picks the highest kernel path once, at start-up: the best one the processor supports, lowered by
 * a matching environment value. CapKernelPath can lower the current path later but never lift it
 * above that start-up choice. KernelPath reports the current path.
 */
#include "imagefile/KernelPath.h"
#include <windows.h>
#include <cstring>

namespace {

const TKernelPath Paths[] = {TKernelPath::Plain, TKernelPath::Ssse3, TKernelPath::Avx2, TKernelPath::Avx512};
const char* const Names[] = {"none", "ssse3", "avx2", "avx512"};

bool Supports(TKernelPath path)
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  switch (path) {
  case TKernelPath::Plain:
    return true;
  case TKernelPath::Ssse3:
    return __builtin_cpu_supports("ssse3");
  case TKernelPath::Avx2:
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
  case TKernelPath::Avx512:
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
  }
#endif
  // On processors other than x86 only the plain path counts as supported.
  return path == TKernelPath::Plain;
}

// The highest path the processor has, under VELMORA_SIMD; an unknown value
// caps nothing.
TKernelPath Allowed()
{
  TKernelPath best = TKernelPath::Plain;
  for (TKernelPath p : Paths)
    if (Supports(p))
      best = p;
  char value[32] = "";
  const DWORD n = GetEnvironmentVariableA("VELMORA_SIMD", value, sizeof value);
  // n is 0 when the variable is unset, and is the needed size when the value would not fit in 32
  // bytes; both leave the choice alone. A match can only lower best, never raise it.
  if (n > 0 && n < sizeof value)
    for (TKernelPath p : Paths)
      if (_stricmp(value, KernelPathName(p)) == 0 && p < best)
        best = p;
  return best;
}

const TKernelPath AllowedPath = Allowed();
TKernelPath Current = AllowedPath;

} // namespace

bool ProcessorHasPath(TKernelPath path)
{
  return Supports(path);
}

TKernelPath KernelPath()
{
  return Current;
}

void CapKernelPath(TKernelPath cap)
{
  // A cap above the start-up choice is held down to it: capping at Avx512 on an AVX2 machine gives
  // Avx2.
  Current = cap < AllowedPath ? cap : AllowedPath;
}

const char* KernelPathName(TKernelPath path)
{
  // Indexes Names by the enum's value, Plain 0 to Avx512 3.
  return Names[static_cast<int>(path)];
}
