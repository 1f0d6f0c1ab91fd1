/*
 * Runs JPEG, PCX and TIFF loads and saves as jobs. Each format has a thread class whose Run calls
 * that format's file routine and stores its result in Status, and a dialog class that builds the
 * thread with std::make_unique and passes it to TJobDialog in LoadMode or SaveMode. Run returns 0
 * whatever happens, so callers must read Status for the outcome. TIFF jobs carry a list of page
 * records whose count PageList trims to the records present.
 */
#include "imagefile/FileJobs.h"
#include "imagefile/JpegFile.h"
#include "imagefile/PcxFile.h"
#include "imagefile/TiffFile.h"
#include "resources/LanguageIds.h"
#include <algorithm>

namespace {

// Takes ownership of the records and sets PageCount from the caller's count, kept within 0 and the
// record total: a count of 5 with 3 records gives 3, and a count of -2 gives 0.
ImagefileCharacteristics PageList(int pageCount, std::vector<ImageCharacteristics> pages)
{
  ImagefileCharacteristics list;
  list.Pages = std::move(pages);
  // Never more pages than records.
  list.PageCount = static_cast<std::uint32_t>(std::clamp<std::size_t>(pageCount < 0 ? 0 : pageCount, 0, list.Pages.size()));
  return list;
}

} // namespace

TLoadJPGThread::TLoadJPGThread(const char* fileName, const TDibParts& page, owl::TModule* strings)
  : TLoadThread(fileName, strings), Page(page)
{
}

// The file routine's result goes in Status and not in the return value.
int TLoadJPGThread::Run()
{
  Status = LoadJPGFile(FileName, Page, Progress, *Report);
  return 0;
}

TSaveJPGThread::TSaveJPGThread(const TDibParts& page, const char* fileName, int dpi, int quality,
                               owl::TModule* strings)
  : TJobThread(strings), Page(page), FileName(fileName), Dpi(dpi), Quality(quality)
{
}

int TSaveJPGThread::Run()
{
  Status = SaveJPGFile(FileName, Page, Dpi, Quality, Progress, *Report);
  return 0;
}

// The dialog takes the page before the file name, but the thread takes them in the opposite order,
// so the arguments are swapped here.
TLoadJPG::TLoadJPG(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName,
                   owl::TModule* strings)
  : TJobDialog(parent, caption, LoadMode, strings, std::make_unique<TLoadJPGThread>(fileName, page, strings))
{
}

TSaveJPG::TSaveJPG(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName,
                   int dpi, int quality, owl::TModule* strings)
  : TJobDialog(parent, caption, SaveMode, strings,
               std::make_unique<TSaveJPGThread>(page, fileName, dpi, quality, strings))
{
}

TLoadPCXThread::TLoadPCXThread(const char* fileName, const TDibParts& page, owl::TModule* strings)
  : TLoadThread(fileName, strings), Page(page)
{
}

int TLoadPCXThread::Run()
{
  Status = LoadPCXFile(FileName, Page, Progress, *Report);
  return 0;
}

// Unlike the JPEG save thread, this constructor takes dpi before the file name.
TSavePCXThread::TSavePCXThread(const TDibParts& page, int dpi, const char* fileName, owl::TModule* strings)
  : TJobThread(strings), Page(page), Dpi(dpi), FileName(fileName)
{
}

int TSavePCXThread::Run()
{
  Status = SavePCXFile(FileName, Page, Dpi, Progress, *Report);
  return 0;
}

TLoadPCXFile::TLoadPCXFile(owl::TWindow* parent, const char* caption, const TDibParts& page,
                           const char* fileName, owl::TModule* strings)
  : TJobDialog(parent, caption, LoadMode, strings, std::make_unique<TLoadPCXThread>(fileName, page, strings))
{
}

TSavePCXFile::TSavePCXFile(owl::TWindow* parent, const char* caption, const TDibParts& page, int dpi,
                           const char* fileName, owl::TModule* strings)
  : TJobDialog(parent, caption, SaveMode, strings, std::make_unique<TSavePCXThread>(page, dpi, fileName, strings))
{
}

// The PageCount inside pages is ignored; only the pageCount argument, trimmed by PageList, is
// used.
TLoadTIFFThread::TLoadTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages,
                                 owl::TModule* strings)
  : TLoadThread(fileName, strings, PageList(pageCount, std::move(pages.Pages)))
{
}

int TLoadTIFFThread::Run()
{
  // libtiff reports its own errors through its handler.
  Status = LoadTIFFFile(FileName, Pages, Progress);
  return 0;
}

TSaveTIFFThread::TSaveTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages,
                                 int quality, owl::TModule* strings)
  : TJobThread(strings), FileName(fileName), Pages(PageList(pageCount, std::move(pages.Pages))), Quality(quality)
{
}

int TSaveTIFFThread::Run()
{
  // A negative Status is taken as failure.
  Status = SaveTIFFFile(FileName, Pages, Quality, Progress);
  // libtiff's own handler writes to the console, which a windowed program
  // has not: say that the file was not written.
  if (Status < 0)
    Report->FileMessage(IDS_CANNOT_CREATE_FILE, FileName);
  return 0;
}

// The count of 0 in the list built here is only a placeholder, because the thread rebuilds the
// list from pageCount.
TLoadTIFFFile::TLoadTIFFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                             std::vector<ImageCharacteristics> pages, owl::TModule* strings)
  : TJobDialog(parent, caption, LoadMode, strings,
               std::make_unique<TLoadTIFFThread>(fileName, pageCount,
                                                 ImagefileCharacteristics{0, std::move(pages)}, strings))
{
}

TSaveTIFFFile::TSaveTIFFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                             std::vector<ImageCharacteristics> pages, int quality, owl::TModule* strings)
  : TJobDialog(parent, caption, SaveMode, strings,
               std::make_unique<TSaveTIFFThread>(fileName, pageCount,
                                                 ImagefileCharacteristics{0, std::move(pages)}, quality, strings))
{
}
