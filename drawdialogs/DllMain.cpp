// Entry of qv_dialogs.dll: nothing to set up per process or thread.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
  return TRUE;
}
