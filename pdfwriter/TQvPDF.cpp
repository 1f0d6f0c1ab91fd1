#include "pdfwriter/TQvPDF.h"

// Nothing may leave the library as an exception: the caller is another
// module with a runtime of its own.

void TQvPDF::Release()
{
  delete this;
}

bool TQvPDF::SaveToFile(const char* path)
{
  // Without pages there is nothing to write: readers refuse a PDF of no pages.
  bool written = false;
  try {
    written = Document && path && Document->SaveToFile(path);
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
    return Document->AddDib(page, packedDib);
  } catch (...) {
    // Out of memory: whatever of the page was made stays, as after a
    // failed encoding.
    return false;
  }
}
