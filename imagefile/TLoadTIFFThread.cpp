#include "imagefile/TLoadTIFFThread.h"
#include "imagefile/TiffFile.h"

TLoadTIFFThread::TLoadTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages,
                                 owl::TModule* strings)
  : TLoadThread(fileName, strings, LimitedPageList(pageCount, std::move(pages.Pages)))
{
}

TLoadTIFFThread::~TLoadTIFFThread()
{
  StopAndWait();
}

int TLoadTIFFThread::Run()
{
  Status = LoadTIFFFile(FileName, Pages, Progress, &Reason);
  return 0;
}

void TLoadTIFFThread::ReportFailure()
{
  // The opener shows every failed TIFF load with the reason it was given.
}
