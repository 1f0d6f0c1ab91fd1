/*
 * Writes an indented trace. Begin logs a line at the current depth and raises it; Write logs one
 * level deeper than the depth; End lowers the depth and logs at the new one. The depth is read
 * from and written to the settings store on every call, and each line opens the log file, appends
 * and closes it again. The overloads with a label join their parts and pass them to the plain
 * Write or End.
 */
#include "base/TTrace.h"
#include <cstdio>
#include <cstring>
#include "base/SettingsStore.h"

namespace {
constexpr int LineChars = 252;
constexpr int JoinChars = 512;
constexpr int ValueChars = 128;
const char* const Section = "FilePage";
}

TTrace::TTrace(const char* scopeName)
  : enabled(true), force(false)
{
  std::snprintf(logPath, sizeof logPath, "%s", "c:\\velmora_trace.log");
  std::snprintf(scope, sizeof scope, "%s", scopeName ? scopeName : "");
}

bool TTrace::Gate() const
{
  if (force)
    return true;
  // force skips both the owner's switch and the setting; otherwise DoTrace is read afresh on each
  // call.
  return enabled && ReadSettingInt(Section, "DoTrace", 0) != 0;
}

void TTrace::Append(int tabs, const char* body, bool outermost) const
{
  char line[LineChars];
  int n = 0;
  // The tab count is capped so that the terminator always fits.
  for (int i = 0; i < tabs && n < LineChars - 1; ++i)
    line[n++] = '\t';
  line[n] = '\0';
  // The line break belongs to the line: a long text is cut before it.
  std::snprintf(line + n, LineChars - n, "%s", body);
  size_t len = std::strlen(line);
  // Room is kept for the newline and the zero: a 300-character body is cut to 250 characters plus
  // the line break.
  if (len > LineChars - 2)
    len = LineChars - 2;
  line[len] = '\n';
  line[len + 1] = '\0';

  std::FILE* f = std::fopen(logPath, "a");
  if (!f)
    return; // the line is lost; tracing never stops the program
  std::fputs(line, f);
  if (outermost)
    std::fputs("\n", f);
  std::fclose(f);
}

void TTrace::Begin(const char* method)
{
  if (!Gate())
    return;
  // The depth is raised only after the line is written, so the begin line sits at the caller's
  // level.
  int d = ReadSettingInt(Section, "TraceDepth", 0);
  char body[LineChars];
  std::snprintf(body, sizeof body, "begin %s::%s", scope, method ? method : "");
  Append(d, body, false);
  WriteSettingInt(Section, "TraceDepth", d + 1);
}

void TTrace::Write(const char* text)
{
  if (!Gate())
    return;
  int d = ReadSettingInt(Section, "TraceDepth", 0);
  // d == 0 marks a write outside any Begin as outermost, so a blank line follows it.
  Append(d + 1, text ? text : "", d == 0);
}

void TTrace::Write(const char* label, const char* text)
{
  if (!Gate())
    return;
  char joined[JoinChars];
  std::snprintf(joined, sizeof joined, "%s%s", label ? label : "", text ? text : "");
  Write(joined);
}

void TTrace::End(const char* text)
{
  if (!Gate())
    return;
  int d = ReadSettingInt(Section, "TraceDepth", 0);
  // Example: after one Begin the depth is 1; End stores 0, writes with no tabs and adds the blank
  // line because d - 1 == 0. An unmatched End never stores a negative depth.
  WriteSettingInt(Section, "TraceDepth", d - 1 < 0 ? 0 : d - 1);
  char body[LineChars];
  std::snprintf(body, sizeof body, "end %s::%s", scope, text ? text : "");
  Append(d - 1 > 0 ? d - 1 : 0, body, d - 1 == 0);
}

void TTrace::End(const char* label, const char* text)
{
  if (!Gate())
    return;
  char joined[JoinChars];
  std::snprintf(joined, sizeof joined, "%s%s", label ? label : "", text ? text : "");
  End(joined);
}

void TTrace::End(const char* label, int value)
{
  if (!Gate())
    return;
  char joined[ValueChars];
  std::snprintf(joined, sizeof joined, "%s%d", label ? label : "", value);
  End(joined);
}

void TTrace::End(const char* label, bool value)
{
  if (!Gate())
    return;
  char joined[ValueChars];
  std::snprintf(joined, sizeof joined, "%s%s", label ? label : "", value ? "true" : "false");
  End(joined);
}
