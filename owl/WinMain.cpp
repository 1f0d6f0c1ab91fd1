// The start-up code: the program's own entry is OwlMain (argc, argv), whose
// result is the process exit code.
#include <windows.h>
#include <cstdlib>
#include <stdlib.h>
#include "owl/Exceptions.h"

int OwlMain(int argc, char* argv[]);

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
  try {
    return OwlMain(__argc, __argv);
  } catch (const owl::TXBase& e) {
    ::MessageBoxA(nullptr, e.what(), "Error", MB_ICONHAND | MB_OK | MB_TASKMODAL);
  } catch (const std::exception& e) {
    ::MessageBoxA(nullptr, e.what(), "Error", MB_ICONHAND | MB_OK | MB_TASKMODAL);
  }
  return -1;
}
