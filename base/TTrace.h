// Nested trace of method calls in c:\velmora_trace.log, written only while
// "FilePage"/"DoTrace" is set. The depth lives in "FilePage"/"TraceDepth",
// so every writer in the process (and its worker threads) shares it.
#pragma once

class TTrace {
public:
  explicit TTrace(const char* scope);

  void Begin(const char* method);
  void Write(const char* text);
  void Write(const char* label, const char* text);
  void End(const char* text);
  void End(const char* label, const char* text);
  void End(const char* label, int value);
  void End(const char* label, bool value);

  // An owner may switch its own writer off; force writes regardless.
  bool enabled;
  char logPath[260];
  char scope[260];
  bool force;

private:
  bool Gate() const;
  // Appends one line (and the empty line after an outermost one).
  void Append(int tabs, const char* body, bool outermost) const;
};
