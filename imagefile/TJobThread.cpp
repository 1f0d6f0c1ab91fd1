/*
 * Shared worker behaviour: Terminate also raises Progress.StopRequested, a throw from Run sets
 * Status to -1 and then calls ReportFailure, and the end of Run posts WorkerEnded to the window
 * set with WakeOnEnd. If no window was set, nothing is posted.
 */
#include "imagefile/TJobThread.h"
#include "base/MessageBoxes.h"
#include "resources/LanguageIds.h"
#include <cstdio>

TJobThread::TJobThread(owl::TModule* strings)
  : Strings(strings), Boxes(strings, &ShowMessageByIdEx), Report(&Boxes)
{
}

TJobThread::~TJobThread()
{
  // Run uses this class's members; the derived workers have waited already.
  StopAndWait();
}

void TJobThread::Terminate()
{
  owl::TThread::Terminate();
  Progress.StopRequested = true;
}

void TJobThread::Threw()
{
  Status = -1;
  ReportFailure();
}

void TJobThread::Ended()
{
  if (WakeWindow)
    ::PostMessageA(WakeWindow, WakeMessage, WorkerEnded, 0);
}

TLoadThread::TLoadThread(const char* fileName, owl::TModule* strings, ImagefileCharacteristics pages)
  : TJobThread(strings), Pages(std::move(pages))
{
  // The copy is cut to fit and always terminated; a null name becomes empty.
  std::snprintf(FileName, sizeof FileName, "%s", fileName ? fileName : "");
}

TLoadThread::~TLoadThread()
{
  StopAndWait();
}

void TLoadThread::ReportFailure()
{
  Report->IdMessage(IDS_FILE_READ_FAILED);
}
