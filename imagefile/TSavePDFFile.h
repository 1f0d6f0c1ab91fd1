// The dialog of a PDF save.
#pragma once
#include "imagefile/ImageCharacteristics.h"
#include "imagefile/TJobDialog.h"
#include <string>
#include <vector>

// Adds only a constructor; running and progress come from TJobDialog.
class TSavePDFFile : public TJobDialog {
public:
  // The empty default libraryPath means the program folder's qv_pdf.dll.
  TSavePDFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
               std::vector<ImageCharacteristics> pages, int quality, owl::TModule* strings,
               const std::string& libraryPath = std::string());
};
