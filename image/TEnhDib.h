// The in-memory image of a page: a TDib over a PackedDib block. It holds one
// lock on the block for its whole life and never frees the block; the
// block's owner frees it after this object is gone.
#pragma once
#include "owl/TDib.h"

class TEnhDib : public owl::TDib {
public:
  // Over an existing block; raises owl::TXGdi for a header that is not 40 bytes.
  explicit TEnhDib(HGLOBAL block);
  // Reads a BMP file into a new block of the program's form. Whoever takes
  // GetHandle() owns that block. A file that cannot be read, or that holds
  // no 1, 8 or 24-bit uncompressed image, raises owl::TXGdi and leaves no block.
  explicit TEnhDib(const char* fileName);
};
