/*
 * Builds the JPEG save dialog in save mode around a TSaveJPGThread that carries the page, file
 * name, dpi and quality.
 */
#include "imagefile/TSaveJPG.h"
#include "imagefile/TSaveJPGThread.h"

TSaveJPG::TSaveJPG(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName,
                   int dpi, int quality, owl::TModule* strings)
  : TJobDialog(parent, caption, SaveMode, strings,
               std::make_unique<TSaveJPGThread>(page, fileName, dpi, quality, strings))
{
}
