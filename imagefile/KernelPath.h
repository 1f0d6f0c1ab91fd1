// The kernel paths the image operations' run-time dispatch chooses from,
// lowest first. The environment variable VELMORA_SIMD (none, ssse3, avx2 or
// avx512), read once, caps the choice, as libjpeg-turbo's JSIMD_FORCE* do:
// a machine with AVX-512 then tests and measures what a processor without
// it runs.
#pragma once

enum class TKernelPath { Plain, Ssse3, Avx2, Avx512 };

// Whether this processor runs a path's kernels (Avx512: F, BW, VL and VBMI;
// a kernel that also needs GFNI asks for it itself).
bool ProcessorHasPath(TKernelPath path);
// The highest path a kernel may take now: the processor's, under
// VELMORA_SIMD and under the cap of CapKernelPath.
TKernelPath KernelPath();
inline bool MayUse(TKernelPath path)
{
  return path <= KernelPath();
}
// Tests and benches take each path in turn; CapKernelPath(TKernelPath::Avx512)
// lifts their cap again (VELMORA_SIMD still holds).
void CapKernelPath(TKernelPath cap);
// "none", "ssse3", "avx2", "avx512".
const char* KernelPathName(TKernelPath path);
