/*
 * Runs a PCX save as a job: Run writes the page through SavePCXFile and keeps its result as
 * Status.
 */
#include "imagefile/TSavePCXThread.h"
#include "imagefile/PcxFile.h"
#include "resources/LanguageIds.h"

TSavePCXThread::TSavePCXThread(const TDibParts& page, int dpi, const char* fileName, owl::TModule* strings)
  : TJobThread(strings), Page(page), Dpi(dpi), FileName(fileName)
{
}

TSavePCXThread::~TSavePCXThread()
{
  // Waits for Run to end before Page and FileName go.
  StopAndWait();
}

int TSavePCXThread::Run()
{
  Status = SavePCXFile(FileName, Page, Dpi, Progress, *Report);
  return 0;
}

void TSavePCXThread::ReportFailure()
{
  Report->IdMessage(IDS_PCX_WRITE_FAILED);
}
