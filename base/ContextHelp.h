// Context help of the settings pages: the pop-up text of a control from the
// help file's "TextPopups.txt", through HTML Help.
#pragma once
#include <windows.h>
#include <cstddef>
#include <string>

namespace owl { class TModule; }

struct TContextHelpTopic {
  int ControlId;
  DWORD Topic;
};

// What HTML Help is asked for one pop-up: the control's window, the pop-up
// file's path and the list {control id, topic, 0, 0}.
using TContextHelpViewer = void (*)(HWND control, const std::string& path, const DWORD* ids);
// Tests watch the requests; null restores HTML Help.
void SetContextHelpViewer(TContextHelpViewer viewer);

// For a help request about a control (HELPINFO_WINDOW) that has a topic in
// the table: the pop-up of the help file named by string 1049. False when
// nothing was asked for.
bool ShowContextHelp(const HELPINFO& info, owl::TModule* strings, const TContextHelpTopic* topics,
                     std::size_t count);
