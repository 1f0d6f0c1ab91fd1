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
  // A number that is not a whole number refuses the close with refusal, a
  // text in the user's language that the owner gives; one outside
  // [min, max] is set to the nearer end.
  void SetNumericRange(long min, long max, std::string refusal);
  bool HasNumericRange() const { return RangeSet; }
  // Refuses (false, with a message) a text that is not a number; clamps one out of range.
  bool CanClose() override;

  // The whole number the text holds (blanks around it allowed), clamped to
  // [min, max]; none when it is not a number.
  static std::optional<long> ParseClamped(const char* text, long min, long max);

private:
  bool RangeSet = false;
  long Min = 0;
  long Max = 0;
  std::string Refusal;
};

} // namespace owl
