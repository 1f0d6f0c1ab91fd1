// Flate encoding of black-and-white pages: 1-bit gray samples, rows packed
// without padding, top row first.
#pragma once
#include <string>
#include "pdfwriter/TDibBitmap.h"

class TZlibImage {
public:
  // bitmap is borrowed; it must outlive SaveToStream.
  void SetBitmap(const TDibBitmap* bitmap) { Bitmap = bitmap; }
  // Appends the compressed rows to target; appends nothing when zlib fails
  // (after telling the user what went wrong).
  void SaveToStream(std::string& target) const;

private:
  const TDibBitmap* Bitmap = nullptr;
};
