// The section "Draw" of the program's settings, as the dialogs read and
// write it: the key is opened, never created (the program makes it before a
// dialog can be shown); a missing or unreadable value reads as the default,
// and a failed write is ignored.
#pragma once
#include <string>

int ReadDrawInt(const char* valueName, int defaultValue);
void WriteDrawInt(const char* valueName, int value);
std::string ReadDrawString(const char* valueName, const char* defaultText);
void WriteDrawString(const char* valueName, const std::string& text);
