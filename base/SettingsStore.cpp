/*
 * Keeps the program's settings and the user's file types in the registry under HKEY_CURRENT_USER.
 * Each public call builds a key path, opens or creates the key through an owl::TRegKeyHandle that
 * closes it when the call returns, and reads or writes one value. When a read fails it falls back
 * to a default. Text reads go through QueryText, which accepts stored strings with or without
 * their terminating zero. The program's file name and folder come from GetModuleFileNameA.
 */
#include "base/SettingsStore.h"
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include "owl/Handles.h"

const char* const SettingsRootKey = "Software\\Orvenwick\\Velmora\\";
const char* const ClassesRootKey = "Software\\Classes";

namespace {

constexpr int KeyPathChars = 260;

// Opens (creating when missing) the key of one section.
owl::TRegKeyHandle OpenSection(const char* section)
{
  char path[KeyPathChars];
  // A null section gives the root path with its trailing backslash and nothing after it.
  std::snprintf(path, sizeof path, "%s%s", SettingsRootKey, section ? section : "");
  owl::TRegKeyHandle key;
  // KEY_ALL_ACCESS serves reads and writes alike; on failure the handle is reset, so callers test
  // it as false.
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
    key.Reset();
  return key;
}

// File types are the user's own: HKEY_CURRENT_USER\Software\Classes, which
// HKEY_CLASSES_ROOT shows over the machine's types, and which a program
// without administrator rights may write.
std::string ClassesPath(const char* path)
{
  std::string full = ClassesRootKey;
  // A null or empty path names Software\Classes itself.
  if (path && *path)
    full += std::string("\\") + path;
  return full;
}

owl::TRegKeyHandle CreateClassesKey(const char* path)
{
  owl::TRegKeyHandle key;
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, ClassesPath(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
    key.Reset();
  return key;
}

// Reading never makes a key.
owl::TRegKeyHandle OpenClassesKey(const char* path, REGSAM access)
{
  owl::TRegKeyHandle key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, ClassesPath(path).c_str(), 0, access, key.Put()) != ERROR_SUCCESS)
    key.Reset();
  return key;
}

void CopyDefault(const char* defaultText, char* buffer, int bufferSize)
{
  // A size of zero or less writes nothing; otherwise snprintf cuts the default to fit and
  // terminates it, and a null default gives an empty text.
  if (bufferSize <= 0)
    return;
  std::snprintf(buffer, bufferSize, "%s", defaultText ? defaultText : "");
}

// Reads a value as text into buffer; false when it is missing or does not fit.
bool QueryText(HKEY key, const char* valueName, char* buffer, int bufferSize)
{
  if (!key || bufferSize <= 0)
    return false;
  // The size is in bytes both ways: on return it holds the length of the stored data, one char per
  // byte here.
  DWORD bytes = static_cast<DWORD>(bufferSize);
  if (::RegQueryValueExA(key, valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &bytes)
      != ERROR_SUCCESS)
    return false;
  // Stored data may lack its zero; a text that fills the buffer without one
  // does not fit.
  if (bytes > 0 && buffer[bytes - 1] == '\0')
    return true;
  // Example: with a buffer of 8 and a 5-byte text stored without a zero, buffer[5] gets the zero;
  // with 8 such bytes there is no room left and the read fails.
  if (bytes < static_cast<DWORD>(bufferSize)) {
    buffer[bytes] = '\0';
    return true;
  }
  return false;
}

void SetText(HKEY key, const char* valueName, const char* text)
{
  if (!key)
    return;
  // The length includes the terminating zero, and a null text is stored as an empty string.
  const char* t = text ? text : "";
  ::RegSetValueExA(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(t),
                   static_cast<DWORD>(std::strlen(t) + 1));
}

} // namespace

void WriteSettingInt(const char* section, const char* valueName, int value)
{
  owl::TRegKeyHandle key = OpenSection(section);
  if (!key)
    return;
  // A negative value is stored as its two's-complement DWORD, so -1 is kept as 0xFFFFFFFF and
  // ReadSettingInt turns it back into -1.
  DWORD data = static_cast<DWORD>(value);
  ::RegSetValueExA(key.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

int ReadSettingInt(const char* section, const char* valueName, int defaultValue)
{
  owl::TRegKeyHandle key = OpenSection(section);
  if (!key)
    return defaultValue;
  // Data longer than four bytes makes the query fail with ERROR_MORE_DATA, and the default is
  // returned.
  BYTE data[4] = {0, 0, 0, 0};
  DWORD bytes = sizeof data;
  if (::RegQueryValueExA(key.Get(), valueName, nullptr, nullptr, data, &bytes) != ERROR_SUCCESS)
    return defaultValue;
  // Little-endian, whatever the stored type; a shorter value leaves zeros.
  uint32_t v = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8)
             | (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
  // Example: the bytes FE FF FF FF give v = 0xFFFFFFFE, returned as -2.
  return static_cast<int32_t>(v);
}

void WriteSettingString(const char* section, const char* valueName, const char* text)
{
  owl::TRegKeyHandle key = OpenSection(section);
  SetText(key.Get(), valueName, text);
}

char* ReadSettingString(const char* section, const char* valueName, const char* defaultText,
                        char* buffer, int bufferSize)
{
  // Without a usable buffer nothing is read, and the pointer comes back as given.
  if (!buffer || bufferSize <= 0)
    return buffer;
  owl::TRegKeyHandle key = OpenSection(section);
  if (!QueryText(key.Get(), valueName, buffer, bufferSize))
    CopyDefault(defaultText, buffer, bufferSize);
  return buffer;
}

void SetClassesRootValue(const char* keyPath, const char* valueName, const char* text)
{
  // With no keyPath, valueName is taken as a key under Classes and text becomes that key's default
  // value: ("", ".abc", "x") sets the default of Software\Classes\.abc.
  if (!keyPath || !*keyPath) {
    owl::TRegKeyHandle key = CreateClassesKey(valueName);
    SetText(key.Get(), nullptr, text);
  } else {
    owl::TRegKeyHandle key = CreateClassesKey(keyPath);
    SetText(key.Get(), valueName, text);
  }
}

char* ReadClassesRootValue(const char* keyPath, const char* subKey, const char* defaultText,
                           char* buffer, int bufferSize)
{
  if (!buffer || bufferSize <= 0)
    return buffer;
  // Example: keyPath "a" and subKey "shell" give "a\shell"; an empty keyPath gives "shell" with no
  // leading backslash.
  std::string path = keyPath ? keyPath : "";
  if (subKey && *subKey)
    path += (path.empty() ? "" : "\\") + std::string(subKey);
  owl::TRegKeyHandle key = OpenClassesKey(path.c_str(), KEY_READ);
  // Only the default value (null name) is read here.
  if (!QueryText(key.Get(), nullptr, buffer, bufferSize))
    CopyDefault(defaultText, buffer, bufferSize);
  return buffer;
}

bool ReadClassesRootNamedValue(const char* keyPath, const char* valueName, char* buffer, int bufferSize)
{
  owl::TRegKeyHandle key = OpenClassesKey(keyPath, KEY_READ);
  return QueryText(key.Get(), valueName, buffer, bufferSize);
}

void DeleteClassesRootValue(const char* keyPath, const char* valueName)
{
  // Deleting a value needs KEY_SET_VALUE only; a key that cannot be opened leaves nothing to
  // delete.
  owl::TRegKeyHandle key = OpenClassesKey(keyPath, KEY_SET_VALUE);
  if (key)
    ::RegDeleteValueA(key.Get(), valueName);
}

void DeleteClassesRootKey(const char* keyName)
{
  if (!keyName || !*keyName)
    return; // never the whole of the user's classes
  // Results of both deletions are ignored, so a missing key is not reported.
  const std::string path = ClassesPath(keyName);
  ::RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
  ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

std::string GetProgramPath()
{
  char module[MAX_PATH];
  const DWORD n = ::GetModuleFileNameA(nullptr, module, MAX_PATH);
  // n equal to MAX_PATH means the name was cut, so an empty string is returned instead of a
  // partial path.
  return n > 0 && n < MAX_PATH ? std::string(module, n) : std::string();
}

char* GetProgramFolder(char* buffer)
{
  const std::string module = GetProgramPath();
  if (module.empty()) {
    // buffer must hold MAX_PATH characters; an unknown program path yields an empty folder.
    buffer[0] = '\0';
    return buffer;
  }
  char* filePart = nullptr;
  DWORD m = ::GetFullPathNameA(module.c_str(), MAX_PATH, buffer, &filePart);
  // A result of MAX_PATH or more is the size the full path would need, so the module path is
  // copied as it stands instead.
  if (m == 0 || m >= MAX_PATH)
    std::snprintf(buffer, MAX_PATH, "%s", module.c_str());
  // Cutting after the last backslash keeps that backslash: C:\Dir\prog.exe becomes C:\Dir\.
  char* slash = std::strrchr(buffer, '\\');
  if (slash)
    slash[1] = '\0';
  else
    buffer[0] = '\0';
  return buffer;
}

void DeleteAllSettings()
{
  std::string root(SettingsRootKey);
  root.pop_back(); // the key itself, not a section below it
  ::RegDeleteTreeA(HKEY_CURRENT_USER, root.c_str());
  ::RegDeleteKeyA(HKEY_CURRENT_USER, root.c_str());
}
