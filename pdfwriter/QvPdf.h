// The one public face of qv_pdf.dll, shared by the library and the program.
// The program binds the two exports by name and calls the writer only
// through its table, so the order of the virtuals below is part of the
// interface. There is deliberately no virtual destructor: it would take two
// slots; the object ends through Release (or _ReleasePDF).
#pragma once
#include <windows.h>

class QvPDF {
public:
  // Destroys the writer and any document it still holds.
  virtual void Release() = 0;
  // Writes every page added so far as one PDF file at path and forgets them.
  // False when the file could not be written completely (nothing is left)
  // or when no page was added (nothing is written).
  virtual bool SaveToFile(const char* path) = 0;
  // Adds one page showing packedDib; the caller keeps the block. quality is
  // the JPEG quality (1 to 100) of gray and colour pages.
  virtual bool AddPage(HGLOBAL packedDib, int quality) = 0;

protected:
  QvPDF() = default;
  ~QvPDF() = default;
  QvPDF(const QvPDF&) = delete;
  QvPDF& operator=(const QvPDF&) = delete;
};

// The exports, looked up with GetProcAddress under these names.
#define QV_PDF_MAKE_EXPORT "_MakePDF"
#define QV_PDF_RELEASE_EXPORT "_ReleasePDF"

extern "C" {
// null when the writer cannot be allocated.
typedef QvPDF* (*TMakePDF)();
// A null writer is ignored.
typedef void (*TReleasePDF)(QvPDF* writer);
}
