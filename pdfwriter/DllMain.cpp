// Entry of qv_pdf.dll: nothing to set up per process or thread.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
  return TRUE;
}
