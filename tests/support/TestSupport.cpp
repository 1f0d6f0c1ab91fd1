/*
 * Helpers that start the shipped program as a separate process, find its windows and wait for
 * them, press its dialogs' buttons, and read back what it left in the registry, the file system
 * and the clipboard. Folders come from Unix build paths, which WinePath turns into drive Z: paths.
 * TestProcess owns the handles of a started program and ends it by force when it is destroyed.
 * Waiting is done by polling: WaitUntil, WaitForProcessWindow and WaitForDialogControl look again
 * every few milliseconds until a condition holds or the time runs out. Windows are found through
 * ProcessTopWindows, filtered by class and caption.
 */
#include "tests/support/TestSupport.h"
#include <commctrl.h>
#include <cstdio>
#include <cstring>

namespace testing_support {

// Example: /home/x/bin becomes Z:\home\x\bin\. A path that already ends in a slash gets no second
// backslash, and an empty path gives Z:\.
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
  // The first query passes no buffer and only asks for the size. The second reads into a buffer of
  // that size, then shrinks it to the bytes actually returned. If the value grew in between, the
  // second read fails and false is returned.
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

// RegDeleteTreeA removes the subkeys and values but leaves the key, so RegDeleteKeyA then removes
// the key, now empty. Failures of either are ignored, so deleting a missing tree does nothing.
void DeleteRegistryTree(HKEY root, const std::string& path)
{
  ::RegDeleteTreeA(root, path.c_str());
  ::RegDeleteKeyA(root, path.c_str());
}

bool ReadWholeFile(const std::string& path, std::string* content)
{
  // Binary mode keeps the bytes as they are on disk, with no line-ending translation.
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

int CountFiles(const std::string& pattern)
{
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE)
    return 0;
  int n = 0;
  // FindFirstFileA has already filled in the first match, so the do loop counts it before asking
  // for the next one.
  do
    ++n;
  while (::FindNextFileA(find, &found));
  ::FindClose(find);
  return n;
}

} // namespace testing_support

namespace testing_support {

TestProcess::~TestProcess()
{
  if (Info.hProcess) {
    // The wait gives a terminated process up to five seconds to end before its handles are closed.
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
  // The source is left with null handles, so its destructor closes nothing and each handle is
  // closed exactly once.
  o.Info = PROCESS_INFORMATION{};
}

bool TestProcess::Start(const std::string& exe, const std::string& args)
{
  // The exe path is quoted so that spaces in it survive. The working folder is everything up to
  // and including the last backslash, so Z:\b\p.exe runs in Z:\b\. &cmd[0] gives CreateProcessA
  // the writable buffer it requires.
  std::string cmd = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
  std::string folder = exe.substr(0, exe.rfind('\\') + 1);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  return ::CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &si, &Info) != FALSE;
}

int TestProcess::WaitForExit(DWORD ms)
{
  // -999 covers both a process that was never started and one still running after ms. With ms of 0
  // this only looks whether the process has already ended.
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

std::vector<HWND> ProcessTopWindows(DWORD pid)
{
  struct TList { DWORD Pid; std::vector<HWND> Windows; } list{pid, {}};
  ::EnumWindows([](HWND w, LPARAM p) -> BOOL {
    auto* l = reinterpret_cast<TList*>(p);
    DWORD id = 0;
    ::GetWindowThreadProcessId(w, &id);
    if (id == l->Pid)
      l->Windows.push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&list));
  return list.Windows;
}

namespace {
// The first of the process's top-level windows with that class (and
// caption, when not null); null when there is none.
HWND FindProcessWindow(DWORD pid, const char* className, const char* caption)
{
  for (HWND h : ProcessTopWindows(pid)) {
    char cls[256] = "", text[256] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    ::GetWindowTextA(h, text, sizeof text);
    // The class is compared ignoring case and the caption exactly; a null caption matches any.
    if (lstrcmpiA(cls, className) == 0 && (!caption || lstrcmpA(text, caption) == 0))
      return h;
  }
  return nullptr;
}

struct TClassSearch {
  const char* Class;
  std::vector<HWND> Windows;
};

BOOL CALLBACK CollectOfClass(HWND w, LPARAM p)
{
  auto* search = reinterpret_cast<TClassSearch*>(p);
  char cls[64] = "";
  ::GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, search->Class) == 0)
    search->Windows.push_back(w);
  return TRUE;
}

BOOL CALLBACK FindStaticText(HWND h, LPARAM lp)
{
  char cls[64] = "";
  ::GetClassNameA(h, cls, sizeof cls);
  // The first Static child with nonempty text is taken, and returning FALSE stops the enumeration
  // there. Static children without text are passed over.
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
  // done is checked before the deadline, so a condition that already holds returns true even when
  // ms is 0. GetTickCount64 does not wrap, so end is a plain deadline.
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
    if (HWND found = FindProcessWindow(pid, className, caption))
      return found;
    // Unsigned subtraction of GetTickCount values stays correct across its wrap-around.
    if (::GetTickCount() - start > ms)
      return nullptr;
    ::Sleep(50);
  }
}

std::vector<HWND> ChildrenOfClass(HWND parent, const char* className)
{
  TClassSearch search{className, {}};
  ::EnumChildWindows(parent, CollectOfClass, reinterpret_cast<LPARAM>(&search));
  return search.Windows;
}

int TreePages(HWND tree)
{
  HTREEITEM root = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  int n = 0;
  for (auto item = reinterpret_cast<HTREEITEM>(
         ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(root)));
       item; item = reinterpret_cast<HTREEITEM>(
               ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
    ++n;
  return n;
}

HWND WaitForDialogControl(HWND dialog, int controlId, DWORD ms)
{
  DWORD start = ::GetTickCount();
  for (;;) {
    if (!::IsWindow(dialog))
      return nullptr;
    HWND control = ::GetDlgItem(dialog, controlId);
    // A dialog that exists but is still hidden, or a control not yet visible and enabled, means
    // its setup has not finished, so the loop keeps looking.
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
  // Each visible dialog box with the program's caption is answered No, and the loop waits for it
  // to go before looking again. All of this shares one ms budget counted from the post.
  // WaitForExit(0) then reads the exit code, or -999 when the process is still running.
  while (process.Running() && ::GetTickCount() - start <= ms) {
    HWND found = FindProcessWindow(process.Id(), "#32770", "Velmora");
    if (found && ::IsWindowVisible(found)) {
      PressDialogButton(found, IDNO);
      while (::IsWindow(found) && ::GetTickCount() - start <= ms)
        ::Sleep(20);
    }
    ::Sleep(50);
  }
  return process.WaitForExit(0);
}

HWND StartProgram(TestProcess& process, const std::string& args, const std::string& exe, DWORD ms)
{
  // An empty exe picks the program in BinDir(). After its window is found, the loop also waits for
  // the window to become visible, within the time left of ms counted from start.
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
  std::string text;
  for (HWND w : ProcessTopWindows(pid)) {
    char cls[64] = "", caption[128] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    ::GetWindowTextA(w, caption, sizeof caption);
    // Each window adds an entry such as [#32770 "Title" visible], and a visible dialog also adds
    // the words it says.
    text += std::string("[") + cls + " \"" + caption + "\"" + (::IsWindowVisible(w) ? " visible" : "") + "] ";
    if (lstrcmpA(cls, "#32770") == 0 && ::IsWindowVisible(w))
      text += "saying \"" + MessageBoxText(w) + "\" ";
  }
  return text;
}

std::string MessageBoxText(HWND box)
{
  // A box's text is set while it is set up, before it shows itself: one
  // found by its caption may not have it yet.
  WaitUntil([&] { return !::IsWindow(box) || ::IsWindowVisible(box); }, 15000);
  std::string text;
  ::EnumChildWindows(box, FindStaticText, reinterpret_cast<LPARAM>(&text));
  return text;
}

bool PutBlackDibOnClipboard(int width, int height, LONG pelsPerMeter)
{
  // Each row is padded to a multiple of four bytes. Width 10 gives 240 bits, (240 + 31) / 32 = 8
  // words, so 32 bytes rather than 30. The zero-filled block makes every pixel black and leaves
  // the compression field at BI_RGB.
  const std::size_t rowBytes = static_cast<std::size_t>((width * 24 + 31) / 32) * 4;
  const std::size_t bytes = sizeof(BITMAPINFOHEADER) + rowBytes * static_cast<std::size_t>(height);
  if (!::OpenClipboard(nullptr))
    return false;
  ::EmptyClipboard();
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  bool put = false;
  if (auto* h = block ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(block)) : nullptr) {
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    h->biHeight = height;
    h->biPlanes = 1;
    h->biBitCount = 24;
    h->biXPelsPerMeter = h->biYPelsPerMeter = pelsPerMeter;
    ::GlobalUnlock(block);
    put = ::SetClipboardData(CF_DIB, block) != nullptr;
  }
  ::CloseClipboard();
  // Once SetClipboardData succeeds the clipboard owns the block. It is freed here only when it was
  // not handed over.
  if (block && !put)
    ::GlobalFree(block);
  return put;
}

// Posting returns at once, so the caller does not wait for the dialog to handle the click. The
// notification carries the button's own handle, as a real click does.
void PressDialogButton(HWND dialog, int buttonId)
{
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, buttonId)));
}

std::string MakeScratchFolder(const std::string& name)
{
  std::string folder = TestBinDir() + "scratch\\";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  // Creating a folder that already exists fails, and that failure is ignored so the folder can be
  // reused.
  folder += name + "\\";
  ::CreateDirectoryA(folder.c_str(), nullptr);
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((folder + "*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      // Only files directly in the folder are deleted; subfolders and their contents are left in
      // place.
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        ::DeleteFileA((folder + fd.cFileName).c_str());
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
  }
  return folder;
}

} // namespace testing_support
