/*
 * Fills a layout request from an area, a page image and the print settings, has ComputePageLayout
 * place it, and draws the DIB with StretchDIBits once per tile. PrintImageOnSheet is the printing
 * path: it sizes the area from the device's printable size and margins and hands it to
 * RenderImage. RenderImage fills the request and calls RenderPageImage, and can also be called
 * directly with an area, reduction and scale of the caller's own. Every draw first goes through
 * LogPrinterInformation, which writes nothing unless the trace setting is on.
 */
#include "print/PageRender.h"
#include <cstdio>
#include <string>
#include "base/SettingsStore.h"
#include "owl/ColourTablePalette.h"
#include "owl/Handles.h"
#include "owl/TStdioFile.h"
#include "print/TPropertyStruct.h"

namespace {

// The trace file is opened for appending on each logged call, so the traces of several draws
// collect in one file.
const char* const RendererLogPath = "c:\\velmora.log";

// Adds the label and then the value in decimal; for example a label ending in "LOGPIXELSX: " and
// 600 add that label followed by 600.
void Append(std::string& s, const char* label, int value)
{
  s += label;
  s += std::to_string(value);
}

} // namespace

// Zoom is left out here because RenderImage sets it itself, using the override when there is one.
void ApplyPrintSettings(TPageLayoutInput& in, const TPropertyStruct& settings)
{
  in.Align = settings.PrintAlign;
  in.Clip = settings.PrintClip;
  in.MultiImages = settings.PrintCopy.MultiImages;
}

void LogPrinterInformation(HDC dc, const TPropertyStruct& settings)
{
  // The setting is read on every call, so tracing starts or stops without a restart.
  if (ReadSettingInt("FilePage", "DoTrace", 0) == 0)
    return;
  std::string caps = "\n\nPrinterInformation:";
  Append(caps, "\n  PHYSICALWIDTH: ", ::GetDeviceCaps(dc, PHYSICALWIDTH));
  Append(caps, "\n  PHYSICALHEIGHT: ", ::GetDeviceCaps(dc, PHYSICALHEIGHT));
  Append(caps, "\n  PHYSICALOFFSETX: ", ::GetDeviceCaps(dc, PHYSICALOFFSETX));
  Append(caps, "\n  PHYSICALOFFSETY: ", ::GetDeviceCaps(dc, PHYSICALOFFSETY));
  Append(caps, "\n  LOGPIXELSX: ", ::GetDeviceCaps(dc, LOGPIXELSX));
  Append(caps, "\n  LOGPIXELSY: ", ::GetDeviceCaps(dc, LOGPIXELSY));
  Append(caps, "\n  HORZSIZE: ", ::GetDeviceCaps(dc, HORZSIZE));
  Append(caps, "\n  VERTSIZE: ", ::GetDeviceCaps(dc, VERTSIZE));
  Append(caps, "\n  Bits per Pixel: ", ::GetDeviceCaps(dc, BITSPIXEL));
  Append(caps, "\n  Number of planes: ", ::GetDeviceCaps(dc, PLANES));
  Append(caps, "\n  Number of colors: ", ::GetDeviceCaps(dc, NUMCOLORS));
  Append(caps, "\n  Size of pallette: ", ::GetDeviceCaps(dc, SIZEPALETTE));
  caps += "\n\n  Capable of:";
  // Each capability bit that is set adds its own line; when none is set the heading stands alone.
  int raster = ::GetDeviceCaps(dc, RASTERCAPS);
  if (raster & RC_BANDING) caps += "\n     RC_BANDING";
  if (raster & RC_BITMAP64) caps += "\n     Bitmaps > 64";
  if (raster & RC_DI_BITMAP) caps += "\n     RC_DI_BITMAP";
  if (raster & RC_DIBTODEV) caps += "\n     RC_DIBTODEV";
  if (raster & RC_STRETCHDIB) caps += "\n     RC_STRETCHDIB";
  if (raster & RC_STRETCHBLT) caps += "\n     RC_STRETCHBLT";

  // The capability text is built in full before the file is opened; if the file cannot be opened,
  // nothing is written.
  TStdioFile log(RendererLogPath, "a+");
  if (!log)
    return;
  std::FILE* f = log.Get();
  std::fputs(caps.c_str(), f);

  const TPrintAlignStruct& a = settings.PrintAlign;
  const TPrintClipStruct& c = settings.PrintClip;
  std::string s = "\n\nPrinter settings";
  s += "\n    Horizontal alignment: ";
  // Each set flag appends its word with no separator, so two flags set at once run together as one
  // word, and no flag set leaves the value blank.
  if (a.HLeft) s += "Left";
  if (a.HCenter) s += "Center";
  if (a.HRight) s += "Right";
  s += "\n    Vertical alignment: ";
  if (a.VTop) s += "Top";
  if (a.VCenter) s += "Center";
  if (a.VBottom) s += "Bottom";
  Append(s, "\n    Zoom: ", settings.PrintCopy.Zoom);
  Append(s, "\n    Number of copies: ", settings.PrintCopy.Copies);
  s += "\n    Clip/Stretch: ";
  if (c.LargeStretch) s += "if too large then shrink, ";
  if (c.LargeClip) s += "if too large then clip, ";
  if (c.SmallStretch) s += "if too small then stretch";
  std::fputs(s.c_str(), f);
}

void RenderPageImage(HDC dc, const TPageLayoutInput& in, const BITMAPINFO* header, const void* bits,
                     const TPropertyStruct& settings)
{
  // The saved state covers the map mode, stretch mode and palette changed below, and RestoreDC
  // puts them all back on every path.
  int saved = ::SaveDC(dc);
  LogPrinterInformation(dc, settings);
  // Without a header or bits nothing is drawn, but the log above is still written. Otherwise
  // MM_HIENGLISH matches the units of Dest (thousandths of an inch, y upward), and COLORONCOLOR
  // drops rows and columns when shrinking rather than combining them.
  if (header && bits) {
    ::SetMapMode(dc, MM_HIENGLISH);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    TPageLayout layout = ComputePageLayout(in);
    if (layout.Draw) {
      // A palette made from the DIB's colour table is selected and realized only when one is made;
      // the old palette is kept so it can be put back.
      owl::TGdiObject palette = owl::ColourTablePalette(header->bmiColors, owl::DibColourCount(header->bmiHeader));
      HPALETTE old = palette ? ::SelectPalette(dc, static_cast<HPALETTE>(palette.Get()), FALSE) : nullptr;
      if (palette)
        ::RealizePalette(dc);
      // Every tile draws the same source rectangle, and only the destination changes from copy to
      // copy.
      int sw = layout.SrcRight - layout.SrcLeft, sh = layout.SrcUpper - layout.SrcLower;
      for (int i = 0; i < layout.Columns; ++i)
        for (int j = 0; j < layout.Rows; ++j) {
          // Tile gives each copy's rectangle when the area is filled, and Dest otherwise.
          RECT t = layout.Tile(i, j);
          ::StretchDIBits(dc, t.left, t.top, t.right - t.left, t.bottom - t.top,
                          layout.SrcLeft, layout.SrcLower, sw, sh, bits, header, DIB_RGB_COLORS, SRCCOPY);
        }
      // The image's palette leaves the context before it is deleted.
      if (palette)
        ::SelectPalette(dc, old, FALSE);
    }
  }
  ::RestoreDC(dc, saved);
}

void RenderImage(HDC dc, float areaWidth, float areaHeight, float areaLeft, float areaTop,
                 const TPageImageRef& image, int reduction, int zoomOverride, float dpiScale,
                 const TPropertyStruct& settings)
{
  TPageLayoutInput in;
  in.AreaWidth = areaWidth;
  in.AreaHeight = areaHeight;
  in.AreaLeft = areaLeft;
  in.AreaTop = areaTop;
  // Without a header the image size stays 0, and RenderPageImage then draws nothing.
  if (image.Header) {
    in.ImageWidth = image.Header->bmiHeader.biWidth;
    in.ImageHeight = image.Header->bmiHeader.biHeight;
  }
  in.Dpi = image.Dpi;
  in.DpiScale = dpiScale;
  in.Reduction = reduction;
  // An override of 0 means there is none. With a settings zoom of 150, an override of 0 gives 150
  // and an override of 50 gives 50.
  in.Zoom = zoomOverride ? zoomOverride : settings.PrintCopy.Zoom;
  in.HasSelection = image.HasSelection;
  in.Selection = image.Selection;
  ApplyPrintSettings(in, settings);
  RenderPageImage(dc, in, image.Header, image.Bits, settings);
}

void PrintImageOnSheet(HDC dc, const RECT& minMargins, const RECT& margins, const TPageImageRef& image,
                       int quadrant, const TPropertyStruct& settings)
{
  // HORZSIZE and VERTSIZE are the device's printable size in millimetres; ComputeSheetArea turns
  // them and the margins into an area in inches.
  TSheetArea a = ComputeSheetArea(::GetDeviceCaps(dc, HORZSIZE), ::GetDeviceCaps(dc, VERTSIZE), minMargins,
                                  margins, settings.PrintCopy.MultiPage, settings.PrintCopy.Zoom, quadrant);
  // A reduction of 1 and a scale of 1.0 are passed because the printer gets the full-size page at
  // its own resolution.
  RenderImage(dc, a.Width, a.Height, a.Left, a.Top, image, 1, a.ZoomOverride, 1.0f, settings);
}
