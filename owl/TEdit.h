// An edit control: its text in the transfer record, optionally checked as a
// whole number within a range before the dialog closes with OK.
#pragma once
#include <optional>
#include <string>
#include "owl/TStatic.h"

namespace owl {

class TEdit : public TStatic {
public:
  // textLimit: the record field's size in bytes, the terminating zero included.
  TEdit(TWindow* parent, int resId, UINT textLimit = 0, TModule* module = nullptr);

  void SetupWindow() override;
  // A text that is not a whole number within [min, max] refuses the close
  // with refusal, a text in the user's language that the owner gives and that
  // names the range: a number is never changed behind the user's back.
  void SetNumericRange(long min, long max, std::string refusal);
  bool HasNumericRange() const { return RangeSet; }
  // Refuses (false, with the message) a text that is not a number within range.
  bool CanClose() override;

  // The whole number the text holds (blanks around it allowed), clamped to
  // [min, max]; none when it is not a number.
  static std::optional<long> ParseClamped(const char* text, long min, long max);
  // The whole number the text holds when it lies within [min, max]; none
  // when it is not a number or lies outside.
  static std::optional<long> ParseInRange(const char* text, long min, long max);

private:
  bool RangeSet = false;
  long Min = 0;
  long Max = 0;
  std::string Refusal;
};

} // namespace owl
