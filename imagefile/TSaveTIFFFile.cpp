/*
 * Builds the TIFF save dialog; the zero page count given with the pages is never read, because the
 * worker trims the list to pageCount.
 */
#include "imagefile/TSaveTIFFFile.h"
#include "imagefile/TSaveTIFFThread.h"

TSaveTIFFFile::TSaveTIFFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                             std::vector<ImageCharacteristics> pages, int quality, owl::TModule* strings)
  : TJobDialog(parent, caption, SaveMode, strings,
               std::make_unique<TSaveTIFFThread>(fileName, pageCount,
                                                 ImagefileCharacteristics{0, std::move(pages)}, quality, strings))
{
}
