// The program's command line as the start-up actions read it: "/exit" and
// "/copies:n" count anywhere; of "/scan", "/copy", "/fax" and "/email" only
// the first acts; other arguments before it are files to open, after it
// they are ignored. Arguments are compared exactly, case included.
#pragma once
#include <string>
#include <vector>

struct TCommandLine {
  enum TAction { None, Scan, Copy, Fax, Email };
  bool ExitAfterCopy = false;
  int JobCopies = 0;              // 0: not given, else 1 .. 98
  TAction Action = None;
  std::vector<std::string> Files; // before the action, in order
};

// argv[1] onwards.
TCommandLine ReadCommandLine(int argc, char** argv);
