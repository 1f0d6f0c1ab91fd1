// Pixel patterns shared with make-fixtures.sh, pages built from them, and the
// folders of the input fixtures and of the files the check script reads.
#pragma once
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "tests/support/TestSupport.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fixtures {

// bw.pbm: 20 x 3, black where (3x + 5y) mod 7 < 3 (y from the top).
inline bool BwBlack(int x, int y) { return (3 * x + 5 * y) % 7 < 3; }
// gray.pgm and colour.ppm: 16 x 16 in quadrants, top left, top right, bottom left, bottom right.
inline int Quadrant(int x, int y) { return (y >= 8) * 2 + (x >= 8); }
inline BYTE GrayLevel(int x, int y)
{
  static const BYTE levels[4] = {40, 100, 160, 220};
  return levels[Quadrant(x, y)];
}
inline RGBQUAD Colour(int x, int y)
{
  static const RGBQUAD colours[4] = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {50, 200, 200, 0}};
  return colours[Quadrant(x, y)];
}

inline std::string InputPath(const std::string& name)
{
  return testing_support::WinePath(VELMORA_IMAGE_FIXTURES_UNIX) + name;
}
// Files the check script reads with independent tools after this test.
inline std::string OutputPath(const std::string& name)
{
  const std::string dir = testing_support::TestBinDir() + "imagefile-out\\";
  ::CreateDirectoryA(dir.c_str(), nullptr);
  return dir + name;
}
inline std::string TempPath(const std::string& name)
{
  char dir[MAX_PATH];
  ::GetTempPathA(sizeof dir, dir);
  return std::string(dir) + "velmora-imagefile-" + name;
}
inline void WriteFile(const std::string& path, const std::string& bytes)
{
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Pixel access with y from the top of the picture.
inline BYTE* Row(const TDibParts& p, int y)
{
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(p.Info->biWidth, p.Info->biBitCount));
  return p.Bits + static_cast<std::size_t>(p.Info->biHeight - 1 - y) * stride;
}
inline bool Bit(const TDibParts& p, int x, int y) { return (Row(p, y)[x / 8] >> (7 - x % 8)) & 1; }
inline void SetBit(const TDibParts& p, int x, int y, bool on)
{
  BYTE& b = Row(p, y)[x / 8];
  const BYTE mask = static_cast<BYTE>(0x80 >> (x % 8));
  b = on ? (b | mask) : (b & ~mask);
}
inline RGBQUAD Bgr(const TDibParts& p, int x, int y)
{
  const BYTE* px = Row(p, y) + 3 * x;
  return RGBQUAD{px[0], px[1], px[2], 0};
}
inline bool Near(int a, int b, int tolerance) { return std::abs(a - b) <= tolerance; }

// The bw pattern as a 1-bit page whose set bits select colour table entry 1,
// which is black: entry 0 white, entry 1 black when whiteFirst.
inline owl::TGlobalHandle BwPage(int width, int height, bool whiteFirst, int dpi)
{
  owl::TGlobalHandle block = AllocPackedDib(width, height, 1, dpi);
  TDibLock lock(block.Get());
  const TDibParts& p = lock.Get();
  p.Colors[0] = whiteFirst ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{0, 0, 0, 0};
  p.Colors[1] = whiteFirst ? RGBQUAD{0, 0, 0, 0} : RGBQUAD{255, 255, 255, 0};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      SetBit(p, x, y, whiteFirst ? BwBlack(x, y) : !BwBlack(x, y));
  return block;
}
inline owl::TGlobalHandle GrayPage(int dpi)
{
  owl::TGlobalHandle block = AllocPackedDib(16, 16, 8, dpi);
  TDibLock lock(block.Get());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      Row(lock.Get(), y)[x] = GrayLevel(x, y);
  return block;
}
inline owl::TGlobalHandle ColourPage(int dpi)
{
  owl::TGlobalHandle block = AllocPackedDib(16, 16, 24, dpi);
  TDibLock lock(block.Get());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const RGBQUAD c = Colour(x, y);
      BYTE* px = Row(lock.Get(), y) + 3 * x;
      px[0] = c.rgbBlue;
      px[1] = c.rgbGreen;
      px[2] = c.rgbRed;
    }
  return block;
}

} // namespace fixtures
