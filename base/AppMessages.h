// The main window's private messages: WM_USER with the code in wParam.
#pragma once
#include <windows.h>

#define WMU_IMAGES_RECEIVED     1
#define WMU_SCAN_PRINT_SETTINGS 2
#define WMU_INITIAL_ACTIONS     3
#define WMU_SCAN                4
#define WMU_SCAN_AND_PRINT      5
#define WMU_INIT_EASY_DIALOG    6

// Names both instances of the program agree on.
#define VELMORA_MUTEX_NAME        "Orvenwick.Velmora"
#define VELMORA_MAIN_WINDOW_CLASS "Orvenwick.Velmora"
