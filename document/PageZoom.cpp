/*
 * Zoom arithmetic for the page view: zoom commands to divisors, view and image coordinates, a
 * fit-to-window divisor, scroll bars and scroll positions, repaint pieces around an outline, and a
 * reduced copy of a packed DIB. MakeReducedDib checks the source and either samples 8- and 24-bit
 * rows through ReducedSourceRow and ReducedSourceColumn or hands 1-bit images to ReduceBlackWhite,
 * which averages blocks with CountBits and the BitCounts table. Functions take everything as
 * arguments; the only data kept between calls are the constant ZoomCommands table and BitCounts,
 * built once at static initialisation.
 */
#include "document/PageZoom.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>
#include "image/PackedDib.h"
#include "owl/TDib.h"
#include "resources/CommandIds.h"

// Divisors 7, 9, 11, 13 and 15 have no command, though ClampZoomDivisor allows them.
const TZoomCommand ZoomCommands[11] = {
  {CM_ZOOM_1, 1}, {CM_ZOOM_2, 2}, {CM_ZOOM_3, 3}, {CM_ZOOM_4, 4}, {CM_ZOOM_5, 5}, {CM_ZOOM_6, 6},
  {CM_ZOOM_8, 8}, {CM_ZOOM_10, 10}, {CM_ZOOM_12, 12}, {CM_ZOOM_14, 14}, {CM_ZOOM_16, 16},
};

// A linear search over the eleven entries.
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

// A divisor below 1 counts as 1, and a side shorter than the divisor still shows one pixel: 5 at
// 1/8 gives 1, not 0.
int ReducedSide(int side, int divisor)
{
  if (divisor < 1)
    divisor = 1;
  return std::max(1, side / divisor);
}

// Divisor 1 takes the exact integer path; otherwise view 110, origin 10, divisor 4 gives
// (110-10)*4 = 400.
int ViewToImage(int view, int origin, float divisor)
{
  if (divisor == 1.0f)
    return view - origin;
  return static_cast<int>(static_cast<float>(view - origin) * divisor);
}

// The inverse of ViewToImage: image 400 at divisor 4 with origin 10 gives 400/4+10 = 110.
int ImageToView(int image, int origin, float divisor)
{
  return static_cast<int>(static_cast<float>(image) / divisor + static_cast<float>(origin));
}

// A 2480 x 3508 image in an 800 x 600 area gives ratios 3.1 and 5.85, so the ceiling of 5.85, 6.
int FitWindowDivisor(int imageWidth, int imageHeight, int clientWidth, int clientHeight)
{
  if (clientWidth <= 0 || clientHeight <= 0)
    return 1;
  const float rw = static_cast<float>(imageWidth) / static_cast<float>(clientWidth);
  const float rh = static_cast<float>(imageHeight) / static_cast<float>(clientHeight);
  const float r = rw > rh ? rw : rh;
  return std::max(1, static_cast<int>(std::ceil(r)));
}

// 1-bit copies start each block at i*divisor; other depths step by the whole-number ratio of the
// widths, so width 1003 at divisor 4 (250 shown) takes column 4*i.
int ReducedSourceColumn(int i, int sourceWidth, int shownWidth, int divisor, int bitsPerPixel)
{
  if (bitsPerPixel == 1)
    return i * divisor;
  return (sourceWidth / std::max(1, shownWidth)) * i;
}

// Scales proportionally in 64 bits so a tall image cannot overflow, and r below shownHeight always
// gives a row below sourceHeight.
int ReducedSourceRow(int r, int sourceHeight, int shownHeight)
{
  return static_cast<int>(static_cast<std::int64_t>(sourceHeight) * r / std::max(1, shownHeight));
}

namespace {

// Set bits of each byte value (no popcount instruction is assumed).
struct TBitCounts {
  BYTE Of[256];
  TBitCounts()
  {
    for (int v = 0; v < 256; ++v)
      Of[v] = static_cast<BYTE>((v & 1) + ((v >> 1) & 1) + ((v >> 2) & 1) + ((v >> 3) & 1) + ((v >> 4) & 1) +
                                ((v >> 5) & 1) + ((v >> 6) & 1) + ((v >> 7) & 1));
  }
};
const TBitCounts BitCounts;

// The set bits among n bits of a 1-bit row from pixel x on.
int CountBits(const BYTE* row, int x, int n)
{
  // Bytes past the last one holding a wanted bit are never read, so counting stops at the row's
  // end.
  int count = 0;
  // Up to 16 bits at a time: they lie within three bytes of the row.
  for (; n > 0; x += 16, n -= 16) {
    const int take = std::min(n, 16);
    const int b = x >> 3, last = (x + take - 1) >> 3;
    // The first byte goes to bits 23..16 of the window, so pixel x sits at bit 23-(x&7).
    std::uint32_t window = static_cast<std::uint32_t>(row[b]) << 16;
    if (b + 1 <= last)
      window |= static_cast<std::uint32_t>(row[b + 1]) << 8;
    if (b + 2 <= last)
      window |= row[b + 2];
    // The shift drops the bits after the wanted ones: x 5 with 16 bits takes bytes 0 to 2, shifts
    // by 24-5-16 = 3 and keeps the low 16 bits.
    const std::uint32_t bits = (window >> (24 - (x & 7) - take)) & ((1u << take) - 1);
    // At most 16 bits remain, so two lookups of the byte table count them.
    count += BitCounts.Of[bits & 0xFF] + BitCounts.Of[bits >> 8];
  }
  return count;
}

// A reduced copy's block: its header, room for colors table entries and its
// rows, all zero; null when memory is short.
owl::TGlobalHandle NewReducedBlock(int width, int height, int bpp, int colors)
{
  // A failed GlobalAlloc leaves the block null, the lock then fails and an empty handle comes
  // back.
  const std::size_t imageBytes = static_cast<std::size_t>(DibRowBytes(width, bpp)) * height;
  const std::size_t tableBytes = static_cast<std::size_t>(colors) * sizeof(RGBQUAD);
  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                         sizeof(BITMAPINFOHEADER) + tableBytes + imageBytes));
  owl::TGlobalLock<BYTE> data(block.Get());
  if (!data)
    return owl::TGlobalHandle();
  const BITMAPINFOHEADER header = PackedDibHeader(width, height, bpp, static_cast<DWORD>(colors));
  // Only the header is written; the colour table and rows stay zero for the caller to fill.
  std::memcpy(data.Get(), &header, sizeof header);
  return block;
}

// A black-and-white page reduced: each shown pixel is the mean of its
// n x n block, as a gray level between the page's two colours. Taking every
// n-th pixel would show the checkerboard of a converted gray page as bands
// of black and white that are not in it.
owl::TGlobalHandle ReduceBlackWhite(const owl::TDib& source, int divisor)
{
  const BITMAPINFOHEADER* info = source.GetInfoHeader();
  const BYTE* bits = source.GetBits();
  const int width = info->biWidth, height = info->biHeight;
  const int shownWidth = ReducedSide(width, divisor);
  const int shownHeight = ReducedSide(height, divisor);
  const int sourceRowBytes = DibRowBytes(width, 1);
  const int rowBytes = DibRowBytes(shownWidth, 8);
  const std::size_t tableBytes = 256 * sizeof(RGBQUAD);
  owl::TGlobalHandle block = NewReducedBlock(shownWidth, shownHeight, 8, 256);
  owl::TGlobalLock<BYTE> data(block.Get());
  if (!data)
    return owl::TGlobalHandle();
  const std::size_t headerBytes = sizeof(BITMAPINFOHEADER);
  // Level k lies k/255 of the way from colour 0 to colour 1.
  RGBQUAD ends[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  // Without a two-entry source table the ramp runs from black to white.
  if (const RGBQUAD* colors = source.GetColors(); colors && source.NumColors() >= 2) {
    ends[0] = colors[0];
    ends[1] = colors[1];
  }
  auto* table = reinterpret_cast<RGBQUAD*>(data.Get() + headerBytes);
  // Rounds to nearest: halfway from 0 to 255 at level 128 gives (255*128+127)/255 = 128.
  const auto mix = [](BYTE a, BYTE b, int k) { return static_cast<BYTE>((a * (255 - k) + b * k + 127) / 255); };
  for (int k = 0; k < 256; ++k)
    table[k] = RGBQUAD{mix(ends[0].rgbBlue, ends[1].rgbBlue, k), mix(ends[0].rgbGreen, ends[1].rgbGreen, k),
                       mix(ends[0].rgbRed, ends[1].rgbRed, k), 0};

  BYTE* out = data.Get() + headerBytes + tableBytes;
  std::vector<int> counts(static_cast<std::size_t>(shownWidth));
  for (int r = 0; r < shownHeight; ++r) {
    // Height 10 at divisor 4 shows 2 rows: row 1 starts at source row 10*1/2 = 5 and sums rows 5
    // to 8.
    const int first = ReducedSourceRow(r, height, shownHeight);
    const int rows = std::min(divisor, height - first);
    std::fill(counts.begin(), counts.end(), 0);
    for (int y = first; y < first + rows; ++y) {
      const BYTE* from = bits + static_cast<std::size_t>(y) * sourceRowBytes;
      for (int i = 0; i < shownWidth; ++i) {
        // Set bits stand for colour 1, so the count of set bits moves the level toward ends[1].
        const int x = ReducedSourceColumn(i, width, shownWidth, divisor, 1);
        counts[static_cast<std::size_t>(i)] += CountBits(from, x, std::min(divisor, width - x));
      }
    }
    BYTE* to = out + static_cast<std::size_t>(r) * rowBytes;
    for (int i = 0; i < shownWidth; ++i) {
      const int x = ReducedSourceColumn(i, width, shownWidth, divisor, 1);
      // Columns start at i*divisor with i below width/divisor, so at least divisor pixels remain
      // and the area is never zero.
      const int area = rows * std::min(divisor, width - x);
      // Mean rounded to nearest: 6 set bits of a 4 x 4 block give (6*255+8)/16 = 96.
      to[i] = static_cast<BYTE>((counts[static_cast<std::size_t>(i)] * 255 + area / 2) / area);
    }
  }
  return block;
}

} // namespace

owl::TGlobalHandle MakeReducedDib(const owl::TDib& source, int divisor)
{
  const BITMAPINFOHEADER* info = source.GetInfoHeader();
  const BYTE* bits = source.GetBits();
  // Divisor 1 needs no copy, so anything below 2 answers an empty handle.
  if (!info || !bits || divisor < 2)
    return owl::TGlobalHandle();
  const int bpp = info->biBitCount;
  const int width = info->biWidth, height = info->biHeight;
  if ((bpp != 1 && bpp != 8 && bpp != 24) || width <= 0 || height <= 0 || info->biCompression != BI_RGB)
    return owl::TGlobalHandle();
  if (bpp == 1)
    return ReduceBlackWhite(source, divisor);

  const int shownWidth = ReducedSide(width, divisor);
  const int shownHeight = ReducedSide(height, divisor);
  const int sourceRowBytes = DibRowBytes(width, bpp);
  const int rowBytes = DibRowBytes(shownWidth, bpp);
  // 8-bit copies keep the source's table entry for entry so the sampled indexes keep their
  // colours.
  const int colors = std::max(0, source.NumColors());
  const std::size_t tableBytes = static_cast<std::size_t>(colors) * sizeof(RGBQUAD);
  owl::TGlobalHandle block = NewReducedBlock(shownWidth, shownHeight, bpp, colors);
  owl::TGlobalLock<BYTE> data(block.Get());
  if (!data)
    return owl::TGlobalHandle();
  const std::size_t headerBytes = sizeof(BITMAPINFOHEADER);
  if (tableBytes && source.GetColors())
    std::memcpy(data.Get() + headerBytes, source.GetColors(), tableBytes);

  BYTE* out = data.Get() + headerBytes + tableBytes;
  for (int r = shownHeight - 1; r >= 0; --r) {
    const BYTE* from = bits + static_cast<std::size_t>(ReducedSourceRow(r, height, shownHeight)) * sourceRowBytes;
    BYTE* to = out + static_cast<std::size_t>(r) * rowBytes;
    for (int i = 0; i < shownWidth; ++i) {
      // 8-bit pixels copy one palette index and 24-bit pixels three bytes; no averaging happens at
      // these depths.
      const int x = ReducedSourceColumn(i, width, shownWidth, divisor, bpp);
      if (bpp == 8)
        to[i] = from[x];
      else
        std::memcpy(to + 3 * i, from + 3 * x, 3);
    }
  }
  return block;
}

// Horizontal first, since its bar can then make the height need one; a vertical bar in turn
// narrows cx and may call for a horizontal one. Document 801 x 590 in 800 x 600 with 17-pixel
// bars: the horizontal bar leaves cy 583, 590 rows then need a vertical bar, and cx becomes 783.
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

// Anchor 2000 at divisor 4 under client point 100 gives 2000/4-100 = 400; a negative range clamps
// to 0.
long AnchoredScrollPosition(long anchor, float divisor, long window, long range)
{
  const long x = static_cast<long>(static_cast<float>(anchor) / divisor - static_cast<float>(window));
  return std::clamp(x, 0L, std::max(0L, range));
}

int SplitAroundOutline(const RECT& u, const RECT& a, RECT out[5])
{
  // Without overlap the whole update rectangle is painted.
  if (!(a.right > u.left && a.left < u.right && a.bottom > u.top && a.top < u.bottom)) {
    out[0] = u;
    return 1;
  }
  // The pieces may overlap each other, as the top and left ones do at their corner, but none
  // covers a's outline: u {0,0,100,100} and a {10,10,50,50} give an inside of {11,11,49,49},
  // leaving columns 10 and 49 and rows 10 and 49 unpainted.
  const RECT pieces[5] = {
    {u.left, u.top, u.right, std::min(u.bottom, a.top)},
    {u.left, u.top, std::min(u.right, a.left), u.bottom},
    {std::max(u.left, a.left + 1), std::max(u.top, a.top + 1), std::min(u.right, a.right - 1),
     std::min(u.bottom, a.bottom - 1)},
    {u.left, std::max(u.top, a.bottom), u.right, u.bottom},
    {std::max(u.left, a.right), u.top, u.right, u.bottom},
  };
  int n = 0;
  // Empty pieces are dropped, so the count can be anywhere from 0 to 5.
  for (const RECT& p : pieces)
    if (p.right > p.left && p.bottom > p.top)
      out[n++] = p;
  return n;
}
