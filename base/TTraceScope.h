// Opens a trace level for one call and closes it on every way out, with the
// closing text the call last chose (the method's name unless it says more).
#pragma once
#include "base/TTrace.h"
#include <string>

class TTraceScope {
public:
  TTraceScope(TTrace* trace, const char* method) : Trace(trace), Text(method ? method : "")
  {
    if (Trace) Trace->Begin(method);
  }
  ~TTraceScope()
  {
    if (!Trace) return;
    switch (Kind) {
    case EndText: Trace->End(Text.c_str()); break;
    case EndLabelText: Trace->End(Text.c_str(), Value.c_str()); break;
    case EndLabelInt: Trace->End(Text.c_str(), Number); break;
    case EndLabelBool: Trace->End(Text.c_str(), Number != 0); break;
    }
  }
  TTraceScope(const TTraceScope&) = delete;
  TTraceScope& operator=(const TTraceScope&) = delete;

  void EndWith(const char* text) { Kind = EndText; Text = text; }
  void EndWith(const char* label, const char* text) { Kind = EndLabelText; Text = label; Value = text; }
  void EndWith(const char* label, int value) { Kind = EndLabelInt; Text = label; Number = value; }
  void EndWith(const char* label, bool value) { Kind = EndLabelBool; Text = label; Number = value; }

private:
  enum TKind { EndText, EndLabelText, EndLabelInt, EndLabelBool };
  TTrace* Trace;
  TKind Kind = EndText;
  std::string Text;
  std::string Value;
  int Number = 0;
};
