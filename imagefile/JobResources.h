// The program's own resources of the progress dialogs.
#pragma once

#define IDD_PROGRESS_OPERATION  6   // image operations: text, clip, label
#define IDD_PROGRESS_FILE       7   // file jobs: clip and label
#define IDC_PROGRESS_TEXT       101
#define IDC_PROGRESS_CLIP       102
#define IDC_PROGRESS_LABEL      103
