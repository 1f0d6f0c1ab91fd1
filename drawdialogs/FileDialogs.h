// The system's open and save dialogs with the library's hook: the typed name
// follows the chosen file type, and the dialog opens centred on its owner.
#pragma once
#include <windows.h>

// save: the save dialog, else the open dialog. See QvDialogs::OpenFileDialog.
bool RunFileDialog(bool save, HWND owner, const char* filter, int* filterIndex, char* fileName);

// The hook procedure of both dialogs.
UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
