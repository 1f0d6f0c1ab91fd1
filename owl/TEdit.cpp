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

namespace {

// The whole number of the text, blanks around it allowed; an overflow gives
// the type's end, which still tells which end of a range is meant.
std::optional<long long> ParseWhole(const char* text)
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
  return value;
}

} // namespace

std::optional<long> TEdit::ParseClamped(const char* text, long min, long max)
{
  std::optional<long long> value = ParseWhole(text);
  if (!value)
    return std::nullopt;
  if (*value < min)
    return min;
  if (*value > max)
    return max;
  return static_cast<long>(*value);
}

std::optional<long> TEdit::ParseInRange(const char* text, long min, long max)
{
  std::optional<long long> value = ParseWhole(text);
  if (!value || *value < min || *value > max)
    return std::nullopt;
  return static_cast<long>(*value);
}

bool TEdit::CanClose()
{
  if (!RangeSet || !HWindow)
    return TStatic::CanClose();
  std::string text = GetText();
  std::optional<long> value = ParseInRange(text.c_str(), Min, Max);
  if (!value) {
    MessageBox(Refusal.c_str(), nullptr, MB_ICONEXCLAMATION | MB_OK);
    SetFocus();
    SendMessage(EM_SETSEL, 0, -1);
    return false;
  }
  // Blanks around the number go; the number stays as typed.
  std::string number = std::to_string(*value);
  if (number != text)
    SetText(number.c_str());
  return true;
}

} // namespace owl
