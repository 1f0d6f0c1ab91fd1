// The dialog of a PCX save.
#pragma once
#include "image/PackedDib.h"
#include "imagefile/TJobDialog.h"

class TSavePCXFile : public TJobDialog {
public:
  TSavePCXFile(owl::TWindow* parent, const char* caption, const TDibParts& page, int dpi, const char* fileName,
               owl::TModule* strings);
};
