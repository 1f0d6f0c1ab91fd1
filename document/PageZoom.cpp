#include "document/PageZoom.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include "image/PackedDib.h"
#include "owl/TDib.h"
#include "resources/CommandIds.h"

const TZoomCommand ZoomCommands[11] = {
  {CM_ZOOM_1, 1}, {CM_ZOOM_2, 2}, {CM_ZOOM_3, 3}, {CM_ZOOM_4, 4}, {CM_ZOOM_5, 5}, {CM_ZOOM_6, 6},
  {CM_ZOOM_8, 8}, {CM_ZOOM_10, 10}, {CM_ZOOM_12, 12}, {CM_ZOOM_14, 14}, {CM_ZOOM_16, 16},
};

int ZoomCommandDivisor(UINT command)
{
  for (const TZoomCommand& z : ZoomCommands)
    if (z.Command == command)
      return z.Divisor;
  return 0;
}

int ClampZoomDivisor(int divisor)
{
  return std::clamp(divisor, MinZoomDivisor, MaxZoomDivisor);
}

int ReducedSide(int side, int divisor)
{
  if (divisor < 1)
    divisor = 1;
  return std::max(1, side / divisor);
}

int ViewToImage(int view, int origin, float divisor)
{
  if (divisor == 1.0f)
    return view - origin;
  return static_cast<int>(static_cast<float>(view - origin) * divisor);
}

int ImageToView(int image, int origin, float divisor)
{
  return static_cast<int>(static_cast<float>(image) / divisor + static_cast<float>(origin));
}

int FitWindowDivisor(int imageWidth, int imageHeight, int clientWidth, int clientHeight)
{
  if (clientWidth <= 0 || clientHeight <= 0)
    return 1;
  const float rw = static_cast<float>(imageWidth) / static_cast<float>(clientWidth);
  const float rh = static_cast<float>(imageHeight) / static_cast<float>(clientHeight);
  const float r = rw > rh ? rw : rh;
  return std::max(1, static_cast<int>(std::ceil(r)));
}

int ReducedSourceColumn(int i, int sourceWidth, int shownWidth, int divisor, int bitsPerPixel)
{
  if (bitsPerPixel == 1)
    return i * divisor;
  return (sourceWidth / std::max(1, shownWidth)) * i;
}

int ReducedSourceRow(int r, int sourceHeight, int shownHeight)
{
  return static_cast<int>(static_cast<std::int64_t>(sourceHeight) * r / std::max(1, shownHeight));
}

owl::TGlobalHandle MakeReducedDib(const owl::TDib& source, int divisor)
{
  const BITMAPINFOHEADER* info = source.GetInfoHeader();
  const BYTE* bits = source.GetBits();
  if (!info || !bits || divisor < 2)
    return owl::TGlobalHandle();
  const int bpp = info->biBitCount;
  const int width = info->biWidth, height = info->biHeight;
  if ((bpp != 1 && bpp != 8 && bpp != 24) || width <= 0 || height <= 0 || info->biCompression != BI_RGB)
    return owl::TGlobalHandle();

  const int shownWidth = ReducedSide(width, divisor);
  const int shownHeight = ReducedSide(height, divisor);
  const int sourceRowBytes = DibRowBytes(width, bpp);
  const int rowBytes = DibRowBytes(shownWidth, bpp);
  const int colors = std::max(0, source.NumColors());
  const std::size_t imageBytes = static_cast<std::size_t>(rowBytes) * shownHeight;
  const std::size_t tableBytes = static_cast<std::size_t>(colors) * sizeof(RGBQUAD);

  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + tableBytes + imageBytes));
  if (!block)
    return block;
  owl::TGlobalLock<BYTE> data(block.Get());
  if (!data)
    return owl::TGlobalHandle();

  const BITMAPINFOHEADER header = PackedDibHeader(shownWidth, shownHeight, bpp, static_cast<DWORD>(colors));
  std::memcpy(data.Get(), &header, sizeof header);
  if (tableBytes && source.GetColors())
    std::memcpy(data.Get() + sizeof header, source.GetColors(), tableBytes);

  BYTE* out = data.Get() + sizeof header + tableBytes;
  std::memset(out, 0, imageBytes);
  for (int r = shownHeight - 1; r >= 0; --r) {
    const BYTE* from = bits + static_cast<std::size_t>(ReducedSourceRow(r, height, shownHeight)) * sourceRowBytes;
    BYTE* to = out + static_cast<std::size_t>(r) * rowBytes;
    for (int i = 0; i < shownWidth; ++i) {
      const int x = ReducedSourceColumn(i, width, shownWidth, divisor, bpp);
      switch (bpp) {
      case 1:
        if (from[x >> 3] & (0x80 >> (x & 7)))
          to[i >> 3] |= static_cast<BYTE>(0x80 >> (i & 7));
        break;
      case 8:
        to[i] = from[x];
        break;
      default:
        std::memcpy(to + 3 * i, from + 3 * x, 3);
        break;
      }
    }
  }
  return block;
}

TScrollBarsNeeded DecideScrollBars(int docWidth, int docHeight, int& cx, int& cy, int barWidth, int barHeight)
{
  TScrollBarsNeeded bars{false, false};
  if (docWidth - 1 >= cx) {
    cy -= barHeight;
    bars.Horizontal = true;
  }
  if (docHeight - 1 >= cy) {
    cx -= barWidth;
    bars.Vertical = true;
    if (docWidth - 1 >= cx && !bars.Horizontal) {
      cy -= barHeight;
      bars.Horizontal = true;
    }
  }
  return bars;
}

long AnchoredScrollPosition(long anchor, float divisor, long window, long range)
{
  const long x = static_cast<long>(static_cast<float>(anchor) / divisor - static_cast<float>(window));
  return std::clamp(x, 0L, std::max(0L, range));
}

int SplitAroundOutline(const RECT& u, const RECT& a, RECT out[5])
{
  if (!(a.right > u.left && a.left < u.right && a.bottom > u.top && a.top < u.bottom)) {
    out[0] = u;
    return 1;
  }
  const RECT pieces[5] = {
    {u.left, u.top, u.right, std::min(u.bottom, a.top)},
    {u.left, u.top, std::min(u.right, a.left), u.bottom},
    {std::max(u.left, a.left + 1), std::max(u.top, a.top + 1), std::min(u.right, a.right - 1),
     std::min(u.bottom, a.bottom - 1)},
    {u.left, std::max(u.top, a.bottom), u.right, u.bottom},
    {std::max(u.left, a.right), u.top, u.right, u.bottom},
  };
  int n = 0;
  for (const RECT& p : pieces)
    if (p.right > p.left && p.bottom > p.top)
      out[n++] = p;
  return n;
}
