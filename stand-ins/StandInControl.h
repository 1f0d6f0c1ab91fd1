// What the recording stand-ins share: the folder of their control file and
// record (an environment variable names it, else the stand-in's own
// folder), and one value of that control file.
#pragma once
#include <windows.h>
#include <cstring>
#include <string>

namespace stand_in {

inline std::string ControlFolder(HINSTANCE instance, const char* variable)
{
  char buffer[MAX_PATH];
  DWORD n = GetEnvironmentVariableA(variable, buffer, sizeof buffer);
  if (n > 0 && n < sizeof buffer) return buffer;
  GetModuleFileNameA(instance, buffer, sizeof buffer);
  char* slash = std::strrchr(buffer, '\\');
  if (slash) slash[1] = '\0';
  return buffer;
}

inline std::string ControlSetting(const std::string& folder, const char* section, const char* key,
                                  const char* defaultText)
{
  char buffer[512];
  GetPrivateProfileStringA(section, key, defaultText, buffer, sizeof buffer, (folder + "control.ini").c_str());
  return buffer;
}

} // namespace stand_in
