// Little-endian fields of file and bitmap headers, read from bytes in the
// order they are stored, whatever their alignment.
#pragma once
#include <windows.h>

inline WORD ReadLittleWord(const BYTE* p)
{
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

inline DWORD ReadLittleDword(const BYTE* p)
{
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
