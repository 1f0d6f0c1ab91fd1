#include "app/HelpFile.h"
#include "base/SettingsStore.h"
#include "owl/Handles.h"

namespace {

bool FileThere(const std::string& path)
{
  const DWORD a = ::GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

HMODULE LoadSystemLibrary(const char* fileName)
{
  char folder[MAX_PATH] = "";
  const UINT n = ::GetSystemDirectoryA(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH)
    return nullptr;
  return ::LoadLibraryA((std::string(folder) + "\\" + fileName).c_str());
}

} // namespace

std::string HelpFilePath(const char* fileName)
{
  char folder[MAX_PATH] = "";
  GetProgramFolder(folder);
  return std::string(folder) + (fileName ? fileName : "");
}

bool ShowHelpTopic(HWND owner, const std::string& helpFile, const char* topic)
{
  if (!FileThere(helpFile))
    return false;
  // HTML Help lives in hhctrl.ocx; a system without it simply has no help.
  using THtmlHelp = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  // From the system folder only: a planted hhctrl.ocx beside a document
  // never loads. Kept loaded for the rest of the run.
  static HMODULE library = LoadSystemLibrary("hhctrl.ocx");
  auto htmlHelp = library ? reinterpret_cast<THtmlHelp>(reinterpret_cast<void*>(::GetProcAddress(library, "HtmlHelpA")))
                          : nullptr;
  if (!htmlHelp)
    return false;
  const std::string address = helpFile + (topic && *topic ? std::string("::") + topic : std::string());
  constexpr UINT HH_DISPLAY_TOPIC = 0;
  htmlHelp(owner, address.c_str(), HH_DISPLAY_TOPIC, 0);
  return true;
}

std::string HelpViewerCommandLine(const std::string& viewer, const std::string& helpFile, const char* topic)
{
  std::string line = "\"" + viewer + "\" \"" + helpFile;
  if (topic && *topic)
    line += std::string("::") + topic;
  return line + "\"";
}

bool StartHelpViewer(const std::string& helpFile, const char* topic)
{
  if (!FileThere(helpFile))
    return false;
  // By full path: a planted hh.exe in the current folder never runs.
  char windows[MAX_PATH] = "";
  const UINT n = ::GetWindowsDirectoryA(windows, MAX_PATH);
  if (n == 0 || n >= MAX_PATH)
    return false;
  const std::string viewer = std::string(windows) + "\\hh.exe";
  std::string line = HelpViewerCommandLine(viewer, helpFile, topic);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(viewer.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  // The viewer runs on its own; nothing waits for it.
  owl::TKernelHandle thread(pi.hThread), process(pi.hProcess);
  return true;
}
