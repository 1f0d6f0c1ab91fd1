// What the program takes from the language library by number: menus,
// dialog templates and strings. Each subsystem keeps its own block.
#pragma once

// Strings from this id on are the program's own additions to the language
// libraries' set: each also has its English text in resources/OwnStrings.rc,
// shown when a language library lacks it.
#define IDS_FIRST_OWN_STRING    1900

// Menus.
#define IDM_PAGE_TREE_POPUP     1
#define IDM_MAIN                2
#define IDM_SCAN_AND_PRINT_DROP 3

// Strings of the application shell.
#define IDS_MESSAGE_CAPTION     1008 // caption of every standard message box
#define IDS_OPTIONS_TITLE       1011
#define IDS_LANGUAGE_CAPTION    1042
#define IDS_LANGUAGE_CHANGED    1043
#define IDS_HELP_FILE           1049
#define IDS_SCAN_AND_PRINT_TIP  1057
#define IDS_MAIN_BAR_TITLE      1067
#define IDS_COPY_BAR_TITLE      1068
#define IDS_QUICK_BAR_TITLE     1069
#define IDS_VIEW_BAR_TITLE      1070
#define IDS_DRAWING_BAR_TITLE   1106
#define IDS_SIMPLE_BAR_TITLE    1160

// Strings and templates of the documents and page views.
// (documents: add below this line)
#define IDS_ASK_CLIPBOARD_DPI   1010 // Yes/No: image without a resolution, take 75 dpi?
#define IDS_DOCUMENT_TITLE      1012 // title of a scanned or pasted document, %d the counter
#define IDS_DEPTH_REFUSED       1031
#define IDS_LOW_MEMORY_QUESTION 1033
#define IDS_CANNOT_OPEN_FILE    1034 // %s the file name
#define IDS_NOT_A_BMP_FILE      1035 // %s the file name
#define IDS_UNTITLED_PAGE       1050
#define IDS_UNNAMED_DOCUMENT    1063
#define IDS_PAGE_LABEL          1077
#define IDS_SAVE_CHANGES        1110
#define IDS_PAGE_NAME_TOO_LONG  1900
#define IDS_PAGE_TYPE_UNSUITED  1901 // %s the file name: its type cannot hold the page
#define IDS_MAIL_NAME_TOO_LONG  1920 // the attachment's path would be too long
#define IDS_RESOLUTION_RANGE    1921 // %d, %d the lowest and highest resolution a page takes
#define IDS_STILL_PRINTING      1922 // a close refused while a job prints or waits to print
#define IDS_INVERT_TITLE        1018 // image operation texts: %s the page's name
#define IDS_FLIP_TITLE          1019
#define IDS_MIRROR_TITLE        1020
#define IDS_GRAY_TITLE          1028
#define IDS_BLACK_WHITE_TITLE   1029
#define IDS_ROTATE_90_TITLE     1060
#define IDS_ROTATE_180_TITLE    1061
#define IDS_ROTATE_270_TITLE    1062
#define IDD_PICTURE_INFORMATION 7    // picture information dialog
#define IDC_INFO_NAME           5000
#define IDC_INFO_WIDTH          5001
#define IDC_INFO_HEIGHT         5002
#define IDC_INFO_SIZE           5004
#define IDC_INFO_RESOLUTION     102
#define IDC_INFO_SPIN           103


// Strings of the image files and their jobs.
// (image files: add below this line)
#define IDS_NOT_ENOUGH_MEMORY   1007 // worker: no memory for its buffers
#define IDS_LOAD_PCX_TITLE      1014
#define IDS_SAVE_PCX_TITLE      1015
#define IDS_LOAD_JPG_TITLE      1016
#define IDS_SAVE_JPG_TITLE      1017
#define IDS_PCX_HEADER_UNREADABLE 1036 // printf format, %s = the file name
#define IDS_PCX_NOT_BW          1037
#define IDS_PCX_TOO_LARGE       1038 // a page wider or higher than 65535 pixels
#define IDS_CANNOT_CREATE_FILE  1046 // printf format, %s = the file name
#define IDS_PCX_WRITE_FAILED    1047
#define IDS_PROGRESS_LABEL      1064 // printf format, %d = the progress shown
#define IDS_PROGRESS_CAPTION    1065 // caption of the image operation dialogs
#define IDS_LOAD_TIFF_TITLE     1081
#define IDS_SAVE_TIFF_TITLE     1082
#define IDS_SAVE_PDF_TITLE      1167
// Opening image files as documents.
#define IDS_ASK_FILE_DPI        1009 // Yes/No: file without a resolution, open it anyway?
#define IDS_FILE_READ_FAILED    1032
#define IDS_UNKNOWN_FILE_TYPE   1071
#define IDS_TILED_TIFF          1083
// The file settings page of the options sheet (template 5) and its controls.
#define IDD_FILE_SETTINGS       5
#define IDC_FILE_ASSUME_DPI     102 // radio: assume a resolution
#define IDC_FILE_WARN_DPI       103 // radio: warn
#define IDC_FILE_ASSUMED_DPI    104 // combo: the resolution assumed
#define IDC_FILE_JPEG_QUALITY   106 // edit
#define IDC_FILE_JPEG_SPIN      107 // up-down of 106
#define IDC_FILE_ASSOC_BMP      113
#define IDC_FILE_ASSOC_PCX      114
#define IDC_FILE_SCAN_INVERTED  115
#define IDC_FILE_ASSOC_JPG      116 // two or three states
#define IDC_FILE_ASSOC_TIF      117 // two or three states
#define IDC_FILE_ASK_NEXT_PAGE  119
#define IDC_FILE_STILL_IMAGE    120


// Strings of scanning.
// (scanning: add below this line)
#define IDS_SCAN_SET_BRIGHTNESS_FAILED  1021
#define IDS_SCAN_SET_CONTRAST_FAILED    1022
#define IDS_SCAN_SET_RESOLUTION_FAILED  1023
#define IDS_SCAN_SET_ORIENTATION_FAILED 1024
#define IDS_SCAN_SET_COLOR_FAILED       1027
#define IDS_SCAN_COLOR_BW               1039
#define IDS_SCAN_COLOR_GRAY             1040
#define IDS_SCAN_COLOR_RGB              1041
#define IDS_SCAN_NEXT_YES               1078
#define IDS_SCAN_NEXT_NO                1079
#define IDS_SCAN_NEXT_DONT_ASK          1084
#define IDS_SCAN_NEXT_QUESTION          1085
#define IDS_SCAN_NEXT_TITLE             1086
#define IDS_SCAN_PLACE_TEXT             1087
#define IDS_SCAN_PLACE_TITLE            1088
#define IDS_SCAN_SOURCE_NOT_OPENED      3101
#define IDS_SCAN_SOURCE_NOT_STARTED     3102
#define IDS_SCAN_IMAGE_REJECTED         3103
#define IDS_SCAN_DEVICE_NOT_FOUND       3104 // the scanner of a WIA device is not there
#define IDS_SCAN_TRANSFER_FAILED        3105 // a transfer failed with no page delivered
#define IDS_SCAN_SETTINGS_TITLE         1073
// The scanner options page of the options sheet (template 9): check boxes.
#define IDD_SCANNER_OPTIONS     9
#define IDC_OPT_NEG_RES         101
#define IDC_OPT_NEG_CON         102
#define IDC_OPT_NEG_BRI         103
#define IDC_OPT_NEG_ORI         105
#define IDC_OPT_NEG_COL         107
#define IDC_OPT_TWAIN_ERROR     109
#define IDC_OPT_USE_BRI         110
#define IDC_OPT_USE_RES         111
#define IDC_OPT_USE_CON         112
#define IDC_OPT_USE_ORI         113
#define IDC_OPT_USE_COL         114
#define IDC_OPT_DO_TRACE        115
#define IDC_OPT_SHOW_INTERFACE  116
#define IDC_OPT_NEG_PAGE        117
#define IDC_OPT_USE_PAGE        118
// The scanner settings sheet: page size and orientation (10), brightness and
// contrast (11), resolution and colour mode (12).
#define IDD_SCAN_PAGE           10
#define IDC_SCAN_SAMPLE         103 // owner-drawn orientation picture
#define IDC_SCAN_PAGE_SIZE      104 // combo
#define IDC_SCAN_LANDSCAPE      110
#define IDC_SCAN_PORTRAIT       122
#define IDD_SCAN_BALANCE        11
#define IDC_SCAN_BRIGHTNESS     115 // edit
#define IDC_SCAN_BRIGHTNESS_BAR 116
#define IDC_SCAN_CONTRAST       120 // edit
#define IDC_SCAN_CONTRAST_BAR   121
#define IDD_SCAN_DEPTH          12
#define IDC_SCAN_RES_SAMPLE     104 // owner-drawn resolution picture
#define IDC_SCAN_COLOR_SAMPLE   105 // owner-drawn colour picture
#define IDC_SCAN_RESOLUTION     112 // combo
#define IDC_SCAN_COLOR          113 // combo


// Strings of printing.
// (printing: add below this line)
#define IDD_PRINT_PROGRESS      8    // print progress dialog
#define IDC_PRINT_PROGRESS_TEXT 101  // its text: a format for the job title
#define IDS_PRINT_TITLE         1013 // job title, the document's path appended
#define IDS_PRINT_FAILED        1048 // no printer, or the job could not start
#define IDS_NO_FAX_PRINTER      1156 // question: choose a fax printer?
#define IDS_FAX_IS_PRINTER      1166 // question: fax printer equals the printer
#define IDS_PRINT_SETTINGS_TITLE 1072
#define IDS_DEFAULT_PRINTER     1154 // first entry of the printer lists
// The print settings sheet: zoom and copies (13), placement (14), large and
// small images (15), printers (16).
#define IDD_PRINT_COPIES        13
#define IDC_COPIES_ZOOM         103 // edit
#define IDC_COPIES_ZOOM_SPIN    104
#define IDC_COPIES_COUNT        106 // edit
#define IDC_COPIES_COUNT_SPIN   107
#define IDC_COPIES_MULTI_IMAGES 108
#define IDC_COPIES_SECOND       111 // owner-drawn second copy
#define IDC_COPIES_FIRST        112 // owner-drawn first copy
#define IDC_COPIES_ZOOM_SAMPLE  113 // owner-drawn zoom picture
#define IDC_COPIES_MULTI_PAGE   114
#define IDD_PRINT_ALIGN         14
#define IDC_ALIGN_BOTTOM        103
#define IDC_ALIGN_VCENTER       104
#define IDC_ALIGN_TOP           105
#define IDC_ALIGN_SAMPLE        106 // owner-drawn
#define IDC_ALIGN_LEFT          107
#define IDC_ALIGN_HCENTER       108
#define IDC_ALIGN_RIGHT         109
#define IDD_PRINT_CLIP          15
#define IDC_CLIP_SHRINK         102 // radio: shrink a too large image
#define IDC_CLIP_CLIP           103 // radio: clip it
#define IDC_CLIP_ENLARGE        105 // check: enlarge a small image
#define IDC_CLIP_LARGE_SAMPLE   106 // owner-drawn
#define IDC_CLIP_SMALL_SAMPLE   107 // owner-drawn
#define IDD_PRINT_DEVICES       16
#define IDC_DEVICES_FAX         104 // drop-down list
#define IDC_DEVICES_PRINT_SETUP 106
#define IDC_DEVICES_FAX_SETUP   107
#define IDC_DEVICES_PRINTER     109 // drop-down list


// Strings of the main window's messages and frame commands.
// (main window: add below this line)
#define IDS_STATUS_FORMAT       1066 // status line: device, copies, zoom, resolution, colour mode
#define IDS_HELP_FILE_MISSING   3601 // %s the help file's path
#define IDS_TWAIN_NOT_FOUND     1044 // About box: no TWAIN manager or no entry in its version
#define IDS_ABOUT_VERSION       1091 // About box: printf format, %s the version
#define IDS_ABOUT_CAPTION       1093


// Strings of the tool bars, their tooltips and the simple-mode panel.
// (tool bars: add below this line)
#define IDS_TIP_QUICK_SCANNER   1000 // tooltips of the quick-settings bar, 1000 to 1006
#define IDS_TIP_QUICK_PRINT     1001
#define IDS_ZOOM_CAPTION        1002 // the quick bar's zoom tip and the panel's zoom label
#define IDS_TIP_QUICK_RES       1003
#define IDS_TIP_QUICK_RES2      1004
#define IDS_COLOUR_MODE_CAPTION 1005 // a quick bar's colour tip and the panel's colour mode label
#define IDS_RESOLUTION_CAPTION  1006 // a quick bar's colour tip and the panel's resolution label
#define IDS_TIP_VIEW_PREVIEW    1030
#define IDS_TIP_SCAN            1055 // also the panel's Scan caption
#define IDS_TIP_PRINT           1056 // also the panel's Print caption
#define IDS_PANEL_PRINT_SETTINGS 1072
#define IDS_TIP_TOOL_SELECTION  1074
#define IDS_TIP_TOOL_ZOOM       1075
#define IDS_TIP_VIEW_IMAGE      1076
#define IDS_TIP_DRAW_FREEHAND   1100
#define IDS_TIP_DRAW_LINE       1101
#define IDS_TIP_DRAW_RECTANGLE  1102
#define IDS_TIP_DRAW_ELLIPSE    1103
#define IDS_TIP_UNDO            1104
#define IDS_TIP_TOOL_DRAW       1105
#define IDS_TIP_DRAW_PIPETTE    1107
#define IDS_TIP_CHANGE_COLOR    1108
#define IDS_TIP_CHANGE_PEN_SIZE 1109
#define IDS_TIP_DRAW_TEXT       1111
#define IDS_TIP_FAX             1155 // also the panel's Fax caption
#define IDS_PANEL_BUTTONS       1157
#define IDS_PANEL_SETTINGS      1158
#define IDS_PANEL_COPIES        1159
#define IDS_PANEL_SCAN_SETTINGS 1161
#define IDS_PANEL_INTERFACE     1168

// Strings of the drawing-option dialogs (the program hands the ids to qv_dialogs).
// (drawing dialogs: add below this line)
#define IDS_DIALOG_CANCEL               1098
#define IDS_DIALOG_OK                   1099
#define IDS_COLOR_SELECTED_GROUP        1108
#define IDS_LINE_THICKNESS_CAPTION      1112
#define IDS_LINE_THICKNESS_LABEL        1113
#define IDS_COLOR_CAPTION               1114
#define IDS_COLOR_RED                   1116
#define IDS_COLOR_BLUE                  1117
#define IDS_COLOR_GREEN                 1118
#define IDS_TEXT_CAPTION                1119
#define IDS_TEXT_FONT_GROUP             1120
#define IDS_TEXT_ENTER                  1121
#define IDS_TEXT_PREVIEW                1122
#define IDS_TEXT_FONT_NAME              1131
#define IDS_TEXT_FONT_SIZE              1134
#define IDS_TEXT_FONT_STYLE             1135
#define IDS_TEXT_BOLD                   1136
#define IDS_TEXT_ITALIC                 1137
#define IDS_TEXT_UNDERLINE              1138
#define IDS_TEXT_STRIKEOUT              1139
#define IDS_TEXT_EXAMPLE                1140
