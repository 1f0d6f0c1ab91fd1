/*
 * Run stores LoadJPGFile's result as Status for the dialog. The destructor waits for the thread
 * before Page goes.
 */
#include "imagefile/TLoadJPGThread.h"
#include "imagefile/JpegFile.h"

TLoadJPGThread::TLoadJPGThread(const char* fileName, const TDibParts& page, owl::TModule* strings)
  : TLoadThread(fileName, strings), Page(page)
{
}

TLoadJPGThread::~TLoadJPGThread()
{
  StopAndWait();
}

int TLoadJPGThread::Run()
{
  Status = LoadJPGFile(FileName, Page, Progress, *Report);
  return 0;
}
