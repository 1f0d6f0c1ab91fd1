// Command identifiers: shared with the menus of the language libraries and
// with the menu bitmaps of the program (a bitmap's id is its command's id).
// Each subsystem keeps its commands in its own block.
#pragma once

// Frame commands, handled by the application object.
#define CM_ABOUT                100
// Blocks group commands by subsystem, not by number: CM_BW_IMAGE 101 in the document block falls
// between CM_ABOUT 100 and CM_ACQUIRE_MENU 102, so a new id must be checked against every block of
// the file.
#define CM_ACQUIRE_MENU         102
#define CM_ACQUIRE              104
// The five language commands are not a range (113, 124, 129, 130, 137), so each has to be matched
// by its own id.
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
// These are seven consecutive ids, 311 to 317, as many as the quick-settings glyphs from
// IDB_QUICK_FIRST and the tooltips from 1000 to 1006.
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
#define CM_BW_IMAGE             101
#define CM_NEW_PAGE_FROM_CLIPBOARD 103
#define CM_CHANGE_COLOR         105
#define CM_CHANGE_PEN_SIZE      106
#define CM_COPY_SELECTION       107
#define CM_CROP_SELECTION       108
#define CM_ROTATE_180           109
#define CM_ROTATE_270           110
#define CM_ROTATE_90            111
#define CM_DELETE_PAGE          112
#define CM_NEXT_PAGE            119
#define CM_PREVIOUS_PAGE        120
#define CM_FORCE_PAGE           128
#define CM_GRAY_IMAGE           131
#define CM_MIRROR_IMAGE         134
#define CM_PICTURE_INFORMATION  135
#define CM_INVERT_IMAGE         136
#define CM_LOAD_NEW_PAGE        139
#define CM_PAGE_LIST            142
#define CM_PASTE                145
#define CM_RENUMBER_PAGES       151
#define CM_SAVE_FILE            154
#define CM_SAVE_FILE_AS         155
#define CM_SCAN_NEW_PAGE        157
#define CM_SELECT_ALL           158
#define CM_FLIP_IMAGE           169
// Zoom ids run in name order, not factor order: CM_ZOOM_2 is 176, right after CM_ZOOM_16, so no
// factor can be computed from an id's offset.
#define CM_ZOOM_1               171
#define CM_ZOOM_10              172
#define CM_ZOOM_12              173
#define CM_ZOOM_14              174
#define CM_ZOOM_16              175
#define CM_ZOOM_2               176
#define CM_ZOOM_3               177
#define CM_ZOOM_4               178
#define CM_ZOOM_5               179
#define CM_ZOOM_6               180
#define CM_ZOOM_8               181
#define CM_ZOOM_FIT             183
#define CM_ZOOM_OUT             184
#define CM_ZOOM_IN              185
// The tool and drawing commands 330 to 341 are consecutive, while their glyphs in BitmapIds.h,
// such as IDB_TOOL_ZOOM 1100, are numbered apart from them.
#define CM_TOOL_ZOOM            330
#define CM_TOOL_SELECTION       331
#define CM_VIEW_PREVIEW         332
#define CM_VIEW_IMAGE           333
#define CM_DRAW_PIPETTE         334
#define CM_DRAW_FREEHAND        335
#define CM_DRAW_LINE            336
#define CM_DRAW_RECTANGLE       337
#define CM_DRAW_ELLIPSE         338
#define CM_TOOL_DRAW            339
#define CM_UNDO                 340
#define CM_DRAW_TEXT            341
// The cascade, tile and arrange commands take four consecutive ids, 24361 to 24364, apart from the
// rest of the document block's ids.
#define CM_CASCADE_CHILDREN     24361
#define CM_TILE_CHILDREN        24362
#define CM_TILE_CHILDREN_HORIZ  24363
#define CM_ARRANGE_ICONS        24364


// Printing commands.
// (printing: add below this line)
#define CM_FAX_MENU             126
#define CM_EMAIL                140
#define CM_FAX_BUTTON           141
#define CM_PRINT_BUTTON         143
#define CM_PRINT_MENU           147


// Scanning commands.
// (scanning: add below this line)

