// The base of the operations that give a page image a smaller depth in place
// (gray: 24 to 8 bits; black and white: 24 or 8 to 1 bit). Rows are converted
// in the old layout, a destination row never overtaking a source row still to
// be read; the finish rewrites the header and table and moves the rows to
// their new start. The block grows before any pixel changes (so memory that
// is not there leaves the page as it was) and shrinks at the end.
#pragma once
#include <cstddef>
#include "imagefile/TImageOperation.h"

namespace owl { class TDib; }

class TDepthReduction : public TImageOperation {
public:
  TDepthReduction(owl::TWindow* parent, const char* text, owl::TDib* page, int targetBits, owl::TModule* strings);

protected:
  int Prepare() override;
  int RowCount() const override;
  void WorkRows(int from, int to) override;
  int Finish() override;

  // Whether the page's depth can be reduced by this operation.
  virtual bool TakesDepth(int bits) const = 0;
  // Called once the source is known, before the first row.
  virtual void PrepareRows() {}
  // Source row r (at src) into destination row r (at dst, stride DstStride).
  virtual void ConvertRow(const BYTE* src, BYTE* dst, int r) = 0;
  // The new colour table, targetBits entries' worth.
  virtual void WriteTable(RGBQUAD* table) = 0;

  owl::TDib* Page;
  int TargetBits;
  int Width = 0;
  int Height = 0;
  int SrcBits = 0;
  int SrcStride = 0;
  int DstStride = 0;
  std::size_t OldBytes = 0;
  std::size_t NewBytes = 0;
};
