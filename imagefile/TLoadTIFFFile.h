// The dialog of a TIFF load.
#pragma once
#include "imagefile/TJobDialog.h"
#include "imagefile/ImageCharacteristics.h"
#include <string>
#include <vector>

class TLoadTIFFFile : public TJobDialog {
public:
  TLoadTIFFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                std::vector<ImageCharacteristics> pages, owl::TModule* strings);
  // Why the load failed in libtiff's words, once Execute has returned.
  const std::string& FailureReason();
};
