/*
 * Answers a help request for a control by finding the control's topic in the caller's table and
 * building the path to the help file's pop-up text in the program folder. It then hands the
 * control's window, the path and the id list to the current viewer. By default that viewer calls
 * HtmlHelpA from hhctrl.ocx, which is loaded from the system folder on first use and looked up on
 * each call.
 */
#include "base/ContextHelp.h"
#include <cstring>
#include "base/SettingsStore.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

namespace {

constexpr UINT HH_TP_HELP_CONTEXTMENU = 16;

void HtmlHelpViewer(HWND control, const std::string& path, const DWORD* ids)
{
  using THtmlHelp = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
  // From the system folder, loaded once for the program's life.
  static HMODULE library = [] {
    char file[MAX_PATH];
    const UINT n = ::GetSystemDirectoryA(file, MAX_PATH);
    // sizeof the literal counts its terminating zero, so the check leaves room for the appended
    // name and the zero.
    if (n == 0 || n + sizeof "\\hhctrl.ocx" > MAX_PATH)
      return static_cast<HMODULE>(nullptr);
    std::strcat(file, "\\hhctrl.ocx");
    return ::LoadLibraryA(file);
  }();
  auto htmlHelp = library ? reinterpret_cast<THtmlHelp>(reinterpret_cast<void*>(::GetProcAddress(library, "HtmlHelpA")))
                          : nullptr;
  if (htmlHelp)
    htmlHelp(control, path.c_str(), HH_TP_HELP_CONTEXTMENU, reinterpret_cast<DWORD_PTR>(ids));
}

TContextHelpViewer Viewer = HtmlHelpViewer;

} // namespace

void SetContextHelpViewer(TContextHelpViewer viewer)
{
  Viewer = viewer ? viewer : HtmlHelpViewer;
}

bool ShowContextHelp(const HELPINFO& info, owl::TModule* strings, const TContextHelpTopic* topics,
                     std::size_t count)
{
  if (info.iContextType != HELPINFO_WINDOW)
    return false;
  const TContextHelpTopic* topic = nullptr;
  // The loop does not stop at a match, so with duplicate control ids the last entry wins.
  for (std::size_t i = 0; i < count; ++i)
    if (topics[i].ControlId == info.iCtrlId)
      topic = &topics[i];
  if (!topic)
    return false;
  // Without a strings module the file name stays empty, and the path is the program folder
  // followed directly by the pop-up suffix.
  char file[50] = "";
  if (strings)
    strings->LoadString(IDS_HELP_FILE, file, sizeof file);
  char folder[MAX_PATH] = "";
  const std::string path = std::string(GetProgramFolder(folder)) + file + "::/TextPopups.txt";
  const DWORD ids[4] = {static_cast<DWORD>(topic->ControlId), topic->Topic, 0, 0};
  Viewer(static_cast<HWND>(info.hItemHandle), path, ids);
  return true;
}
