#include "imagefile/TSaveTIFFThread.h"
#include "imagefile/TiffFile.h"
#include "resources/LanguageIds.h"

TSaveTIFFThread::TSaveTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages,
                                 int quality, owl::TModule* strings)
  : TJobThread(strings), FileName(fileName), Pages(LimitedPageList(pageCount, std::move(pages.Pages))),
    Quality(quality)
{
}

int TSaveTIFFThread::Run()
{
  Status = SaveTIFFFile(FileName, Pages, Quality, Progress);
  // libtiff's own handler writes to the console, which a windowed program
  // has not: say that the file was not written.
  if (Status < 0)
    Report->FileMessage(IDS_CANNOT_CREATE_FILE, FileName);
  return 0;
}

void TSaveTIFFThread::ReportFailure()
{
  Report->FileMessage(IDS_CANNOT_CREATE_FILE, FileName);
}
