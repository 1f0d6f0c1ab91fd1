// A device context the window code draws into; does not own its HDC.
#pragma once
#include <windows.h>
#include "owl/Geometry.h"

namespace owl {

// Wraps an HDC: each method forwards to the GDI call of the same name on Handle and returns its
// result.
class TDC {
public:
  explicit TDC(HDC dc) : Handle(dc) {}
  virtual ~TDC() = default;
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;

  HDC GetHDC() const { return Handle; }
  // The implicit conversion lets a TDC go straight to any API that takes an HDC.
  operator HDC() const { return Handle; }

  int SaveDC() const { return ::SaveDC(Handle); }
  // The default of -1 restores the state saved by the most recent SaveDC.
  bool RestoreDC(int saved = -1) const { return ::RestoreDC(Handle, saved) != FALSE; }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(Handle, index); }
  int SetMapMode(int mode) const { return ::SetMapMode(Handle, mode); }
  int SetStretchBltMode(int mode) const { return ::SetStretchBltMode(Handle, mode); }
  HGDIOBJ SelectObject(HGDIOBJ obj) const { return ::SelectObject(Handle, obj); }
  bool FillRect(const TRect& r, HBRUSH brush) const { return ::FillRect(Handle, &r, brush) != 0; }

protected:
  // The destructor does not release it, so the caller keeps the context alive while the TDC is in
  // use.
  HDC Handle;
};

} // namespace owl
