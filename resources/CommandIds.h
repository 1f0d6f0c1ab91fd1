// Command identifiers: shared with the menus of the language libraries and
// with the menu bitmaps of the program (a bitmap's id is its command's id).
// Each subsystem keeps its commands in its own block.
#pragma once

// Frame commands, handled by the application object.
#define CM_ABOUT                100
#define CM_ACQUIRE_MENU         102
#define CM_ACQUIRE              104
#define CM_LANGUAGE_NL          113
#define CM_LANGUAGE_EN          124
#define CM_LANGUAGE_FR          129
#define CM_LANGUAGE_DE          130
#define CM_HELP                 133
#define CM_LANGUAGE_IT          137
#define CM_FILE_OPEN            138
#define CM_SETUP_PRINTER        146
#define CM_PRINT_SETTINGS       149
#define CM_OPTIONS              150
#define CM_SCANNER_SETTINGS     156
#define CM_SELECT_SCANNER       159
#define CM_TOGGLE_COPY_BAR      161
#define CM_TOGGLE_DRAWING_BAR   162
#define CM_TOGGLE_MAIN_BAR      164
#define CM_TOGGLE_VIEW_BAR      165
#define CM_TOGGLE_SIMPLE_BAR    166
#define CM_TOGGLE_QUICK_BAR     167
#define CM_TROUBLESHOOTING      168
#define CM_QUICK_SCANNER        311
#define CM_QUICK_PRINT          312
#define CM_QUICK_PRINT2         313
#define CM_QUICK_RESOLUTION     314
#define CM_QUICK_RESOLUTION2    315
#define CM_QUICK_COLOR          316
#define CM_QUICK_COLOR2         317
#define CM_SCAN_AND_PRINT       322
#define CM_EXIT                 24310

// Document and page commands.
// (documents: add below this line)


// Printing commands.
// (printing: add below this line)
#define CM_FAX_MENU             126
#define CM_FAX_BUTTON           141
#define CM_PRINT_BUTTON         143
#define CM_PRINT_MENU           147


// Scanning commands.
// (scanning: add below this line)

