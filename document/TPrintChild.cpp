#include "document/TPrintChild.h"
#include <cstdio>
#include <cstring>
#include "document/image/PackedDib.h"
#include "document/image/TEnhDib.h"
#include "document/TVelmoraClient.h"
#include "owl/GdiExceptions.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

TPrintChild::TPrintChild(TVelmoraClient* client, HGLOBAL block, int dpi, TEnhDib* dib)
  : owl::TWindow(nullptr), Client(client), HasSelection(false), SelectionRect{0, 0, 0, 0},
    Dib(nullptr), ReducedDib(nullptr), ReducedDpi(dpi), ZoomDivisor(-1), Reduction(1), Dpi(dpi),
    DibHandle(block), FileName{}, OwnFile(false)
{
  // The block is the page's from here on, even when its header is refused.
  try {
    Dib = dib ? dib : new TEnhDib(block);
  } catch (...) {
    if (DibHandle)
      ::GlobalFree(DibHandle);
    DibHandle = nullptr;
    throw;
  }
}

TPrintChild::~TPrintChild()
{
  delete Dib;
  Dib = nullptr;
  if (DibHandle)
    ::GlobalFree(DibHandle);
  DibHandle = nullptr;
}

const char* TPrintChild::GetDisplayName()
{
  if (FileName[0] == '\0' && Client && Client->GetLanguageModule())
    Client->GetLanguageModule()->LoadString(IDS_UNTITLED_PAGE, FileName, sizeof FileName);
  const char* slash = std::strrchr(FileName, '\\');
  return slash ? slash + 1 : FileName;
}

void TPrintChild::ResizeImage(std::size_t newBytes)
{
  if (!Dib)
    throw owl::TXOutOfMemory();
  const bool ok = ResizeDibMemory(*Dib, newBytes);
  DibHandle = Dib->GetHandle();
  if (!ok)
    throw owl::TXOutOfMemory();
}

void TPrintChild::ReplaceImage(HGLOBAL block, TEnhDib* dib)
{
  TEnhDib* fresh = nullptr;
  try {
    fresh = dib ? dib : new TEnhDib(block);
  } catch (...) {
    if (block)
      ::GlobalFree(block);
    throw;
  }
  delete Dib;
  if (DibHandle && DibHandle != block)
    ::GlobalFree(DibHandle);
  Dib = fresh;
  DibHandle = block;
}
