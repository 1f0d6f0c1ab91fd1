// Saving one page as a file of its own type. (Stands in for the page
// operations' own page save until they meet.)
#include "document/TVelmoraPage.h"
#include "document/image/TDibLock.h"
#include "document/image/TEnhDib.h"
#include "document/TVelmoraClient.h"
#include "imagefile/FileJobs.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"

// The class library's BMP writer; the page operations bring it.
bool SaveBmpFile(const char* fileName, owl::TDib& dib, owl::TModule* strings);

namespace {

std::string LoadTitle(owl::TModule* strings, UINT id)
{
  char text[50] = "";
  if (strings)
    strings->LoadString(id, text, sizeof text);
  return text;
}

} // namespace

bool TVelmoraPage::SaveFile(const char* fileName, int type, owl::TModule* strings)
{
  owl::TApplication* app = owl::TApplication::Current();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  TDibLock lock(DibHandle);
  if (!lock || !Dib)
    return false;
  bool saved = false;
  switch (type) {
  case 0:
    saved = TSavePCXFile(main, LoadTitle(strings, IDS_SAVE_PCX_TITLE).c_str(), lock.Get(), Dpi, fileName, strings)
              .Execute() == IDOK;
    break;
  case 1:
  case 2: {
    const TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;
    saved = TSaveJPG(main, LoadTitle(strings, IDS_SAVE_JPG_TITLE).c_str(), lock.Get(), fileName, Dpi,
                     settings ? settings->JPEGCompression : 75, strings)
              .Execute() == IDOK;
    break;
  }
  case 3:
    saved = SaveBmpFile(fileName, *Dib, strings);
    break;
  default:
    return false;
  }
  if (saved)
    Changed = false;
  return saved;
}
