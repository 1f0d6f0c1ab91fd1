// Putting a page on paper: its area on the sheet and the drawing by the
// print settings (print/PageLayout and print/PageRender do the work).
#include "document/TPrintChild.h"
#include "image/TEnhDib.h"
#include "document/TVelmoraClient.h"
#include "owl/TDib.h"
#include "print/PageRender.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"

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
  TSheetArea a = ComputeSheetArea(printerDC.GetDeviceCaps(HORZSIZE), printerDC.GetDeviceCaps(VERTSIZE), minimum,
                                  margins, settings->PrintCopy.MultiPage, settings->PrintCopy.Zoom, quadrant);
  RenderPage(printerDC, a.Width, a.Height, a.Left, a.Top, Dib, 1, a.ZoomOverride, 1.0f);
}

void TPrintChild::RenderPage(owl::TDC& dc, float areaWidth, float areaHeight, float areaLeft, float areaTop,
                             owl::TDib* image, int reduction, int zoomOverride, float dpiScale)
{
  TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;
  if (!settings)
    return;
  TPageImageRef ref;
  if (image && image->IsOK()) {
    ref.Header = image->GetInfo();
    ref.Bits = image->GetBits();
  }
  ref.Dpi = Dpi;
  ref.HasSelection = HasSelection;
  ref.Selection = SelectionRect;
  RenderImage(dc, areaWidth, areaHeight, areaLeft, areaTop, ref, reduction, zoomOverride, dpiScale, *settings);
}

void TPrintChild::LogPrinterInformation(owl::TDC& dc)
{
  if (TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr)
    ::LogPrinterInformation(dc, *settings);
}
