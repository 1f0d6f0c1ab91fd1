// Turns a page image by a quarter (90 clockwise, 180, 270) into a new
// movable block of the same depth and colour table; the page is left as it
// is. After Execute answered IDOK the caller takes the block with
// TakeResult; a block nobody took is freed with the dialog.
#pragma once
#include <memory>
#include "imagefile/ImageOperations.h"
#include "imagefile/TImageOperation.h"
#include "owl/Handles.h"

namespace owl { class TDib; }

class TRotateImage : public TImageOperation {
public:
  TRotateImage(owl::TWindow* parent, const char* text, owl::TDib* page, float degrees, owl::TModule* strings);
  ~TRotateImage() override;

  // The rotated image; the caller owns it from now on.
  HGLOBAL TakeResult();

protected:
  int Prepare() override;
  int RowCount() const override;
  void WorkRows(int from, int to) override;
  int Finish() override;

private:
  owl::TDib* Page;
  int Degrees;
  TQuarterTurn Turn;
  int ResultHeight = 0;
  owl::TGlobalHandle Result;
  std::unique_ptr<owl::TGlobalLock<BYTE>> ResultLock; // while the rows are made
};
