// The dialog of a JPEG save.
#pragma once
#include "image/PackedDib.h"
#include "imagefile/TJobDialog.h"

class TSaveJPG : public TJobDialog {
public:
  // An 8-bit page is written as gray, a 24-bit page as colour.
  TSaveJPG(owl::TWindow* parent, const char* caption, const TDibParts& page, const char* fileName, int dpi,
           int quality, owl::TModule* strings);
};
