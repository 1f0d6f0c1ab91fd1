#include "imagefile/TSavePCXThread.h"
#include "imagefile/PcxFile.h"

TSavePCXThread::TSavePCXThread(const TDibParts& page, int dpi, const char* fileName, owl::TModule* strings)
  : TJobThread(strings), Page(page), Dpi(dpi), FileName(fileName)
{
}

int TSavePCXThread::Run()
{
  Status = SavePCXFile(FileName, Page, Dpi, Progress, *Report);
  return 0;
}
