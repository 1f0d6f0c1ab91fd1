/*
 * Builds the JPEG load dialog in load mode around a new TLoadJPGThread that decodes fileName into
 * page.
 */
#include "imagefile/TLoadJPG.h"
#include "imagefile/TLoadJPGThread.h"

TLoadJPG::TLoadJPG(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName,
                   owl::TModule* strings)
  : TJobDialog(parent, caption, LoadMode, strings, std::make_unique<TLoadJPGThread>(fileName, page, strings))
{
}
