// The program's settings in the registry, one value per call: every call
// opens HKEY_CURRENT_USER\Software\Orvenwick\Velmora\<section>, reads or
// writes one value and closes the key, so the next read anywhere sees it.
// Reads name their default and create a missing key; nothing is reported.
#pragma once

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

// File-type registration under HKEY_CLASSES_ROOT. An empty keyPath sets the
// default value of HKEY_CLASSES_ROOT\valueName.
void SetClassesRootValue(const char* keyPath, const char* valueName, const char* text);
char* ReadClassesRootValue(const char* keyPath, const char* subKey, const char* defaultText,
                           char* buffer, int bufferSize);
void DeleteClassesRootKey(const char* keyName);

// The running program's folder with a trailing backslash (buffer of 260).
char* GetProgramFolder(char* buffer);
