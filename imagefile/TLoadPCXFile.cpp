/*
 * Builds the PCX load dialog in load mode around a new TLoadPCXThread that decodes fileName into
 * page.
 */
#include "imagefile/TLoadPCXFile.h"
#include "imagefile/TLoadPCXThread.h"

TLoadPCXFile::TLoadPCXFile(owl::TWindow* parent, const char* caption, const TDibParts& page,
                           const char* fileName, owl::TModule* strings)
  : TJobDialog(parent, caption, LoadMode, strings, std::make_unique<TLoadPCXThread>(fileName, page, strings))
{
}
