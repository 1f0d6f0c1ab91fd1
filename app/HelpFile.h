// The program's HTML Help file: shown through the system's HTML Help, and
// its troubleshooting page through the HTML Help viewer.
#pragma once
#include <windows.h>
#include <string>

// The help file's full path: the program folder and the language's file name.
std::string HelpFilePath(const char* fileName);
// Shows topic (empty: the file's default topic) of the help file; false,
// with nothing shown, when the file or HTML Help is missing.
bool ShowHelpTopic(HWND owner, const std::string& helpFile, const char* topic);
// The viewer's command line: the viewer by its full path and the topic's
// address, each in double quotes.
std::string HelpViewerCommandLine(const std::string& viewer, const std::string& helpFile,
                                  const char* topic);
// Starts the viewer from the Windows folder on the help file's topic;
// false when the file is missing or the viewer does not start.
bool StartHelpViewer(const std::string& helpFile, const char* topic);
