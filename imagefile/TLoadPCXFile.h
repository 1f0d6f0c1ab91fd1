// The dialog of a PCX load.
#pragma once
#include "image/PackedDib.h"
#include "imagefile/TJobDialog.h"

class TLoadPCXFile : public TJobDialog {
public:
  TLoadPCXFile(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName,
               owl::TModule* strings);
};
