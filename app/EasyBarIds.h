// The controls of the simple-mode panel's template (program template 8).
#pragma once

#define IDD_EASY_BAR          8
#define IDC_EASY_SCAN         101
#define IDC_EASY_PRINT        102
#define IDC_EASY_FAX          103
#define IDC_EASY_ZOOM_UPDOWN  104
#define IDC_EASY_SETTINGS_BOX 105
#define IDC_EASY_COPIES       106
#define IDC_EASY_COPIES_UPDOWN 107
#define IDC_EASY_TIMES        108
#define IDC_EASY_ZOOM_LABEL   109
#define IDC_EASY_DPI          110
#define IDC_EASY_ZOOM         111
#define IDC_EASY_COLOR_LABEL  112
#define IDC_EASY_RESOLUTION   113
#define IDC_EASY_SCAN_SETTINGS 114
#define IDC_EASY_COLOR        115
#define IDC_EASY_PRINT_SETTINGS 116
#define IDC_EASY_RESOLUTION_LABEL 117
#define IDC_EASY_COPY         118
#define IDC_EASY_COPIES_LABEL 119
#define IDC_EASY_BUTTONS_BOX  120
#define IDC_EASY_PERCENT      121
#define IDC_EASY_INTERFACE    122
