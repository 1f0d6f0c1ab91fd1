#include "app/CommandLine.h"
#include <cstdlib>
#include <cstring>

TCommandLine ReadCommandLine(int argc, char** argv)
{
  TCommandLine line;
  static const struct { const char* Text; TCommandLine::TAction Action; } actions[] = {
    {"/scan", TCommandLine::Scan}, {"/copy", TCommandLine::Copy},
    {"/fax", TCommandLine::Fax}, {"/email", TCommandLine::Email},
  };
  for (int i = 1; i < argc && argv; ++i) {
    const char* arg = argv[i];
    if (!arg)
      continue;
    if (std::strcmp(arg, "/exit") == 0) {
      line.ExitAfterCopy = true;
      continue;
    }
    if (std::strncmp(arg, "/copies:", 8) == 0) {
      const long n = std::atol(arg + 8);
      if (n > 0 && n < 99)
        line.JobCopies = static_cast<int>(n);
      continue;
    }
    if (line.Action != TCommandLine::None)
      continue;
    bool isAction = false;
    for (const auto& a : actions)
      if (std::strcmp(arg, a.Text) == 0) {
        line.Action = a.Action;
        isAction = true;
      }
    if (!isAction)
      line.Files.push_back(arg);
  }
  return line;
}
