// Opening an image file as pages of a document: the file's images, then one
// page per image.
#include "document/TVelmoraDocument.h"
#include "base/TTraceScope.h"
#include "document/TImageFileOpener.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "image/TEnhDib.h"

bool TVelmoraDocument::LoadFile(const char* fileName, bool rebuildTree)
{
  TTraceScope trace(Trace, "LoadFile");
  TImageFileOpener opener(fileName, Client ? Client->GetSettings() : nullptr, Strings, FileReporter);
  if (!opener.Read()) {
    const std::string why = std::string("LoadFile: ") + opener.Why();
    trace.EndWith(why.c_str());
    return false;
  }
  const int added = AddImages(opener.Images(), fileName);
  if (added && rebuildTree) {
    BuildTree();
    UpdateTextGadget();
  }
  return added > 0;
}

int TVelmoraDocument::AddImages(std::vector<TImageFileOpener::TImage>& images, const char* fileName)
{
  int added = 0;
  const bool single = images.size() == 1;
  for (TImageFileOpener::TImage& image : images) {
    TEnhDib* dib = image.Bmp.release();
    const HGLOBAL block = dib ? dib->GetHandle() : image.Block.Release();
    TVelmoraPage* page = nullptr;
    try {
      // The page owns the block (and the BMP reader's TEnhDib) from here on.
      page = new TVelmoraPage(Client, Pages, Pages->GetScroller(), fileName, block, image.Dpi, dib);
    } catch (const std::exception&) {
      continue;
    }
    if (!Pages->AddPage(page)) {
      delete page;
      continue;
    }
    page->OwnFile = single;
    ++added;
  }
  return added;
}
