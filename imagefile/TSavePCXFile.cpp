/*
 * Builds the PCX save dialog, handing TJobDialog a new TSavePCXThread that writes the given page
 * in save mode.
 */
#include "imagefile/TSavePCXFile.h"
#include "imagefile/TSavePCXThread.h"

TSavePCXFile::TSavePCXFile(owl::TWindow* parent, const char* caption, const TDibParts& page, int dpi,
                           const char* fileName, owl::TModule* strings)
  : TJobDialog(parent, caption, SaveMode, strings, std::make_unique<TSavePCXThread>(page, dpi, fileName, strings))
{
}
