// The JPEG save worker: an 8-bit page as gray, a 24-bit page as colour.
#pragma once
#include "image/PackedDib.h"
#include "imagefile/TJobThread.h"

class TSaveJPGThread : public TJobThread {
public:
  TSaveJPGThread(const TDibParts& page, const char* fileName, int dpi, int quality, owl::TModule* strings);
  ~TSaveJPGThread() override;
protected:
  int Run() override;
  void ReportFailure() override;
private:
  TDibParts Page;
  const char* FileName;
  int Dpi;
  int Quality;
};
