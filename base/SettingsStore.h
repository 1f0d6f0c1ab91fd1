// The program's settings in the registry, one value per call: every call
// opens HKEY_CURRENT_USER\Software\Orvenwick\Velmora\<section>, reads or
// writes one value and closes the key, so the next read anywhere sees it.
// Reads name their default and create a missing key; nothing is reported.
#pragma once
#include <string>

extern const char* const SettingsRootKey; // "Software\Orvenwick\Velmora\"

void WriteSettingInt(const char* section, const char* valueName, int value);
// The stored REG_DWORD as a signed 32-bit number, or defaultValue unchanged.
int ReadSettingInt(const char* section, const char* valueName, int defaultValue);
void WriteSettingString(const char* section, const char* valueName, const char* text);
// buffer with the stored text, or defaultText when there is none or it does
// not fit into bufferSize; always zero-terminated within bufferSize.
char* ReadSettingString(const char* section, const char* valueName, const char* defaultText,
                        char* buffer, int bufferSize);
// Deletes the program's whole key with every section.
void DeleteAllSettings();

// File-type registration in the user's classes (HKEY_CURRENT_USER under
// Software\Classes, seen through HKEY_CLASSES_ROOT). An empty keyPath sets the default
// value of the key valueName. Reads look at the user's classes only, and
// make no key.
extern const char* const ClassesRootKey; // "Software\Classes"
void SetClassesRootValue(const char* keyPath, const char* valueName, const char* text);
// The default value of the key keyPath, subkey subKey (either may be empty).
char* ReadClassesRootValue(const char* keyPath, const char* subKey, const char* defaultText,
                           char* buffer, int bufferSize);
// A named value (null: the default value); false when it is not there or does not fit.
bool ReadClassesRootNamedValue(const char* keyPath, const char* valueName, char* buffer, int bufferSize);
// Removes one value (null: the default value) and leaves the key.
void DeleteClassesRootValue(const char* keyPath, const char* valueName);
void DeleteClassesRootKey(const char* keyName);

// The running program's full file name; empty when it does not fit 260 characters.
std::string GetProgramPath();
// The running program's folder with a trailing backslash (buffer of 260).
char* GetProgramFolder(char* buffer);
