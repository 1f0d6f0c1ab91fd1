// The main window's private messages: WM_USER with the code in wParam.
#pragma once
#include <windows.h>

#define WMU_IMAGES_RECEIVED     1
#define WMU_SCAN_PRINT_SETTINGS 2
#define WMU_INITIAL_ACTIONS     3
#define WMU_SCAN                4
#define WMU_SCAN_AND_PRINT      5
#define WMU_INIT_EASY_DIALOG    6

// Whether a request's lParam can be a global atom at all: string atoms lie
// in 0xC000 .. 0xFFFF, so small codes (fax 1, mail 2) are never read as one.
inline bool IsAtomRange(long long value) { return value >= 0xC000 && value <= 0xFFFF; }

// Names both instances of the program agree on.
#define VELMORA_MUTEX_NAME        "Orvenwick.Velmora"
#define VELMORA_MAIN_WINDOW_CLASS "Orvenwick.Velmora"
