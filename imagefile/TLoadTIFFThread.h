// The TIFF load worker: one record per page, each with its block and locked header.
#pragma once
#include "imagefile/TJobThread.h"
#include <string>

class TLoadTIFFThread : public TLoadThread {
public:
  TLoadTIFFThread(const char* fileName, int pageCount, ImagefileCharacteristics pages, owl::TModule* strings);
  ~TLoadTIFFThread() override;
  // libtiff's text for a failed load (empty when it said nothing); read it
  // once the thread has finished.
  const std::string& FailureReason() const { return Reason; }
protected:
  int Run() override;
  void ReportFailure() override;
private:
  std::string Reason;
};
