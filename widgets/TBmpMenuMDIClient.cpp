#include "widgets/TBmpMenuMDIClient.h"
#include "widgets/TBmpMenuDecoratedMDIFrame.h"

// The window goes with the base, after the document windows.
TBmpMenuMDIClient::~TBmpMenuMDIClient() = default;

TBmpMenu* TBmpMenuMDIClient::GetBmpMenu() const
{
  auto* frame = dynamic_cast<TBmpMenuDecoratedMDIFrame*>(GetParent());
  return frame ? frame->GetBmpMenu() : nullptr;
}
