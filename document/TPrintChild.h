// The page image base of a page: the PackedDib block and the TEnhDib over it,
// resolution, selection, the zoom fields of the page view and the file name;
// and the two renderers that put the page on paper. Never made a window.
#pragma once
#include <windows.h>
#include <cstddef>
#include "owl/TDC.h"
#include "owl/TWindow.h"

class TEnhDib;
class TVelmoraClient;
namespace owl { class TDib; }

class TPrintChild : public virtual owl::TWindow {
public:
  // Owns block from now on. dib: a TEnhDib already standing on block (a BMP
  // file's reader), or null to make one over it.
  TPrintChild(TVelmoraClient* client, HGLOBAL block, int dpi, TEnhDib* dib);
  // Deletes Dib (which only unlocks), then frees its block, once.
  ~TPrintChild() override;

  // The file part of FileName; an empty FileName first takes string 1050.
  const char* GetDisplayName();

  // Lays the page out on the sheet being printed (quadrant 0..3 in four-up
  // printing) and renders it.
  void PrintOnSheet(owl::TDC& printerDC, int quadrant);
  // Draws image into the area (inches from the DC's origin) by the print settings.
  void RenderPage(owl::TDC& dc, float areaWidth, float areaHeight, float areaLeft, float areaTop,
                  owl::TDib* image, int reduction, int zoomOverride, float dpiScale);
  void LogPrinterInformation(owl::TDC& dc);

  // Gives the page image newBytes bytes in place (the image operations); the
  // page's handle always follows the block. When the memory is not there the
  // image stays as it was and owl::TXOutOfMemory ends the operation (the
  // window procedure reports it).
  void ResizeImage(std::size_t newBytes);
  // The page takes block (and dib over it, or a new one) as its image; the
  // old image is released and its block freed.
  void ReplaceImage(HGLOBAL block, TEnhDib* dib);
  // Deletes the reduced copy and frees its block.
  void DropReducedDib();

  TVelmoraClient* Client;
  bool HasSelection;
  RECT SelectionRect;        // full-size image pixels, top-down
  // The page's PackedDib block, owned by the page: the one Dib stands on.
  HGLOBAL GetDibHandle() const;

  TEnhDib* Dib;              // over the page's block; never null
  TEnhDib* ReducedDib;       // the page view's reduced copy, or null
  int ReducedDpi;
  float ZoomDivisor;         // -1 until the page is first shown
  int Reduction;
  int Dpi;
  char FileName[MAX_PATH];
  bool OwnFile;
};
