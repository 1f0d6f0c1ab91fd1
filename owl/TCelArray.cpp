/*
 * Keeps cels side by side in one bitmap, cel i in columns i*cx to (i+1)*cx-1. Add grows the bitmap
 * by one cel and copies the old cels across. Add and Replace copy a picture into a slot, and
 * BitBlt draws one slot onto a device context.
 */
#include "owl/TCelArray.h"

namespace owl {

// A count below one is taken as one, so the width is never divided by zero; a 160 by 16 bitmap
// with 10 cels gives 16 by 16 cels.
TCelArray::TCelArray(HBITMAP bitmap, int numCels) : Bitmap(bitmap), Count(numCels > 0 ? numCels : 1)
{
  BITMAP bm{};
  if (Bitmap && ::GetObjectA(Bitmap, sizeof bm, &bm))
    Size = TSize(bm.bmWidth / Count, bm.bmHeight);
}

TCelArray::TCelArray(const TSize& celSize) : Size(celSize)
{
}

TCelArray::~TCelArray()
{
  if (Bitmap)
    ::DeleteObject(Bitmap);
}

bool TCelArray::CopyInto(int index, HBITMAP picture)
{
  HDC screen = ::GetDC(nullptr);
  HDC from = ::CreateCompatibleDC(screen);
  HDC to = ::CreateCompatibleDC(screen);
  HGDIOBJ oldFrom = ::SelectObject(from, picture);
  HGDIOBJ oldTo = ::SelectObject(to, Bitmap);
  ::BitBlt(to, index * Size.cx, 0, Size.cx, Size.cy, from, 0, 0, SRCCOPY);
  ::SelectObject(from, oldFrom);
  ::SelectObject(to, oldTo);
  ::DeleteDC(from);
  ::DeleteDC(to);
  ::ReleaseDC(nullptr, screen);
  return true;
}

int TCelArray::Add(HBITMAP picture)
{
  if (!picture || Size.cx <= 0 || Size.cy <= 0)
    return -1;
  HDC screen = ::GetDC(nullptr);
  // The new bitmap is one cel wider: with 3 cels of 16 pixels it is 64 wide, the old 48 columns
  // are copied in, the picture lands at x 48, and 3 is returned while Count becomes 4.
  HBITMAP grown = ::CreateCompatibleBitmap(screen, (Count + 1) * Size.cx, Size.cy);
  if (grown && Bitmap) {
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    HGDIOBJ oldFrom = ::SelectObject(from, Bitmap);
    HGDIOBJ oldTo = ::SelectObject(to, grown);
    ::BitBlt(to, 0, 0, Count * Size.cx, Size.cy, from, 0, 0, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
  }
  ::ReleaseDC(nullptr, screen);
  if (!grown)
    return -1;
  if (Bitmap)
    ::DeleteObject(Bitmap);
  Bitmap = grown;
  CopyInto(Count, picture);
  return Count++;
}

bool TCelArray::Replace(int index, HBITMAP picture)
{
  if (index < 0 || index >= Count || !picture)
    return false;
  return CopyInto(index, picture);
}

void TCelArray::BitBlt(int index, HDC dc, int x, int y) const
{
  if (!Bitmap || index < 0 || index >= Count)
    return;
  HDC mem = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(mem, Bitmap);
  ::BitBlt(dc, x, y, Size.cx, Size.cy, mem, index * Size.cx, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
}

HBITMAP TCelArray::LoadButtonBitmap(HINSTANCE module, int resId)
{
  return static_cast<HBITMAP>(::LoadImageA(module, MAKEINTRESOURCEA(resId), IMAGE_BITMAP, 0, 0,
                                           LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION));
}

} // namespace owl
