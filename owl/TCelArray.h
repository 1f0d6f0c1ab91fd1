// A row of equally sized pictures (cels) in one bitmap: the glyphs of tool
// buttons. Owns its bitmap.
#pragma once
#include <windows.h>
#include "owl/Geometry.h"

namespace owl {

class TCelArray {
public:
  // Takes over the bitmap; cels across it, each cel width wide.
  TCelArray(HBITMAP bitmap, int numCels);
  // An empty array of cels of that size.
  explicit TCelArray(const TSize& celSize);
  ~TCelArray();
  TCelArray(const TCelArray&) = delete;
  TCelArray& operator=(const TCelArray&) = delete;

  const TSize& CelSize() const { return Size; }
  int NumCels() const { return Count; }
  HBITMAP GetBitmap() const { return Bitmap; }
  // Appends a picture of the cel size (copied); its index, -1 on failure.
  int Add(HBITMAP picture);
  // Replaces cel index with the picture (copied).
  bool Replace(int index, HBITMAP picture);
  // Draws cel index with its top left at (x, y).
  void BitBlt(int index, HDC dc, int x, int y) const;

  // Loads a bitmap of module with the standard button grays mapped to the
  // system's 3D colours; null when the module has none.
  static HBITMAP LoadButtonBitmap(HINSTANCE module, int resId);

private:
  bool CopyInto(int index, HBITMAP picture);
  HBITMAP Bitmap = nullptr;
  TSize Size;
  int Count = 0;
};

} // namespace owl
