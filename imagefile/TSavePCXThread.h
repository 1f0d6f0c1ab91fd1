// The PCX save worker: writes a 1-bit page.
#pragma once
#include "image/PackedDib.h"
#include "imagefile/TJobThread.h"

class TSavePCXThread : public TJobThread {
public:
  TSavePCXThread(const TDibParts& page, int dpi, const char* fileName, owl::TModule* strings);
  ~TSavePCXThread() override;
protected:
  int Run() override;
  void ReportFailure() override;
private:
  TDibParts Page;
  int Dpi;
  const char* FileName;
};
