// The page's undo queue: the bytes under a drawing's bounding rectangle,
// saved before the drawing, put back newest first.
#include <algorithm>
#include <cstring>
#include "document/TUndoAction.h"
#include "document/TVelmoraPage.h"
#include "image/PackedDib.h"
#include "image/TEnhDib.h"

namespace {

// Row r counted from the top of a bottom-up image.
BYTE* RowFromTop(const owl::TDib& dib, int r, int stride)
{
  return dib.GetBits() + static_cast<std::size_t>(dib.Height() - 1 - r) * static_cast<std::size_t>(stride);
}

} // namespace

void TVelmoraPage::AddToUndoQueue(owl::TRect r)
{
  if (!Dib || !Dib->IsOK())
    return;
  int left = std::min(r.left, r.right), right = std::max(r.left, r.right);
  int top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
  if (right == left || bottom == top)
    return;
  const int width = Dib->Width(), height = Dib->Height(), bits = Dib->BitsPixel();
  const int stride = DibRowBytes(width, bits);
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height - 1);
  // A rectangle that lies beside the image saves nothing.
  if (right <= left || bottom < top)
    return;
  switch (bits) {
  case 1:
    left /= 8;
    right = std::min(right / 8 + 1, stride);
    break;
  case 8: break;
  case 24:
    left *= 3;
    right *= 3;
    break;
  default: return;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(right - left);
  const std::size_t rows = static_cast<std::size_t>(bottom - top + 1);
  const std::size_t size = (rowBytes + 1) * rows;
  // The oldest steps go first when memory runs short.
  while (!UndoQueue.empty() && AvailableImageMemory() < size) {
    delete UndoQueue.front();
    UndoQueue.pop_front();
  }
  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE, size));
  owl::TGlobalLock<BYTE> saved(block.Get());
  if (!saved) {
    ClearUndoQueue();
    return;
  }
  BYTE* out = saved.Get();
  for (int row = top; row <= bottom; ++row, out += rowBytes)
    std::memcpy(out, RowFromTop(*Dib, row, stride) + left, rowBytes);
  UndoQueue.push_back(new TUndoAction(left, top, right, bottom, block.Release()));
}

bool TVelmoraPage::Undo()
{
  if (UndoQueue.empty())
    return false;
  TUndoAction* step = UndoQueue.back();
  UndoQueue.pop_back();
  if (Dib && Dib->IsOK()) {
    const int stride = DibRowBytes(Dib->Width(), Dib->BitsPixel());
    const std::size_t rowBytes = static_cast<std::size_t>(step->RightByte - step->LeftByte);
    owl::TGlobalLock<BYTE> saved(step->Data.Get());
    const BYTE* in = saved.Get();
    for (int row = step->TopRow; in && row <= step->BottomRow; ++row, in += rowBytes)
      std::memcpy(RowFromTop(*Dib, row, stride) + step->LeftByte, in, rowBytes);
  }
  delete step;
  // Unlike a plain undo queue's, ours marks the page: after a save the file
  // still holds what was taken back.
  Changed = true;
  return true;
}

void TVelmoraPage::CmUndo()
{
  if (!Undo())
    return;
  MakeBitmap();
  InvalidateWindow();
}

void TVelmoraPage::ClearUndoQueue()
{
  for (TUndoAction* step : UndoQueue)
    delete step;
  UndoQueue.clear();
}
