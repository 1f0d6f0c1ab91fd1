// Putting a page on paper: its area on the sheet and the drawing by the
// print settings (print/PageLayout and print/PageRender do the work).
#include "document/TPrintChild.h"
#include "image/TEnhDib.h"
#include "document/TVelmoraClient.h"
#include "owl/TDib.h"
#include "print/PageRender.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"

namespace {

// What the renderer draws of a page: the image given (the page's, or its
// reduced copy) with the page's resolution and selection.
TPageImageRef PageImageRef(owl::TDib* image, int dpi, bool hasSelection, const RECT& selection)
{
  TPageImageRef ref;
  if (image && image->IsOK()) {
    ref.Header = image->GetInfo();
    ref.Bits = image->GetBits();
  }
  ref.Dpi = dpi;
  ref.HasSelection = hasSelection;
  ref.Selection = selection;
  return ref;
}

} // namespace

void TPrintChild::PrintOnSheet(owl::TDC& printerDC, int quadrant)
{
  TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;
  if (!settings)
    return;
  RECT minimum{0, 0, 0, 0}, margins{0, 0, 0, 0};
  if (TMyPrinter* printer = Client->Printer) {
    minimum = printer->MinMargins;
    margins = printer->Margins;
  }
  PrintImageOnSheet(printerDC, minimum, margins, PageImageRef(Dib, Dpi, HasSelection, SelectionRect), quadrant,
                    *settings);
}

void TPrintChild::RenderPage(owl::TDC& dc, float areaWidth, float areaHeight, float areaLeft, float areaTop,
                             owl::TDib* image, int reduction, int zoomOverride, float dpiScale)
{
  TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;
  if (!settings)
    return;
  RenderImage(dc, areaWidth, areaHeight, areaLeft, areaTop, PageImageRef(image, Dpi, HasSelection, SelectionRect),
              reduction, zoomOverride, dpiScale, *settings);
}

void TPrintChild::LogPrinterInformation(owl::TDC& dc)
{
  if (TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr)
    ::LogPrinterInformation(dc, *settings);
}
