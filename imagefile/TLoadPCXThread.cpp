/*
 * Run stores LoadPCXFile's result as Status for the dialog. The destructor waits for the thread
 * before Page goes.
 */
#include "imagefile/TLoadPCXThread.h"
#include "imagefile/PcxFile.h"

TLoadPCXThread::TLoadPCXThread(const char* fileName, const TDibParts& page, owl::TModule* strings)
  : TLoadThread(fileName, strings), Page(page)
{
}

TLoadPCXThread::~TLoadPCXThread()
{
  StopAndWait();
}

int TLoadPCXThread::Run()
{
  Status = LoadPCXFile(FileName, Page, Progress, *Report);
  return 0;
}
