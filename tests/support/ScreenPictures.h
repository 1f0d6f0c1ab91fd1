// Pictures checked by their pixels on the screen: what a bitmap resource of
// the program holds, decoded here on its own, against what the screen shows
// where a window draws it. Also keeps a copy of a window's screen for whoever
// wants to look at it.
#pragma once
#include <windows.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>
#include "owl/Handles.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

struct TPixels {
  int Width = 0, Height = 0;
  std::vector<COLORREF> Colours; // top row first

  COLORREF At(int x, int y) const { return Colours[static_cast<std::size_t>(y) * Width + x]; }
};

// Bitmap resource id of module (8 bits or fewer, with a colour table) as its
// colours; an empty picture when there is no such bitmap.
inline TPixels ResourcePixels(HINSTANCE module, UINT id)
{
  TPixels p;
  HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
  const auto* h = loaded ? static_cast<const BITMAPINFOHEADER*>(::LockResource(loaded)) : nullptr;
  if (!h || h->biBitCount > 8 || h->biCompression != BI_RGB)
    return p;
  const DWORD colours = h->biClrUsed ? h->biClrUsed : 1u << h->biBitCount;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
  const BYTE* bits = reinterpret_cast<const BYTE*>(table + colours);
  const int rowBytes = (h->biWidth * h->biBitCount + 31) / 32 * 4;
  const bool bottomUp = h->biHeight > 0;
  p.Width = h->biWidth;
  p.Height = bottomUp ? h->biHeight : -h->biHeight;
  for (int y = 0; y < p.Height; ++y) {
    const BYTE* row = bits + static_cast<std::size_t>(bottomUp ? p.Height - 1 - y : y) * rowBytes;
    for (int x = 0; x < p.Width; ++x) {
      const int bit = x * h->biBitCount;
      const int index = (row[bit / 8] >> (8 - h->biBitCount - bit % 8)) & ((1 << h->biBitCount) - 1);
      const RGBQUAD c = table[index];
      p.Colours.push_back(RGB(c.rgbRed, c.rgbGreen, c.rgbBlue));
    }
  }
  return p;
}

// A w x h 32-bit picture in memory with a device context drawing into it.
class TMemoryPicture {
public:
  TMemoryPicture(int w, int h) : Width(w), Height(h), Screen(nullptr), Dc(::CreateCompatibleDC(Screen))
  {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    Picture.Reset(::CreateDIBSection(Screen, &bi, DIB_RGB_COLORS, &Bits, nullptr, 0));
    Select = std::make_unique<owl::TSelectObject>(Dc.Get(), Picture.Get());
  }

  HDC ScreenDc() const { return Screen.Get(); }
  HDC Get() const { return Dc.Get(); }
  // What was drawn, as 0x00RRGGBB values row by row from the top.
  std::vector<DWORD> Pixels() const
  {
    ::GdiFlush();
    std::vector<DWORD> pixels(static_cast<std::size_t>(Width) * Height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<const DWORD*>(Bits)[i] & 0xFFFFFF;
    return pixels;
  }

private:
  int Width, Height;
  owl::TWindowDc Screen;
  owl::TDcHandle Dc;
  owl::TGdiObject Picture;
  void* Bits = nullptr;
  std::unique_ptr<owl::TSelectObject> Select; // first to go: the picture leaves the context
};

// Waits until the screen has taken what this thread drew: Wine hands the
// drawn windows to the X server when a look into the queue finds nothing to
// take, and a pixel read from the screen comes back only after the server
// has done all that came before.
inline void WaitForScreen()
{
  MSG none;
  ::PeekMessageA(&none, reinterpret_cast<HWND>(-1), WM_APP + 0x3FFF, WM_APP + 0x3FFF, PM_NOREMOVE);
  owl::TWindowDc screen(nullptr);
  ::GetPixel(screen.Get(), 0, 0);
}

// The screen's pixels of a rectangle, as 0x00RRGGBB values row by row from
// the top.
inline std::vector<DWORD> ScreenRectangle(const RECT& r)
{
  const int w = r.right - r.left, h = r.bottom - r.top;
  TMemoryPicture shot(w, h);
  ::BitBlt(shot.Get(), 0, 0, w, h, shot.ScreenDc(), r.left, r.top, SRCCOPY);
  return shot.Pixels();
}

// What the screen shows of a window, all of it.
inline TPixels ScreenPixels(HWND window)
{
  TPixels p;
  RECT r;
  ::GetWindowRect(window, &r);
  p.Width = r.right - r.left;
  p.Height = r.bottom - r.top;
  for (const DWORD v : ScreenRectangle(r))
    p.Colours.push_back(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  return p;
}

// The pixels of the screen's copy of window (ScreenPixels) that differ
// from picture drawn at (x, y) of the client area of control.
inline int PictureMismatches(const TPixels& shot, HWND window, HWND control, int x, int y, const TPixels& picture)
{
  RECT w;
  ::GetWindowRect(window, &w);
  POINT at{x, y};
  ::ClientToScreen(control, &at);
  int wrong = 0;
  for (int py = 0; py < picture.Height; ++py)
    for (int px = 0; px < picture.Width; ++px) {
      const int sx = at.x - w.left + px, sy = at.y - w.top + py;
      if (sx < 0 || sy < 0 || sx >= shot.Width || sy >= shot.Height || shot.At(sx, sy) != picture.At(px, py))
        ++wrong;
    }
  return wrong;
}

// Waits until the screen shows picture at (x, y) of control, inside window
// (its top-level window); the pixels still wrong when the time ran out.
inline int WaitForPicture(HWND window, HWND control, int x, int y, const TPixels& picture, DWORD ms = 5000)
{
  const DWORD start = ::GetTickCount();
  for (;;) {
    const int wrong = PictureMismatches(ScreenPixels(window), window, control, x, y, picture);
    if (wrong == 0 || ::GetTickCount() - start > ms)
      return wrong;
    ::Sleep(20);
  }
}

// Writes what the screen shows of window to fileName in the test folder, a
// 24-bit BMP file.
inline void KeepScreenshot(HWND window, const char* fileName)
{
  const TPixels p = ScreenPixels(window);
  const int rowBytes = (p.Width * 3 + 3) / 4 * 4;
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{};
  ih.biSize = sizeof ih;
  ih.biWidth = p.Width;
  ih.biHeight = p.Height;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(rowBytes * p.Height);
  std::FILE* f = std::fopen((TestBinDir() + "/" + fileName).c_str(), "wb");
  if (!f)
    return;
  std::fwrite(&fh, sizeof fh, 1, f);
  std::fwrite(&ih, sizeof ih, 1, f);
  std::vector<BYTE> row(static_cast<std::size_t>(rowBytes));
  for (int y = p.Height - 1; y >= 0; --y) {
    for (int x = 0; x < p.Width; ++x) {
      const COLORREF c = p.At(x, y);
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
}

// Puts a top-level window above the others in the screen's bottom right
// corner, away from the other tests' windows, so that the screen shows it.
inline void ShowOnTop(HWND window)
{
  RECT r;
  ::GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  ::SetWindowPos(window, HWND_TOPMOST, ::GetSystemMetrics(SM_CXSCREEN) - w, ::GetSystemMetrics(SM_CYSCREEN) - h, 0,
                 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

} // namespace testing_support
