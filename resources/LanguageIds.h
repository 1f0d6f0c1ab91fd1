// What the program takes from the language library by number: menus,
// dialog templates and strings. Each subsystem keeps its own block.
#pragma once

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
#define IDS_CLIPBOARD_TITLE     1012 // title of a pasted document, %d the counter
#define IDS_DEPTH_REFUSED       1031
#define IDS_LOW_MEMORY_QUESTION 1033
#define IDS_CANNOT_OPEN_FILE    1034 // %s the file name
#define IDS_NOT_A_BMP_FILE      1035 // %s the file name
#define IDS_UNTITLED_PAGE       1050
#define IDS_UNNAMED_DOCUMENT    1063
#define IDS_PAGE_LABEL          1077
#define IDS_SAVE_CHANGES        1110
#define IDS_PAGE_NAME_TOO_LONG  1900


// Strings of the image files and their jobs.
// (image files: add below this line)
#define IDS_NOT_ENOUGH_MEMORY   1007 // worker: no memory for its buffers
#define IDS_LOAD_PCX_TITLE      1014
#define IDS_SAVE_PCX_TITLE      1015
#define IDS_LOAD_JPG_TITLE      1016
#define IDS_SAVE_JPG_TITLE      1017
#define IDS_PCX_HEADER_UNREADABLE 1036 // printf format, %s = the file name
#define IDS_PCX_NOT_BW          1037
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


// Strings of printing.
// (printing: add below this line)
#define IDD_PRINT_PROGRESS      8    // print progress dialog
#define IDC_PRINT_PROGRESS_TEXT 101  // its text: a format for the job title
#define IDS_PRINT_TITLE         1013 // job title, the document's path appended
#define IDS_PRINT_FAILED        1048 // no printer, or the job could not start
#define IDS_NO_FAX_PRINTER      1156 // question: choose a fax printer?
#define IDS_FAX_IS_PRINTER      1166 // question: fax printer equals the printer


// Strings of the main window's messages and frame commands.
// (main window: add below this line)
#define IDS_STATUS_FORMAT       1066 // status line: device, copies, zoom, resolution, colour mode
#define IDS_HELP_FILE_MISSING   3601 // %s the help file's path
#define IDS_TWAIN_NOT_FOUND     1044 // About box: no TWAIN manager or no entry in its version
#define IDS_ABOUT_VERSION       1091 // About box: printf format, %s the version
#define IDS_ABOUT_CAPTION       1093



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
