// The PCX load worker: decodes the file into the caller's 1-bit page.
#pragma once
#include "image/PackedDib.h"
#include "imagefile/TJobThread.h"

class TLoadPCXThread : public TLoadThread {
public:
  TLoadPCXThread(const char* fileName, const TDibParts& page, owl::TModule* strings);
  ~TLoadPCXThread() override;
protected:
  int Run() override;
private:
  TDibParts Page;
};
