// The TIFF save worker: every record's block as one directory, in order.
#pragma once
#include "imagefile/TJobThread.h"

class TSaveTIFFThread : public TJobThread {
public:
  TSaveTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages, int quality,
                  owl::TModule* strings);
  ~TSaveTIFFThread() override;
protected:
  int Run() override;
  void ReportFailure() override;
private:
  const char* FileName;
  ImagefileCharacteristics Pages;
  int Quality;
};
