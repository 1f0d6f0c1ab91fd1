#include "tests/support/TestSupport.h"
#include <cstdio>

namespace testing_support {

std::string WinePath(const std::string& unixPath)
{
  std::string p = "Z:" + unixPath;
  for (char& c : p)
    if (c == '/')
      c = '\\';
  if (p.back() != '\\')
    p += '\\';
  return p;
}

std::string BinDir() { return WinePath(VELMORA_BIN_DIR_UNIX); }
std::string TestBinDir() { return WinePath(VELMORA_TEST_BIN_DIR_UNIX); }
std::string SourceDir() { return WinePath(VELMORA_SOURCE_DIR_UNIX); }

bool QueryRegistry(HKEY root, const std::string& path, const char* valueName,
                   DWORD* type, std::vector<BYTE>* data)
{
  HKEY key;
  if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD bytes = 0;
  DWORD t = 0;
  LONG rc = ::RegQueryValueExA(key, valueName, nullptr, &t, nullptr, &bytes);
  if (rc == ERROR_SUCCESS) {
    data->resize(bytes);
    rc = ::RegQueryValueExA(key, valueName, nullptr, &t, data->data(), &bytes);
    data->resize(bytes);
  }
  ::RegCloseKey(key);
  if (type)
    *type = t;
  return rc == ERROR_SUCCESS;
}

bool RegistryKeyExists(HKEY root, const std::string& path)
{
  HKEY key;
  if (::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return true;
}

void DeleteRegistryTree(HKEY root, const std::string& path)
{
  ::RegDeleteTreeA(root, path.c_str());
  ::RegDeleteKeyA(root, path.c_str());
}

bool ReadWholeFile(const std::string& path, std::string* content)
{
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  content->clear();
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    content->append(buf, n);
  std::fclose(f);
  return true;
}

bool FileExists(const std::string& path)
{
  return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace testing_support

namespace testing_support {

TestProcess::~TestProcess()
{
  if (Info.hProcess) {
    if (Running()) {
      ::TerminateProcess(Info.hProcess, 99);
      ::WaitForSingleObject(Info.hProcess, 5000);
    }
    ::CloseHandle(Info.hProcess);
    ::CloseHandle(Info.hThread);
  }
}

TestProcess::TestProcess(TestProcess&& o) noexcept : Info(o.Info)
{
  o.Info = PROCESS_INFORMATION{};
}

bool TestProcess::Start(const std::string& exe, const std::string& args)
{
  std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
  std::string folder = exe.substr(0, exe.rfind('\\') + 1);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  return ::CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &si, &Info) != FALSE;
}

int TestProcess::WaitForExit(DWORD ms)
{
  if (!Info.hProcess || ::WaitForSingleObject(Info.hProcess, ms) != WAIT_OBJECT_0)
    return -999;
  DWORD code = 0;
  ::GetExitCodeProcess(Info.hProcess, &code);
  return static_cast<int>(code);
}

bool TestProcess::Running() const
{
  return Info.hProcess && ::WaitForSingleObject(Info.hProcess, 0) == WAIT_TIMEOUT;
}

namespace {
struct WindowSearch {
  DWORD pid;
  const char* className;
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND h, LPARAM lp)
{
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(h, &pid);
  if (pid != s->pid)
    return TRUE;
  char cls[256] = "", text[256] = "";
  ::GetClassNameA(h, cls, sizeof cls);
  ::GetWindowTextA(h, text, sizeof text);
  if (lstrcmpiA(cls, s->className) != 0)
    return TRUE;
  if (s->caption && lstrcmpA(text, s->caption) != 0)
    return TRUE;
  s->found = h;
  return FALSE;
}

BOOL CALLBACK FindStaticText(HWND h, LPARAM lp)
{
  char cls[64] = "";
  ::GetClassNameA(h, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") == 0) {
    char text[2048] = "";
    ::GetWindowTextA(h, text, sizeof text);
    if (text[0]) {
      *reinterpret_cast<std::string*>(lp) = text;
      return FALSE;
    }
  }
  return TRUE;
}
} // namespace

bool WaitUntil(const std::function<bool()>& done, DWORD ms, const std::function<void()>& between)
{
  const ULONGLONG end = ::GetTickCount64() + ms;
  while (!done()) {
    if (::GetTickCount64() > end)
      return false;
    if (between)
      between();
    ::Sleep(20);
  }
  return true;
}

HWND WaitForProcessWindow(DWORD pid, const char* className, const char* caption, DWORD ms)
{
  DWORD start = ::GetTickCount();
  for (;;) {
    WindowSearch s{pid, className, caption, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
    if (s.found)
      return s.found;
    if (::GetTickCount() - start > ms)
      return nullptr;
    ::Sleep(50);
  }
}

HWND WaitForDialogControl(HWND dialog, int controlId, DWORD ms)
{
  DWORD start = ::GetTickCount();
  for (;;) {
    if (!::IsWindow(dialog))
      return nullptr;
    HWND control = ::GetDlgItem(dialog, controlId);
    if (control && ::IsWindowVisible(dialog) && ::IsWindowVisible(control) && ::IsWindowEnabled(control))
      return control;
    if (::GetTickCount() - start > ms)
      return nullptr;
    ::Sleep(20);
  }
}

int CloseProgramDroppingPages(TestProcess& process, HWND main, DWORD ms)
{
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  const DWORD start = ::GetTickCount();
  while (process.Running() && ::GetTickCount() - start <= ms) {
    WindowSearch s{process.Id(), "#32770", "Velmora", nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&s));
    if (s.found && ::IsWindowVisible(s.found)) {
      PressDialogButton(s.found, IDNO);
      while (::IsWindow(s.found) && ::GetTickCount() - start <= ms)
        ::Sleep(20);
    }
    ::Sleep(50);
  }
  return process.WaitForExit(0);
}

HWND StartProgram(TestProcess& process, const std::string& args, const std::string& exe, DWORD ms)
{
  if (!process.Start(exe.empty() ? BinDir() + "velmora.exe" : exe, args))
    return nullptr;
  DWORD start = ::GetTickCount();
  HWND main = WaitForProcessWindow(process.Id(), "Orvenwick.Velmora", nullptr, ms);
  while (main && !::IsWindowVisible(main) && ::GetTickCount() - start <= ms)
    ::Sleep(50);
  return main;
}

std::string ProcessWindows(DWORD pid)
{
  struct TList { DWORD Id; std::string Text; } list{pid, ""};
  ::EnumWindows([](HWND w, LPARAM p) -> BOOL {
    auto* l = reinterpret_cast<TList*>(p);
    DWORD id = 0;
    ::GetWindowThreadProcessId(w, &id);
    if (id != l->Id)
      return TRUE;
    char cls[64] = "", caption[128] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    ::GetWindowTextA(w, caption, sizeof caption);
    l->Text += std::string("[") + cls + " \"" + caption + "\"" + (::IsWindowVisible(w) ? " visible" : "") + "] ";
    if (lstrcmpA(cls, "#32770") == 0 && ::IsWindowVisible(w))
      l->Text += "saying \"" + MessageBoxText(w) + "\" ";
    return TRUE;
  }, reinterpret_cast<LPARAM>(&list));
  return list.Text;
}

std::string MessageBoxText(HWND box)
{
  std::string text;
  ::EnumChildWindows(box, FindStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

void PressDialogButton(HWND dialog, int buttonId)
{
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, buttonId)));
}

std::string MakeScratchFolder(const std::string& name)
{
  std::string folder = TestBinDir() + "scratch\\";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  folder += name + "\\";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((folder + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ::DeleteFileA((folder + fd.cFileName).c_str());
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  return folder;
}

} // namespace testing_support
