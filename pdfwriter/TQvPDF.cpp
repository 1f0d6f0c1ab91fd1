#include "pdfwriter/TQvPDF.h"

// Nothing may leave the library as an exception: the caller is another
// module with a runtime of its own.

void TQvPDF::Release()
{
  delete this;
}

bool TQvPDF::SaveToFile(const char* path)
{
  bool written = false;
  try {
    // Without pages the file still is a valid PDF, one with no pages.
    if (!Document)
      Document = std::make_unique<TPDF>();
    written = path && Document->SaveToFile(path);
  } catch (...) {
    written = false;
  }
  Document.reset();
  return written;
}

bool TQvPDF::AddPage(HGLOBAL packedDib, int quality)
{
  try {
    if (!Document)
      Document = std::make_unique<TPDF>();
    const int page = Document->AddPage();
    Document->SetJpegQuality(quality);
    Document->AddDib(page, packedDib);
    return true;
  } catch (...) {
    // Out of memory: whatever of the page was made stays, as after a
    // failed encoding.
    return false;
  }
}
