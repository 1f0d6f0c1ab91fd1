// A document's files: pages added from a file, and saving the whole
// document by file type (one page as PCX, JPEG, BMP; every page as TIFF or
// PDF).
#include "document/TVelmoraDocument.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "base/TTraceScope.h"
#include "image/TEnhDib.h"
#include "document/PathParts.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "imagefile/FileJobs.h"
#include "imagefile/PdfJob.h"
#include "imagefile/TDialogsLibrary.h"
#include "imagefile/TQZFileOpenDialog.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"

namespace {

// The document's kind decides the save dialog's types.
enum TDocumentKind { SeveralPages, BlackWhitePage, ImagePage };

struct TSaveFilter {
  const char* Filter;
  const char* DefaultExtension;
  // The save code of each filter index, from 1; 1 and 2 stand for JPEG of the page's depth.
  int Codes[4];
};

const char TiffFilter[] = "Tagged Image File Format (*.tif, *.tiff)\0*.tif;*.tiff\0";
const char PdfFilter[] = "Portable Document Format (*.pdf)\0*.pdf\0";
const char BmpFilter[] = "Windows Bitmap (*.bmp)\0*.bmp\0";

const std::string SeveralPagesFilter = std::string(TiffFilter, sizeof TiffFilter - 1) +
                                       std::string(PdfFilter, sizeof PdfFilter - 1) + '\0';
const std::string BlackWhiteFilter = std::string("PC Paintbrush (*.pcx)\0*.pcx\0", 28) +
                                     std::string(TiffFilter, sizeof TiffFilter - 1) +
                                     std::string(PdfFilter, sizeof PdfFilter - 1) +
                                     std::string(BmpFilter, sizeof BmpFilter - 1) + '\0';
const std::string ImageFilter = std::string("JPEG Compliant(*.jpg)\0*.jpg\0", 28) +
                                std::string(TiffFilter, sizeof TiffFilter - 1) +
                                std::string(PdfFilter, sizeof PdfFilter - 1) +
                                std::string(BmpFilter, sizeof BmpFilter - 1) + '\0';

const int TiffCode = 4;
const int PdfCode = 6;

bool EndsWithAny(const std::string& name, std::initializer_list<const char*> endings)
{
  const std::string end = TypeEnding(name);
  if (end.empty())
    return false;
  for (const char* e : endings)
    if (end == e)
      return true;
  return false;
}

// The save code a name asks for; a name of no known type becomes a TIFF file.
int CodeOfName(std::string* name, int singlePageBits)
{
  if (const std::string end = TypeEnding(*name); !end.empty()) {
    if (end == "tiff" || end == ".tif")
      return TiffCode;
    if (end == ".pdf")
      return PdfCode;
    if (end == ".bmp")
      return 3;
    if (end == ".pcx")
      return 0;
    if (end == ".jpg" || end == "jpeg")
      return singlePageBits == 8 ? 1 : 2;
  }
  *name += ".tif";
  return TiffCode;
}

// The filter the dialog starts at for the document's name: 0, its first, when none fits.
int StartingFilterIndex(TDocumentKind kind, const std::string& name)
{
  const std::string end = TypeEnding(name);
  const bool tiff = end == ".tif" || end == "tiff";
  if (kind == SeveralPages)
    return tiff ? 1 : end == ".pdf" ? 2 : 0;
  if ((kind == BlackWhitePage && end == ".pcx") || (kind == ImagePage && (end == ".jpg" || end == "jpeg")))
    return 1;
  return tiff ? 2 : end == ".pdf" ? 3 : end == ".bmp" ? 4 : 0;
}

// The save code of the filter index chosen in the dialog.
int CodeOfFilterIndex(TDocumentKind kind, int index, int singlePageBits)
{
  if (kind == SeveralPages)
    return index == 2 ? PdfCode : TiffCode;
  switch (index) {
  case 1:
    return kind == BlackWhitePage ? 0 : singlePageBits == 8 ? 1 : 2;
  case 2:
    return TiffCode;
  case 3:
    return PdfCode;
  default:
    return 3;
  }
}

std::string LoadTitle(owl::TModule* strings, UINT id)
{
  char text[50] = "";
  if (strings)
    strings->LoadString(id, text, sizeof text);
  return text;
}

// Whether the type that name asks for can hold page as it is now (a page
// turned black and white no longer fits its JPEG file, say).
bool NameSuitsPage(const char* name, const TVelmoraPage& page)
{
  std::string copy = name;
  const int code = CodeOfName(&copy, page.Dib ? page.Dib->BitsPixel() : 0);
  return code == TiffCode || code == PdfCode || page.SaveTypeSuits(code);
}

// The one page of a document of one page, else null.
TVelmoraPage* SinglePage(TVelmoraPages& pages)
{
  return pages.GetPageCount() == 1 ? pages.GetPage(0) : nullptr;
}

int BitsOf(const TVelmoraPage* page)
{
  return page && page->Dib ? page->Dib->BitsPixel() : 0;
}

TDocumentKind KindOf(const TVelmoraPage* single, int singleBits)
{
  return !single ? SeveralPages : singleBits == 1 ? BlackWhitePage : ImagePage;
}

owl::TFrameWindow* MainWindowOf(owl::TApplication* app)
{
  return app ? app->GetMainWindow() : nullptr;
}

// The type's extension, unless the name has it already.
void AppendSaveExtension(int code, std::string* name)
{
  switch (code) {
  case 0:
    if (!EndsWithAny(*name, {".pcx"}))
      *name += ".pcx";
    break;
  case 3:
    if (!EndsWithAny(*name, {".bmp"}))
      *name += ".bmp";
    break;
  case 1:
  case 2:
    if (!EndsWithAny(*name, {".jpg", "jpeg"}))
      *name += ".jpg";
    break;
  case TiffCode:
    if (!EndsWithAny(*name, {".tif", "tiff"}))
      *name += ".tif";
    break;
  default:
    if (!EndsWithAny(*name, {".pdf"}))
      *name += ".pdf";
    break;
  }
}

// One record per page in page order, for the TIFF and PDF jobs: the pages
// keep their blocks and locks, the jobs only read them.
std::vector<ImageCharacteristics> PageRecords(TVelmoraPages& pages)
{
  std::vector<ImageCharacteristics> list;
  for (int order = 0; order < pages.GetPageCount(); ++order) {
    TVelmoraPage* page = pages.GetPageByOrder(order);
    if (!page || !page->Dib)
      continue;
    ImageCharacteristics c;
    BITMAPINFOHEADER* header = page->Dib->GetInfoHeader();
    c.Width = header->biWidth;
    c.Height = header->biHeight;
    c.Dpi = page->Dpi;
    c.BitsPerPixel = header->biBitCount;
    c.Dib = page->GetDibHandle();
    c.Header = header;
    list.push_back(c);
  }
  return list;
}

} // namespace

void TVelmoraDocument::CmLoadNewPage()
{
  // One record for every document: it keeps the last chosen name.
  static owl::TOpenSaveDialog::TData data(
    OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
    "All files (*.*)|*.*|PC Paintbrush (*.pcx)|*.pcx|JPEG Compliant (*.jpg, *.jpeg)|*.jpg;*.jpeg|"
    "Tagged Image File Format (*.tif, *.tiff)|*.tif;*.tiff|Windows Bitmap (*.bmp)|*.bmp");
  data.FilterIndex = ReadSettingInt("General", "LoadFilterIndex", 1);
  owl::TApplication* app = GetApplication();
  if (TQZFileOpenDialog(app ? app->GetMainWindow() : nullptr, data).Execute() == IDOK) {
    if (app)
      app->PumpWaitingMessages();
    WriteSettingInt("General", "LoadFilterIndex", data.FilterIndex);
    // The document with another file's pages is in no file as it stands.
    if (LoadFile(data.FileName.data(), true))
      Pages->MarkRearranged();
  }
  UpdateTextGadget();
}

void TVelmoraDocument::CmSaveFile()
{
  bool ask = true;
  const int count = Pages->GetPageCount();
  if (count == 1 && Pages->GetPage(0)->OwnFile && NameSuitsPage(DocumentName, *Pages->GetPage(0)))
    ask = false;
  else if (count > 1 && EndsWithAny(DocumentName, {".tif", "tiff", ".pdf"}))
    ask = false;
  SaveFileRout(ask, false, nullptr);
}

void TVelmoraDocument::CmSaveFileAs()
{
  SaveFileRout(true, false, nullptr);
}

// Saving runs in named steps: the name and type (by the name, or asked),
// the name's extension, the file (the page's own save or a job over every
// page), then the names the document and its pages take from the file.
bool TVelmoraDocument::SaveFileRout(bool ask, bool toGivenName, const char* givenName)
{
  TTraceScope trace(Trace, "SaveFileRout");
  if (Pages->GetPageCount() < 1)
    return false;
  std::string name = toGivenName && givenName ? givenName : DocumentName;
  int code = 0;
  if (!ask || toGivenName) {
    code = CodeOfName(&name, BitsOf(SinglePage(*Pages)));
  } else if (!AskSaveName(&name, &code)) {
    trace.EndWith("SaveFileRout: cancelled");
    return false;
  }
  // A code of one page for several pages is a TIFF file.
  if (!SinglePage(*Pages) && code != PdfCode)
    code = TiffCode;
  AppendSaveExtension(code, &name);
  if (name.size() >= MAX_PATH) {
    ShowMessageById(MainWindowOf(GetApplication()), IDS_PAGE_NAME_TOO_LONG, Strings, false);
    trace.EndWith("SaveFileRout: name too long");
    return false;
  }
  const bool saved = WriteSaveFile(name, code, toGivenName);
  BuildTree();
  // The document takes the name of a file that was written, and only then.
  if (saved && !toGivenName)
    TakeSavedFileName(name, code);
  return saved;
}

bool TVelmoraDocument::AskSaveName(std::string* name, int* code)
{
  // The proposed name is kept between uses, as the user last saw it.
  static char proposed[QV_DIALOGS_FILE_CHARS] = "";
  TVelmoraPage* single = SinglePage(*Pages);
  const int bits = BitsOf(single);
  const TDocumentKind kind = KindOf(single, bits);
  const char* extension = kind == SeveralPages ? ".tif" : kind == BlackWhitePage ? ".pcx" : ".jpg";
  std::string base = DocumentName;
  // A page's file whose type cannot hold the page now is proposed with the kind's type.
  if (single && !NameSuitsPage(DocumentName, *single))
    base.erase(base.size() - (EndsWithAny(base, {"jpeg"}) && base[base.size() - 5] == '.' ? 5 : 4));
  std::snprintf(proposed, sizeof proposed, "%s%s", base.c_str(), base.find('.') != std::string::npos ? "" : extension);
  const std::string& filter = kind == SeveralPages ? SeveralPagesFilter
                              : kind == BlackWhitePage ? BlackWhiteFilter : ImageFilter;
  int index = StartingFilterIndex(kind, DocumentName);
  owl::TApplication* app = GetApplication();
  owl::TFrameWindow* main = MainWindowOf(app);
  HWND owner = kind == BlackWhitePage ? (main ? main->GetHandle() : nullptr) : (Client ? Client->GetHandle() : nullptr);
  if (!ShowSaveFileDialog(owner, filter.c_str(), &index, proposed))
    return false;
  *name = proposed;
  if (app)
    app->PumpWaitingMessages();
  *code = CodeOfFilterIndex(kind, index, bits);
  return true;
}

bool TVelmoraDocument::WriteSaveFile(const std::string& name, int code, bool toGivenName)
{
  if (code != TiffCode && code != PdfCode) {
    TVelmoraPage* single = SinglePage(*Pages);
    const bool changed = single->Changed;
    const bool saved = single->SaveFile(name.c_str(), code, Strings);
    // A copy to a given name (the mail attachment) is not the page's file.
    if (toGivenName)
      single->Changed = changed;
    else if (saved)
      Pages->MarkSaved();
    return saved;
  }
  std::vector<ImageCharacteristics> list = PageRecords(*Pages);
  const TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;
  const int quality = settings ? settings->JPEGCompression : 75;
  const int pages = static_cast<int>(list.size());
  owl::TFrameWindow* main = MainWindowOf(GetApplication());
  // The job dialogs answer IDOK only when the whole file was written.
  const bool saved =
    code == TiffCode
      ? TSaveTIFFFile(main, LoadTitle(Strings, IDS_SAVE_TIFF_TITLE).c_str(), name.c_str(), pages, std::move(list),
                      quality, Strings).Execute() == IDOK
      : TSavePDFFile(main, LoadTitle(Strings, IDS_SAVE_PDF_TITLE).c_str(), name.c_str(), pages, std::move(list),
                     quality, Strings).Execute() == IDOK;
  // What was saved is no longer a change; a copy to a given name is not the
  // document's file.
  if (saved && !toGivenName)
    Pages->MarkSaved();
  return saved;
}

void TVelmoraDocument::TakeSavedFileName(const std::string& name, int code)
{
  std::snprintf(DocumentName, sizeof DocumentName, "%s", name.c_str());
  SetTitle(DocumentName);
  if (TVelmoraPage* single = SinglePage(*Pages)) {
    Pages->SetPageFileName(single, DocumentName);
    single->OwnFile = true;
  } else if (code == TiffCode) {
    for (int order = 0; order < Pages->GetPageCount(); ++order)
      if (TVelmoraPage* page = Pages->GetPageByOrder(order)) {
        Pages->SetPageFileName(page, DocumentName);
        page->OwnFile = true;
      }
  }
  BuildTree();
}
