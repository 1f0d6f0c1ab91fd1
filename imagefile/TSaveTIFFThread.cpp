/*
 * Runs a TIFF save as a job: Run writes every page through SaveTIFFFile into a replacing file and,
 * on failure, reports libtiff's reason itself.
 */
#include "imagefile/TSaveTIFFThread.h"
#include "imagefile/TiffFile.h"
#include "resources/LanguageIds.h"

// LimitedPageList trims the records to pageCount; pages.PageCount is ignored.
TSaveTIFFThread::TSaveTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages,
                                 int quality, owl::TModule* strings)
  : TJobThread(strings), FileName(fileName), Pages(LimitedPageList(pageCount, std::move(pages.Pages))),
    Quality(quality)
{
}

TSaveTIFFThread::~TSaveTIFFThread()
{
  // Waits for Run before Pages and FileName go.
  StopAndWait();
}

int TSaveTIFFThread::Run()
{
  std::string reason;
  Status = SaveTIFFFile(FileName, Pages, Quality, Progress, &reason);
  // The file was not written; libtiff's reason, when it gave one, says why.
  if (Status < 0)
    Report->FileFailure(IDS_CANNOT_CREATE_FILE, FileName, reason.c_str());
  return 0;
}

void TSaveTIFFThread::ReportFailure()
{
  Report->FileMessage(IDS_CANNOT_CREATE_FILE, FileName);
}
