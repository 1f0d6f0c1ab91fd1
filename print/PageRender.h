// Drawing a page image onto a printer or preview device context by the
// print settings, and the renderer's diagnostic log.
#pragma once
#include <windows.h>
#include "print/PageLayout.h"

struct TPropertyStruct;

// A page image as the renderer draws it: a DIB's header (with its colour
// table) and rows, the page's resolution and its selection.
struct TPageImageRef {
  const BITMAPINFO* Header = nullptr;
  const void* Bits = nullptr;
  int Dpi = 0;
  bool HasSelection = false;
  RECT Selection{};
};

// Draws image into the area (inches from the DC's origin) by the settings;
// image may be the page reduced by reduction; zoomOverride 0 takes the
// settings' zoom; dpiScale multiplies the resolution (the preview's scale).
void RenderImage(HDC dc, float areaWidth, float areaHeight, float areaLeft, float areaTop,
                 const TPageImageRef& image, int reduction, int zoomOverride, float dpiScale,
                 const TPropertyStruct& settings);

// Lays the page out on the printer's sheet (one quarter of it in four-up
// printing) within the chosen margins, then draws it: how every page is
// printed (TPrintChild::PrintOnSheet).
void PrintImageOnSheet(HDC dc, const RECT& minMargins, const RECT& margins, const TPageImageRef& image,
                       int quadrant, const TPropertyStruct& settings);

// Fills the print settings part of a layout request from the settings record.
void ApplyPrintSettings(TPageLayoutInput& in, const TPropertyStruct& settings);

// Draws the DIB (header with its colour table, and its pixel rows) into dc
// as laid out by in; with no header only the log is written. The DC's state
// is the same afterwards.
void RenderPageImage(HDC dc, const TPageLayoutInput& in, const BITMAPINFO* header, const void* bits,
                     const TPropertyStruct& settings);

// While "FilePage"/"DoTrace" is set, appends the printer's capabilities and
// the print settings to c:\velmora.log.
void LogPrinterInformation(HDC dc, const TPropertyStruct& settings);
