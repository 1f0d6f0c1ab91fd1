// A device-independent bitmap kept in one movable global block in the packed
// form (header, colour table, rows). The object holds one lock on the block
// for its whole life and never frees the block: whoever owns the handle does.
#pragma once
#include <windows.h>

namespace owl {

class TDib {
public:
  // Over an existing block: locks it and finds its parts. A header that is
  // not a 40-byte BITMAPINFOHEADER releases the lock and raises TXGdi.
  explicit TDib(HGLOBAL block);
  virtual ~TDib();
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;

  HGLOBAL GetHandle() const { return Handle; }
  BITMAPINFOHEADER* GetInfoHeader() const { return Info; }
  const BITMAPINFO* GetInfo() const { return reinterpret_cast<const BITMAPINFO*>(Info); }
  DWORD* GetMask() const { return Mask; }
  RGBQUAD* GetColors() const { return Colors; }
  BYTE* GetBits() const { return Bits; }
  int NumColors() const { return NumClrs; }
  int Width() const { return Info ? Info->biWidth : 0; }
  int Height() const { return Info ? Info->biHeight : 0; }
  int BitsPixel() const { return Info ? Info->biBitCount : 0; }
  bool IsOK() const { return Info != nullptr; }
  // Writes the image as a BMP file. The bytes go to a temporary file that
  // replaces fileName only once complete, so a failure (false) leaves any
  // earlier file as it was.
  bool WriteFile(const char* fileName) const;

  // After the block was reallocated: the (maybe new) handle and its locked header.
  void SetBlock(HGLOBAL block, BITMAPINFOHEADER* lockedHeader) { Handle = block; Info = lockedHeader; }
  // After the header changed in place: mask, colour table, bits and colour count anew.
  void SetParts(DWORD* mask, RGBQUAD* colors, BYTE* bits, int numColors)
  { Mask = mask; Colors = colors; Bits = bits; NumClrs = numColors; }

protected:
  // For derived classes that make the block first and then call Attach.
  TDib() = default;
  // Takes the one lock on block and finds the parts; raises TXGdi as above.
  void Attach(HGLOBAL block);

  HGLOBAL Handle = nullptr;
  BITMAPINFOHEADER* Info = nullptr;
  DWORD* Mask = nullptr;
  RGBQUAD* Colors = nullptr;
  BYTE* Bits = nullptr;
  int NumClrs = 0;
};

} // namespace owl
