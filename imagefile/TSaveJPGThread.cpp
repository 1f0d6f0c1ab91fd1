/*
 * Run stores SaveJPGFile's result as Status. A worker that throws reports that the file could not
 * be created.
 */
#include "imagefile/TSaveJPGThread.h"
#include "imagefile/JpegFile.h"
#include "resources/LanguageIds.h"

// FileName keeps the caller's pointer without copying it.
TSaveJPGThread::TSaveJPGThread(const TDibParts& page, const char* fileName, int dpi, int quality,
                               owl::TModule* strings)
  : TJobThread(strings), Page(page), FileName(fileName), Dpi(dpi), Quality(quality)
{
}

TSaveJPGThread::~TSaveJPGThread()
{
  StopAndWait();
}

int TSaveJPGThread::Run()
{
  Status = SaveJPGFile(FileName, Page, Dpi, Quality, Progress, *Report);
  return 0;
}

void TSaveJPGThread::ReportFailure()
{
  Report->FileMessage(IDS_CANNOT_CREATE_FILE, FileName);
}
