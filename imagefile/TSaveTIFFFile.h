// The dialog of a TIFF save.
#pragma once
#include "imagefile/TJobDialog.h"
#include "imagefile/ImageCharacteristics.h"
#include <vector>

// Only a constructor; the job itself is a TSaveTIFFThread run by TJobDialog.
class TSaveTIFFFile : public TJobDialog {
public:
  // quality goes to the JPEG-compressed 8- and 24-bit pages.
  TSaveTIFFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                std::vector<ImageCharacteristics> pages, int quality, owl::TModule* strings);
};
