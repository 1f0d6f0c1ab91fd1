// A PDF 1.4 document held in memory: numbered objects, one US Letter page
// per image, written out in one pass with its cross-reference table.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "pdfwriter/TDibBitmap.h"
#include "pdfwriter/TPDFObject.h"

// Size of the image placed on the page, in points.
struct TPlacement {
  int Width;
  int Height;
};

// Fits an image of width x height pixels into the 592 x 772 point box,
// keeping its aspect ratio; never less than one point either way.
TPlacement FitToBox(int width, int height);

class TPDF {
public:
  // Makes the catalog, pages, outlines and info objects, numbered 1 to 4.
  TPDF();
  TPDF(const TPDF&) = delete;
  TPDF& operator=(const TPDF&) = delete;

  void SetJpegQuality(int quality) { JpegQuality = quality; }
  // Appends an empty page; returns its object number.
  int AddPage();
  // Adds the block's image to the page; a block that is no usable image
  // leaves the page empty.
  // Both false when the page got no image (the page itself stays).
  bool AddDib(int pageNumber, HGLOBAL packedDib);
  bool AddImage(int pageNumber, const TDibBitmap& bitmap);
  // True when the whole file was written; otherwise no file is left behind.
  bool SaveToFile(const char* path);

private:
  TPDFObject* NewObject(int parentNumber, TPDFObject::TKind kind);
  void WriteXref(TPdfFile& file, uint64_t xrefOffset);

  int JpegQuality = 25;
  int NextObjectNumber = 1;
  // Object i has the number i + 1: the cross-reference table relies on it.
  std::vector<std::unique_ptr<TPDFObject>> Objects;
  TPDFObject* Pages = nullptr;
  TPDFObject* Catalog = nullptr;
  TPDFObject* Info = nullptr;
};
