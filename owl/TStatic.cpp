/*
 * A static control that copies its text to and from a transfer buffer of TextLimit bytes and reads
 * back its current text.
 */
#include "owl/TStatic.h"

namespace owl {

TStatic::TStatic(TWindow* parent, int resId, UINT textLimit, TModule* module)
  : TControl(parent, resId, module), TextLimit(textLimit)
{
}

UINT TStatic::Transfer(void* buffer, TTransferDirection direction)
{
  return TransferText(HWindow, static_cast<char*>(buffer), TextLimit, direction);
}

std::string TStatic::GetText() const
{
  int length = ::GetWindowTextLengthA(HWindow);
  // Leaves room for the terminating zero, which is trimmed off after the read.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  ::GetWindowTextA(HWindow, &text[0], length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

} // namespace owl
