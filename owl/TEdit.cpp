#include "owl/TEdit.h"
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace owl {

TEdit::TEdit(TWindow* parent, int resId, UINT textLimit, TModule* module)
  : TStatic(parent, resId, textLimit, module)
{
  EnableTransfer();
}

void TEdit::SetupWindow()
{
  TStatic::SetupWindow();
  if (GetTextLimit() > 0)
    SendMessage(EM_LIMITTEXT, GetTextLimit() - 1);
}

void TEdit::SetNumericRange(long min, long max, std::string refusal)
{
  RangeSet = true;
  Min = min;
  Max = max;
  Refusal = std::move(refusal);
}

std::optional<long> TEdit::ParseClamped(const char* text, long min, long max)
{
  if (!text)
    return std::nullopt;
  errno = 0;
  char* end = nullptr;
  long long value = std::strtoll(text, &end, 10);
  if (end == text)
    return std::nullopt;
  while (*end && std::isspace(static_cast<unsigned char>(*end)))
    ++end;
  if (*end)
    return std::nullopt;
  // An overflow still tells which end of the range is meant.
  if (value < min)
    return min;
  if (value > max)
    return max;
  return static_cast<long>(value);
}

bool TEdit::CanClose()
{
  if (!RangeSet || !HWindow)
    return TStatic::CanClose();
  std::string text = GetText();
  std::optional<long> value = ParseClamped(text.c_str(), Min, Max);
  if (!value) {
    MessageBox(Refusal.c_str(), nullptr, MB_ICONEXCLAMATION | MB_OK);
    SetFocus();
    SendMessage(EM_SETSEL, 0, -1);
    return false;
  }
  std::string clamped = std::to_string(*value);
  if (clamped != text)
    SetText(clamped.c_str());
  return true;
}

} // namespace owl
