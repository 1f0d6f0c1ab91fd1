#include "document/TPrintChild.h"
#include <cstdio>
#include <cstring>
#include "image/PackedDib.h"
#include "image/TEnhDib.h"
#include "document/PathParts.h"
#include "document/TVelmoraClient.h"
#include "owl/GdiExceptions.h"
#include "owl/Handles.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

namespace {

// The page's blocks are freed through their owner, once.
void FreeBlock(HGLOBAL block)
{
  owl::TGlobalHandle owner(block);
}

// The resolution a page has is the one its header carries. An image that
// came without one (a BMP file, the clipboard, a scanner's block) and was
// given one keeps it in its header, so a BMP saved from the page states it.
void CarryDpi(owl::TDib& dib, int dpi)
{
  BITMAPINFOHEADER* info = dib.GetInfoHeader();
  if (!info || dpi <= 0 || PelsPerMeterToDpi(info->biXPelsPerMeter) == dpi)
    return;
  info->biXPelsPerMeter = DpiToPelsPerMeter(dpi);
  info->biYPelsPerMeter = info->biXPelsPerMeter;
}

} // namespace

TPrintChild::TPrintChild(TVelmoraClient* client, HGLOBAL block, int dpi, TEnhDib* dib)
  : owl::TWindow(nullptr), Client(client), HasSelection(false), SelectionRect{0, 0, 0, 0},
    Dib(nullptr), ReducedDib(nullptr), ReducedDpi(dpi), ZoomDivisor(-1), Reduction(1), Dpi(dpi),
    FileName{}, OwnFile(false)
{
  // The block is the page's from here on, even when its header is refused.
  try {
    Dib = dib ? dib : new TEnhDib(block);
  } catch (...) {
    FreeBlock(block);
    throw;
  }
  CarryDpi(*Dib, dpi);
}

TPrintChild::~TPrintChild()
{
  DropReducedDib();
  HGLOBAL block = GetDibHandle();
  delete Dib;
  Dib = nullptr;
  FreeBlock(block);
}

HGLOBAL TPrintChild::GetDibHandle() const
{
  return Dib ? Dib->GetHandle() : nullptr;
}

void TPrintChild::DropReducedDib()
{
  if (!ReducedDib)
    return;
  HGLOBAL block = ReducedDib->GetHandle();
  delete ReducedDib;
  ReducedDib = nullptr;
  FreeBlock(block);
}

const char* TPrintChild::GetDisplayName()
{
  if (FileName[0] == '\0' && Client && Client->GetLanguageModule())
    Client->GetLanguageModule()->LoadString(IDS_UNTITLED_PAGE, FileName, sizeof FileName);
  return FilePartOf(FileName);
}

void TPrintChild::ResizeImage(std::size_t newBytes)
{
  if (!Dib)
    throw owl::TXOutOfMemory();
  if (!ResizeDibMemory(*Dib, newBytes))
    throw owl::TXOutOfMemory();
}

void TPrintChild::ReplaceImage(HGLOBAL block, TEnhDib* dib)
{
  TEnhDib* fresh = nullptr;
  try {
    fresh = dib ? dib : new TEnhDib(block);
  } catch (...) {
    FreeBlock(block);
    throw;
  }
  HGLOBAL old = GetDibHandle();
  delete Dib;
  if (old != block)
    FreeBlock(old);
  Dib = fresh;
  CarryDpi(*Dib, Dpi);
}
