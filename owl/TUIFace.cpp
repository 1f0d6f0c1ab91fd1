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
  // Disabled and indeterminate glyphs: only the picture embossed in gray.
  // The mask takes the face colour (the bitmap's transparent gray) and white
  // as background, as the system's own tool bars do, so the face around the
  // picture is never drawn over.
  HDC picDc = ::CreateCompatibleDC(dc);
  HBITMAP pic = ::CreateCompatibleBitmap(dc, cel.cx, cel.cy);
  HGDIOBJ oldPic = ::SelectObject(picDc, pic);
  Cels.BitBlt(Index, picDc, 0, 0);
  HDC maskDc = ::CreateCompatibleDC(dc);
  HBITMAP mask = ::CreateBitmap(cel.cx, cel.cy, 1, 1, nullptr);
  HGDIOBJ oldMask = ::SelectObject(maskDc, mask);
  ::SetBkColor(picDc, FaceColor);
  ::BitBlt(maskDc, 0, 0, cel.cx, cel.cy, picDc, 0, 0, SRCCOPY);
  ::SetBkColor(picDc, RGB(255, 255, 255));
  ::BitBlt(maskDc, 0, 0, cel.cx, cel.cy, picDc, 0, 0, SRCPAINT);
  // Where the mask is black the brush goes down, elsewhere the face stays.
  const DWORD brushWhereBlack = 0x00B8074A;
  const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBk = ::SetBkColor(dc, RGB(255, 255, 255));
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetSysColorBrush(COLOR_3DHILIGHT));
  ::BitBlt(dc, x + 1, y + 1, cel.cx, cel.cy, maskDc, 0, 0, brushWhereBlack);
  ::SelectObject(dc, ::GetSysColorBrush(COLOR_3DSHADOW));
  ::BitBlt(dc, x, y, cel.cx, cel.cy, maskDc, 0, 0, brushWhereBlack);
  ::SelectObject(dc, oldBrush);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldBk);
  ::SelectObject(maskDc, oldMask);
  ::DeleteDC(maskDc);
  ::DeleteObject(mask);
  ::SelectObject(picDc, oldPic);
  ::DeleteDC(picDc);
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
