/*
 * Builds the TIFF load dialog around a TLoadTIFFThread that gets the page count and the page
 * records.
 */
#include "imagefile/TLoadTIFFFile.h"
#include "imagefile/TLoadTIFFThread.h"

TLoadTIFFFile::TLoadTIFFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                             std::vector<ImageCharacteristics> pages, owl::TModule* strings)
  : TJobDialog(parent, caption, LoadMode, strings,
               std::make_unique<TLoadTIFFThread>(fileName, pageCount,
                                                 ImagefileCharacteristics{0, std::move(pages)}, strings))
{
}

const std::string& TLoadTIFFFile::FailureReason()
{
  // The cast holds because the constructor always creates a TLoadTIFFThread.
  return static_cast<TLoadTIFFThread&>(Worker()).FailureReason();
}
