// The writer object behind QvPDF: collects pages into one document until
// it is saved.
#pragma once
#include <memory>
#include "pdfwriter/QvPdf.h"
#include "pdfwriter/TPDF.h"

class TQvPDF final : public QvPDF {
public:
  TQvPDF() = default;
  ~TQvPDF() = default;

  void Release() override;
  bool SaveToFile(const char* path) override;
  bool AddPage(HGLOBAL packedDib, int quality) override;

private:
  // null while no page has been added since the last save.
  std::unique_ptr<TPDF> Document;
};
