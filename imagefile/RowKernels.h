// What the image operations' row kernels share: the processor features
// they ask for and the two turn families (TurnRows picks one by depth).
#pragma once
#include <windows.h>
#include <cstdint>
#include <cstring>
#include "imagefile/ImageOperations.h"
#include "imagefile/KernelPath.h"
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VELMORA_SSSE3 __attribute__((target("ssse3")))
#endif

#ifdef VELMORA_SSSE3
// Every 64-bit Windows machine has SSE2; SSSE3's byte shuffle is asked for.
extern const bool HasSsse3;
inline bool UseSsse3()
{
  return HasSsse3 && MayUse(TKernelPath::Ssse3);
}
#endif


inline std::uint32_t Load32(const BYTE* p)
{
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void Store32(BYTE* p, std::uint32_t v)
{
  std::memcpy(p, &v, 4);
}

#ifdef VELMORA_SSSE3
// Five 3-byte pixels of a 16-byte register in reverse order: from bytes
// 1 to 15 into bytes 0 to 14 (byte 15 zero).
VELMORA_SSSE3 inline __m128i ReversedFive(__m128i v)
{
  return _mm_shuffle_epi8(v, _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, -1));
}
#endif

#ifdef VELMORA_SSSE3
// Machines with AVX-512's byte permutes and GFNI's bit-matrix multiply
// reverse and turn 1 and 4-bit rows a register at a time.
#define VELMORA_BITS512 __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,gfni")))
extern const bool HasBits512;
inline bool UseBits512()
{
  return HasBits512 && MayUse(TKernelPath::Avx512);
}
// The width-pixel 1 or 4-bit row src reversed left to right into dst (other
// bytes than src); dst's bits past the width stay. Only where UseBits512().
VELMORA_BITS512 void ReverseSmallPixels(const BYTE* src, BYTE* dst, int width, int bits);
// The same in place.
VELMORA_BITS512 void MirrorSmallPixels(BYTE* row, int width, int bits);
#endif

#ifdef VELMORA_SSSE3
// The AVX2 kernels: 1 and 4-bit rows reversed and turned 32 bytes at a
// time, the pixel turns' blocks and the black and white tables (PREFETCHW
// is there on every processor 64-bit Windows 8.1 runs on).
#define VELMORA_AVX2 __attribute__((target("avx2,bmi2,prfchw")))
inline bool UseAvx2()
{
  return MayUse(TKernelPath::Avx2);
}
// As ReverseSmallPixels, where UseAvx2().
VELMORA_AVX2 void ReverseSmallPixelsAvx2(const BYTE* src, BYTE* dst, int width, int bits);
// As MirrorSmallPixels, where UseAvx2().
VELMORA_AVX2 void MirrorSmallPixelsAvx2(BYTE* row, int width, int bits);
#endif

// One 1-bit row left to right reversed in place.
void MirrorBits(BYTE* row, int width);

// Result rows [y0, y1) of a quarter turn of 8, 16, 24 or 32-bit pixels.
void TurnPixels(const TQuarterTurn& turn, int y0, int y1);
// The same for 1 and 4-bit pixels (by tiles of rows' worth for 90 and 270).
void TurnBits(const TQuarterTurn& turn, int y0, int y1);
