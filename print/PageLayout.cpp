/*
 * Works out where a printed image lands on the sheet. ComputeSheetArea gives the area inside the
 * margins in inches, or one quarter of it for four-up printing with a reduced zoom.
 * ComputePageLayout fits the image or its selection into that area, clips or shrinks it, tiles
 * copies, and stretches and aligns it. It returns the source pixel rectangle and a destination in
 * thousandths of an inch, with y negative downwards. Tile then steps each copy from that
 * destination.
 */
#include "print/PageLayout.h"
#include <algorithm>
#include <cmath>

namespace {

constexpr float InchesPerMm = 0.03937007874015748f;

int Trunc(float v)
{
  // Far outside any sheet: keep the cast defined.
  if (!(v > -2.0e9f && v < 2.0e9f))
    return v > 0 ? 2000000000 : -2000000000;
  return static_cast<int>(v);
}

} // namespace

TInchMargins MarginsInsidePrintable(const RECT& minMargins, const RECT& margins)
{
  TInchMargins m;
  // Margins come in thousandths of an inch, measured from the printable area's edge: 1000 against
  // a minimum of 250 gives 0.75 inch.
  m.Left = static_cast<float>(margins.left - minMargins.left) * 0.001f;
  m.Top = static_cast<float>(margins.top - minMargins.top) * 0.001f;
  m.Right = static_cast<float>(margins.right - minMargins.right) * 0.001f;
  m.Bottom = static_cast<float>(margins.bottom - minMargins.bottom) * 0.001f;
  return m;
}

TSheetArea ComputeSheetArea(int horzSizeMm, int vertSizeMm, const RECT& minMargins, const RECT& margins,
                            bool multiPage, int zoom, int quadrant)
{
  TSheetArea a;
  const TInchMargins inside = MarginsInsidePrintable(minMargins, margins);
  a.Width = static_cast<float>(horzSizeMm) * InchesPerMm - inside.Left - inside.Right;
  a.Height = static_cast<float>(vertSizeMm) * InchesPerMm - inside.Top - inside.Bottom;
  a.Left = inside.Left;
  a.Top = inside.Top;
  if (multiPage) {
    float qw = (a.Width - QuarterGapInches) * 0.5f;
    float qh = (a.Height - QuarterGapInches) * 0.5f;
    if (qw <= 0 || qh <= 0 || a.Width <= 0) {
      // No room for four quarters: nothing can be printed there.
      a.Width = a.Height = 0;
      return a;
    }
    // The zoom shrinks with the widths only; at least 1 percent, as 0
    // would mean "not reduced".
    a.ZoomOverride = std::max(1, Trunc(static_cast<float>(zoom) / (a.Width / qw)));
    a.Width = qw;
    a.Height = qh;
    // Quadrants 1 and 3 lie on the right, and 2 and 3 at the bottom.
    if (quadrant == 1 || quadrant == 3)
      a.Left += qw + QuarterGapInches;
    if (quadrant == 2 || quadrant == 3)
      a.Top += qh + QuarterGapInches;
  }
  return a;
}

RECT TPageLayout::Tile(int column, int row) const
{
  if (Columns == 1 && Rows == 1)
    return Dest;
  RECT r;
  r.left = Trunc(static_cast<float>(Dest.left) + (TileWidth + CopyGapInches) * static_cast<float>(column) * 1000.0f);
  r.right = Trunc(static_cast<float>(r.left) + TileWidth * 1000.0f);
  r.top = Trunc(static_cast<float>(Dest.top) - (TileHeight + CopyGapInches) * static_cast<float>(row) * 1000.0f);
  r.bottom = Trunc(static_cast<float>(r.top) - TileHeight * 1000.0f);
  return r;
}

TPageLayout ComputePageLayout(const TPageLayoutInput& in)
{
  TPageLayout out;
  const float aw = in.AreaWidth, ah = in.AreaHeight;
  // A zero-size printable area or image, or no zoom, draws nothing (and
  // divides by nothing).
  if (!(aw > 0) || !(ah > 0) || in.ImageWidth <= 0 || in.ImageHeight == 0 || in.Zoom <= 0)
    return out;
  // The height's magnitude is used, so a negative height still gives its row count.
  const float H = static_cast<float>(std::abs(in.ImageHeight));
  const float W = static_cast<float>(in.ImageWidth);
  const int reduction = in.Reduction >= 1 ? in.Reduction : 1;
  const float fr = static_cast<float>(reduction);
  const float zoom = static_cast<float>(in.Zoom);

  float dpi = static_cast<float>(in.Dpi) * in.DpiScale / fr;
  if (!(dpi >= 1.0f))
    dpi = 1.0f;
  const float unit = dpi * 100.0f;

  // This gives inches at this zoom: 3000 pixels at 300 dpi and zoom 100 are 10 inches.
  float w = zoom * W / unit;
  float h = zoom * H / unit;
  float sx = 0, sy = 0;
  if (in.HasSelection) {
    const RECT& s = in.Selection;
    sx = (static_cast<float>(s.left) / fr) * zoom / unit;
    sy = (static_cast<float>(s.top) / fr) * zoom / unit;
    w = (static_cast<float>(s.right - s.left) / fr) * zoom / unit;
    h = (static_cast<float>(s.bottom - s.top) / fr) * zoom / unit;
  }
  const float z = 100.0f / zoom;
  // Maps the shown inches back to source pixels, with rows counted from the bottom. With nothing
  // selected and no clipping, the result runs 0 to W across and 0 to H up.
  auto source = [&]() {
    out.SrcLeft = Trunc(sx * dpi * z);
    out.SrcRight = Trunc((sx + w) * dpi * z);
    out.SrcLower = Trunc(H - (sy + h) * dpi * z);
    out.SrcUpper = Trunc(H - sy * dpi * z);
  };
  source();

  float rx = 1, ry = 1;
  if (w > aw || h > ah) {
    rx = w / aw;
    ry = h / ah;
    if (in.Clip.LargeClip) {
      if (rx > 1) {
        if (in.Align.HCenter)
          sx += (w - aw) * 0.5f;
        if (in.Align.HRight)
          sx += w - aw;
      }
      if (ry > 1) {
        if (in.Align.VCenter)
          sy += (h - ah) * 0.5f;
        if (in.Align.VBottom)
          sy += h - ah;
      }
      if (rx > 1)
        w = aw;
      if (ry > 1)
        h = ah;
      source();
    } else {
      // Shrinks while keeping the aspect ratio: 10 x 5 in an 8 x 10 area is divided by 1.25,
      // giving 8 x 4.
      float f = std::max(rx, ry);
      w /= f;
      h /= f;
    }
  }

  int nx = 1, ny = 1;
  if (in.MultiImages && w > 0 && h > 0) {
    float tx = w, ty = h;
    // A copy is added only while it and its gap fit strictly: 2-inch copies in 7 inches with a gap
    // of 0.25 give three.
    while (tx + w + CopyGapInches < aw) {
      tx += w + CopyGapInches;
      ++nx;
    }
    while (ty + h + CopyGapInches < ah) {
      ty += h + CopyGapInches;
      ++ny;
    }
    out.TileWidth = w;
    out.TileHeight = h;
    w = tx;
    h = ty;
  }

  // Enlarges a lone image that fits until one side fills the area: 4 x 2 in 8 x 10 becomes 8 x 4.
  if (in.Clip.SmallStretch && nx == 1 && ny == 1 && !(rx > 1) && !(ry > 1)) {
    float f = std::max(w / aw, h / ah);
    if (f > 0) {
      w /= f;
      h /= f;
    }
  }

  float ox = 0, oy = 0;
  if (in.Align.HCenter)
    ox = (aw - w) * 0.5f;
  // Right and bottom alignment win over centre, being set later.
  if (in.Align.HRight)
    ox = aw - w;
  if (in.Align.VCenter)
    oy = (ah - h) * 0.5f;
  if (in.Align.VBottom)
    oy = ah - h;

  out.Dest.left = Trunc((in.AreaLeft + ox) * 1000.0f);
  out.Dest.top = Trunc((-oy - in.AreaTop) * 1000.0f);
  out.Dest.right = Trunc((ox + w + in.AreaLeft) * 1000.0f);
  out.Dest.bottom = Trunc((-oy - h - in.AreaTop) * 1000.0f);
  out.Columns = nx;
  out.Rows = ny;
  out.Draw = true;
  return out;
}
