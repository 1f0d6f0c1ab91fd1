// Entry of qv_dialogs.dll and its export _MakeDialogs (named in
// qv_dialogs.def, with the three form instances).
#include <windows.h>
#include <new>
#include "drawdialogs/TQvDialogs.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
  return TRUE;
}

extern "C" QvDialogs* MakeDialogs()
{
  return new (std::nothrow) TQvDialogs;
}
