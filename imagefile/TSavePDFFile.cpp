/*
 * Builds the PDF save dialog: TJobDialog gets a TSavePDFThread, and the page list is moved on into
 * it rather than copied again.
 */
#include "imagefile/TSavePDFFile.h"
#include "imagefile/TSavePDFThread.h"

// An empty libraryPath makes the worker load qv_pdf.dll from the program's folder.
TSavePDFFile::TSavePDFFile(owl::TWindow* parent, const char* caption, const char* fileName, int pageCount,
                           std::vector<ImageCharacteristics> pages, int quality, owl::TModule* strings,
                           const std::string& libraryPath)
  : TJobDialog(parent, caption, SaveMode, strings,
               std::make_unique<TSavePDFThread>(fileName, pageCount, std::move(pages), quality, strings,
                                                libraryPath))
{
}
