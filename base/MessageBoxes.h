// The program's standard message box: text and caption (string 1008) from
// the language library, an error icon, or a Yes/No question.
#pragma once
#include <windows.h>

namespace owl { class TModule; class TWindow; }

// On the main thread, through the application's message box, owned by owner.
int ShowMessageById(owl::TWindow* owner, int textId, owl::TModule* strings, bool yesNo);
// From any thread; owner may be null (on the main window's thread the box
// is then the main window's, elsewhere it has none).
int ShowMessageByIdEx(HWND owner, int textId, owl::TModule* strings, bool yesNo);
// The system's text for an error code (GetLastError), captioned
// "GetLastError", information icon; owned by the main window on its thread
// (no owner elsewhere).
void ShowSystemError(DWORD error);
// The same for the calling thread's last error.
void ShowLastErrorMessage();
