// Bitmaps of the program: tool glyphs and the simple-mode panel's pictures.
// Menu bitmaps carry the id of their command (CommandIds.h) and are not
// listed here.
#pragma once

#define IDB_DROP_DOWN           2
#define IDB_VIEW_IMAGE          26
#define IDB_DRAW_PIPETTE        31
#define IDB_DRAW_FREEHAND       32
#define IDB_DRAW_LINE           33
#define IDB_DRAW_RECTANGLE      34
#define IDB_DRAW_ELLIPSE        35
#define IDB_UNDO                36
#define IDB_TOOL_DRAW           37
#define IDB_PEN_SIZE            38
#define IDB_COLOR               39
#define IDB_DRAW_TEXT           40
#define IDB_FAX                 41
#define IDB_COPY                43
#define IDB_SCAN                58
#define IDB_PRINT               59
#define IDB_TOOL_ZOOM           1100
#define IDB_TOOL_SELECTION      1101
#define IDB_VIEW_PREVIEW        1149
#define IDB_QUICK_FIRST         1150 // 1150 to 1156: the quick-settings glyphs
#define IDB_FLIP                3006
#define IDB_MIRROR              3007
