// The JPEG load worker: decodes the file into the caller's page.
#pragma once
#include "image/PackedDib.h"
#include "imagefile/TJobThread.h"

class TLoadJPGThread : public TLoadThread {
public:
  TLoadJPGThread(const char* fileName, const TDibParts& page, owl::TModule* strings);
  ~TLoadJPGThread() override;
protected:
  int Run() override;
private:
  TDibParts Page;
};
