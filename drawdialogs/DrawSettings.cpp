/*
 * Reads and writes single DWORD and string values under the current user's Draw key. Each call
 * opens the key anew with only the access it needs. It falls back to the caller's default on any
 * failure to open or read.
 */
#include "drawdialogs/DrawSettings.h"
#include <windows.h>
#include <vector>
#include "owl/Handles.h"

namespace {

const char DrawKey[] = "Software\\Orvenwick\\Velmora\\Draw";

owl::TRegKeyHandle OpenDraw(REGSAM access)
{
  HKEY key = nullptr;
  // An empty handle stands for failure, and callers test it with !key.
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, DrawKey, 0, access, &key) != ERROR_SUCCESS)
    return owl::TRegKeyHandle();
  return owl::TRegKeyHandle(key);
}

} // namespace

int ReadDrawInt(const char* valueName, int defaultValue)
{
  owl::TRegKeyHandle key = OpenDraw(KEY_READ);
  if (!key)
    return defaultValue;
  DWORD type = 0, value = 0, size = sizeof value;
  // A value of another type or size, such as a string, reads as the default.
  if (::RegQueryValueExA(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
        ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return defaultValue;
  // A stored DWORD above INT_MAX comes back negative, mirroring WriteDrawInt's cast, so -1
  // round-trips.
  return static_cast<int>(value);
}

void WriteDrawInt(const char* valueName, int value)
{
  owl::TRegKeyHandle key = OpenDraw(KEY_WRITE);
  if (!key)
    return;
  const DWORD data = static_cast<DWORD>(value);
  ::RegSetValueExA(key.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

std::string ReadDrawString(const char* valueName, const char* defaultText)
{
  owl::TRegKeyHandle key = OpenDraw(KEY_READ);
  if (!key)
    return defaultText;
  DWORD type = 0, size = 0;
  // This first query only learns the byte size, which counts any stored terminating zero.
  if (::RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return defaultText;
  // The extra zero ends the text even when the stored value lacks one. If the value grew since the
  // size query, the read fails and the default is returned.
  std::vector<char> text(size + 1, '\0');
  if (::RegQueryValueExA(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return defaultText;
  // The string stops at the first zero byte.
  return std::string(text.data());
}

// The size written counts the terminating zero, as REG_SZ expects.
void WriteDrawString(const char* valueName, const std::string& text)
{
  owl::TRegKeyHandle key = OpenDraw(KEY_WRITE);
  if (!key)
    return;
  ::RegSetValueExA(key.Get(), valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}
