/*
 * Stateless selection helpers: a column run cut from one row, the pointer's place against a
 * rectangle widened and narrowed by t, and a copy header carrying resolution.
 */
#include "document/SelectionCopy.h"
#include <cstring>
#include "image/PackedDib.h"

void TakeColumns(const BYTE* src, int srcRowBytes, BYTE* dst, int dstRowBytes, int left, int width, int bpp)
{
  int used = 0;
  if (width > 0 && left >= 0) {
    if (bpp == 1) {
      const int s = left % 8;
      const int first = left / 8;
      used = (width + 7) / 8;
      for (int k = 0; k < used; ++k) {
        const int i = first + k;
        const unsigned hi = i < srcRowBytes ? src[i] : 0u;
        const unsigned lo = i + 1 < srcRowBytes ? src[i + 1] : 0u;
        // Each byte joins source bytes i and i+1 and keeps the 8 bits from s on: left 11 gives s
        // 3, so dst[0] holds pixels 3 to 7 of src[1] then 0 to 2 of src[2].
        dst[k] = static_cast<BYTE>(((hi << 8 | lo) >> (8 - s)) & 0xFF);
      }
      // The bits after the last pixel carry nothing.
      if (const int tail = width % 8)
        dst[used - 1] &= static_cast<BYTE>(0xFF << (8 - tail));
    } else {
      const int size = bpp / 8;
      used = width * size;
      std::memmove(dst, src + left * size, static_cast<std::size_t>(used));
    }
  }
  // With no width or a negative left, used stays 0 and the whole row is cleared.
  if (used < dstRowBytes)
    std::memset(dst + used, 0, static_cast<std::size_t>(dstRowBytes - used));
}

int SelectionTolerance(float divisor)
{
  // Truncated: divisor 2.5 gives 7, divisor 0.25 gives 0, which is raised to 1.
  const int t = divisor == 1.0f ? 3 : static_cast<int>(divisor * 3);
  return t < 1 ? 1 : t;
}

int SelectionHoverState(const RECT& r, int x, int y, int t)
{
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;
  if (!(L - t < x && x < R + t && T - t < y && y < B + t))
    return 0;
  const bool betweenRows = T + t < y && y < B - t;
  if (betweenRows && L + t < x && x < R - t)
    return 3;
  if (betweenRows)
    return 2;
  if ((x < L + t && y < T + t) || (x > R - t && y > B - t))
    return 4;
  if ((x < L + t && y > B - t) || (x > R - t && y < T + t))
    return 5;
  return 1;
}

BITMAPINFOHEADER SelectionHeader(int width, int height, int bpp, int dpi, int colors)
{
  BITMAPINFOHEADER h = PackedDibHeader(width, height, bpp, static_cast<DWORD>(colors));
  // Inches per metre times dpi: 300 dpi gives 11811.
  const LONG perMetre = static_cast<LONG>(dpi * 100 * 0.39370078740157477);
  h.biXPelsPerMeter = h.biYPelsPerMeter = perMetre;
  return h;
}
