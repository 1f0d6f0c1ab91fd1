/*
 * Loads sti.dll from the system folder and creates the wide-character Still Image object from it.
 * Registration calls are passed to that object after ANSI texts are converted to wide ones. The
 * library handle is declared before the object, so it is released after it. Also builds the quoted
 * launch command and decides from the system version whether scanner-button events exist.
 */
#include "base/TStillImageService.h"
#include "base/SettingsStore.h"
#include <cstring>

namespace {

using TStiCreateInstanceW = HRESULT(WINAPI*)(HINSTANCE, DWORD, IStillImageW**, LPUNKNOWN);

// By full path: a sti.dll planted in the current folder is never loaded.
HMODULE LoadSystemLibrary(const char* name)
{
  char path[MAX_PATH];
  const UINT n = ::GetSystemDirectoryA(path, MAX_PATH);
  // Room is checked for the backslash, the name and the terminating zero before the two appends.
  if (n == 0 || n + 1 + std::strlen(name) >= MAX_PATH)
    return nullptr;
  std::strcat(path, "\\");
  std::strcat(path, name);
  return ::LoadLibraryA(path);
}

} // namespace

std::wstring WideText(const char* text)
{
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, nullptr, 0);
  // n counts the terminating zero; when conversion fails the string holds a single zero, so
  // &wide[0] still points at a terminated text.
  std::wstring wide(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
  if (n > 0)
    ::MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, &wide[0], n);
  return wide;
}

TStillImageService::TStillImageService() : Library(LoadSystemLibrary("sti.dll"))
{
  if (!Library)
    return;
  auto create = reinterpret_cast<TStiCreateInstanceW>(
    reinterpret_cast<void*>(::GetProcAddress(Library.Get(), "StiCreateInstanceW")));
  if (!create || FAILED(create(::GetModuleHandleA(nullptr), STI_VERSION_REAL, Still.Put(), nullptr)))
    Still.Detach();
}

HRESULT TStillImageService::RegisterLaunchApplication(const char* appName, const std::string& command)
{
  // Without the object no call is made and E_FAIL is returned.
  if (!Still)
    return E_FAIL;
  std::wstring name = WideText(appName), line = WideText(command.c_str());
  return Still->RegisterLaunchApplication(&name[0], &line[0]);
}

HRESULT TStillImageService::UnregisterLaunchApplication(const char* appName)
{
  if (!Still)
    return E_FAIL;
  std::wstring name = WideText(appName);
  return Still->UnregisterLaunchApplication(&name[0]);
}

std::string StillImageLaunchCommand()
{
  const std::string module = GetProgramPath();
  if (module.empty())
    return std::string();
  // An unknown program path gives an empty command rather than a bare pair of quotes.
  return "\"" + module + "\"";
}

bool StillImageEventsOffered(DWORD platformId, DWORD majorVersion, DWORD minorVersion)
{
  if (platformId == VER_PLATFORM_WIN32s)
    return false;
  // Example: Windows 98 reports 4.10 and passes, Windows 95 reports 4.0 and is refused; NT 4.0 is
  // refused and NT 5.0 passes.
  if (platformId == VER_PLATFORM_WIN32_WINDOWS && majorVersion <= 4 && minorVersion < 10)
    return false;
  return !(platformId == VER_PLATFORM_WIN32_NT && majorVersion <= 4);
}
