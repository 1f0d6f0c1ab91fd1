// Drawing a page image onto a printer or preview device context by the
// print settings, and the renderer's diagnostic log.
#pragma once
#include <windows.h>
#include "print/PageLayout.h"

struct TPropertyStruct;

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
