// Holds the Wine desktop for a whole test run. Wine closes its desktop a
// moment after the last program that uses it has gone, and the next program
// starts a new one: test programs that start together while it is being made
// can then hang as they exit. This program takes the desktop once, tells so
// by writing the file named on its command line, and stays until the Wine
// server ends.
#include <windows.h>
#include <cstdio>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int)
{
  ::GetDesktopWindow();
  if (commandLine && *commandLine) {
    if (FILE* ready = std::fopen(commandLine, "w"))
      std::fclose(ready);
  }
  ::Sleep(INFINITE);
  return 0;
}
