#include "owl/TUIFace.h"
#include "owl/TCelArray.h"

namespace owl {

void TUIFace::Paint(HDC dc, const TPoint& origin, TState state, bool pressed) const
{
  const TSize cel = Cels.CelSize();
  const int x = origin.x + (pressed ? 1 : 0), y = origin.y + (pressed ? 1 : 0);
  if (state == Normal || state == Down) {
    if (state == Down && !pressed) {
      // A button held down: the face behind the glyph is dithered light.
      static const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
      HBITMAP dots = ::CreateBitmap(8, 8, 1, 1, pattern);
      HBRUSH brush = ::CreatePatternBrush(dots);
      COLORREF oldText = ::SetTextColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
      COLORREF oldBk = ::SetBkColor(dc, FaceColor);
      TRect inner(Face.left + 2, Face.top + 2, Face.right - 2, Face.bottom - 2);
      ::FillRect(dc, &inner, brush);
      ::SetTextColor(dc, oldText);
      ::SetBkColor(dc, oldBk);
      ::DeleteObject(brush);
      ::DeleteObject(dots);
    }
    Cels.BitBlt(Index, dc, x + (state == Down ? 1 : 0), y + (state == Down ? 1 : 0));
    return;
  }
  // Disabled and indeterminate glyphs: the picture embossed in gray.
  HDC mem = ::CreateCompatibleDC(dc);
  HBITMAP pic = ::CreateCompatibleBitmap(dc, cel.cx, cel.cy);
  HGDIOBJ old = ::SelectObject(mem, pic);
  Cels.BitBlt(Index, mem, 0, 0);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(pic), 0, x, y, cel.cx, cel.cy,
               DST_BITMAP | DSS_DISABLED);
  ::DeleteObject(pic);
}

void TUIBorder::Paint(HDC dc, const TRect& frame, TStyle style)
{
  TRect r = frame;
  switch (style) {
  case Raised: ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT); break;
  case Recessed: ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT); break;
  case Embossed: ::DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); break;
  default: ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))); break;
  }
}

} // namespace owl
