// The dialog of a JPEG load.
#pragma once
#include "image/PackedDib.h"
#include "imagefile/TJobDialog.h"

class TLoadJPG : public TJobDialog {
public:
  TLoadJPG(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName,
           owl::TModule* strings);
};
