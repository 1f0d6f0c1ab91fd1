/*
 * Installs a test data source where the TWAIN manager looks for sources, steers it through a
 * control.ini and reads back the lines it writes to record.txt, pumps messages so the connection
 * sees its own, and answers dialogs from worker threads. Every helper that touches the source's
 * files goes through SourceFolder, so they all share one scratch folder per process. Tests are
 * expected to call InstallTestSource, then ConfigureSource before each run, then read RecordLines
 * or Recorded after pumping.
 */
#include "tests/support/TwainSupport.h"
#include <cstdio>
#include <fstream>
#include "base/AppMessages.h"
#include "owl/TModule.h"
#include "scan/TTwain.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/LanguageLibrary.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace scan_tests {

bool InstallTestSource()
{
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, sizeof windows);
  std::string folder = std::string(windows) + "\\twain_64";
  // Fails harmlessly when the folder already exists; success is decided by the copy that follows.
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string target = folder + "\\sane.ds";
  std::string source = TestBinDir() + "velmora_test.ds";
  // FALSE lets the copy overwrite an existing sane.ds.
  if (!CopyFileA(source.c_str(), target.c_str(), FALSE)) {
    // Once this process's manager has loaded the source, the file cannot be
    // replaced: the same file in place will do.
    std::string installed, wanted;
    // A copy that fails only counts as success when the installed bytes equal the wanted ones.
    if (!ReadWholeFile(target, &installed) || !ReadWholeFile(source, &wanted) || installed != wanted) return false;
  }
  // Wine's own camera source (wineboot puts it into every prefix) names
  // itself after whatever camera or card is plugged into the machine: without
  // it the manager lists the test source's names alone.
  std::string camera = folder + "\\gphoto2.ds";
  DeleteFileA(camera.c_str());
  // Checks the file's absence rather than the delete's result, so a prefix that never had the
  // camera source also passes.
  if (GetFileAttributesA(camera.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  // Set in this process's environment, so anything loaded into the process afterwards sees the
  // scratch folder.
  SetEnvironmentVariableA("VELMORA_TEST_DS", SourceFolder().c_str());
  return true;
}

std::string SourceFolder()
{
  // A function-local static: the folder is made on the first call, and every later call returns
  // the same path.
  static std::string folder = MakeScratchFolder("twain_source");
  return folder;
}

void WriteControlFile(const std::string& folder, const char* section,
                      const std::map<std::string, std::string>& values)
{
  std::string ini = folder + "control.ini";
  // Deleting first keeps keys or sections from an earlier configuration from surviving.
  DeleteFileA(ini.c_str());
  for (const auto& v : values)
    WritePrivateProfileStringA(section, v.first.c_str(), v.second.c_str(), ini.c_str());
  // The all-null call flushes the profile cache, so the file is complete on disk before the source
  // reads it.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, ini.c_str());
  // Removing the record means the next RecordLines shows only what this configuration produced.
  DeleteFileA((folder + "record.txt").c_str());
}

void ConfigureSource(const std::map<std::string, std::string>& values)
{
  WriteControlFile(SourceFolder(), "Source", values);
}

std::vector<std::string> FileLines(const std::string& path)
{
  std::vector<std::string> lines;
  // A missing file leaves the stream failed, so the loop never runs and the result is empty.
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // getline splits only on '\n', so a CRLF file would leave '\r' on each line and break exact
    // comparisons.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> RecordLines()
{
  return FileLines(SourceFolder() + "record.txt");
}

int FindLine(const std::vector<std::string>& lines, const std::string& text, int from)
{
  // A negative from is clamped to 0; a from at or past the end returns -1.
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)] == text) return i;
  return -1;
}

bool Recorded(const std::string& text)
{
  return FindLine(RecordLines(), text) >= 0;
}

void ResetSettings()
{
  DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
}

int PumpUntilImagesReceived(TTwain& twain, HWND notify, DWORD ms)
{
  ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Checked before ProcessMessage so the connection cannot swallow the notification; the image
      // count comes back in lParam.
      if (msg.hwnd == notify && msg.message == WM_USER && msg.wParam == WMU_IMAGES_RECEIVED)
        return static_cast<int>(msg.lParam);
      // Messages the connection claims are neither translated nor dispatched.
      if (twain.ProcessMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    ULONGLONG now = GetTickCount64();
    if (now >= end) return -1;
    // Sleeps at most 100 ms and wakes early on any input: with 250 ms left it waits 100, with 30
    // left it waits 30.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now < 100 ? end - now : 100),
                              QS_ALLINPUT);
  }
}

void Pump(TTwain* twain, DWORD ms)
{
  ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A null twain is allowed; then every message is dispatched.
      if (twain && twain->ProcessMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

owl::TModule* Strings()
{
  return EnglishLanguageLibrary();
}

TBoxAnswerer::TBoxAnswerer(const char* caption, int button, DWORD waitMs)
  : Caption(caption), Button(button), WaitMs(waitMs), Seen("<no box>")
{
  // The thread starts at once, so the box may be opened right after construction; the object must
  // outlive the thread, which the destructor waits for.
  Thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

TBoxAnswerer::~TBoxAnswerer()
{
  if (Thread) {
    // With the default WaitMs this waits up to 15000 ms.
    WaitForSingleObject(Thread, WaitMs + 5000);
    CloseHandle(Thread);
  }
}

std::string TBoxAnswerer::Text()
{
  if (Thread) {
    WaitForSingleObject(Thread, WaitMs + 5000);
    CloseHandle(Thread);
    // Clearing the handle makes the destructor skip a second wait and close.
    Thread = nullptr;
  }
  return Seen;
}

DWORD WINAPI TBoxAnswerer::Run(void* p)
{
  auto* self = static_cast<TBoxAnswerer*>(p);
  // When no box with that caption shows within WaitMs, Seen keeps "<no box>".
  HWND box = WaitForShownDialog(self->Caption.c_str(), self->WaitMs);
  if (box) {
    // The text is read before the button press closes the box.
    self->Seen = MessageBoxText(box);
    PressDialogButton(box, self->Button);
  }
  return 0;
}

namespace {

// EnumChildWindows callback: the class name is compared case-insensitively, and FALSE stops the
// enumeration at the first list box.
BOOL CALLBACK FindList(HWND child, LPARAM param)
{
  char cls[64];
  GetClassNameA(child, cls, sizeof cls);
  if (lstrcmpiA(cls, "ListBox") == 0) {
    *reinterpret_cast<HWND*>(param) = child;
    return FALSE;
  }
  return TRUE;
}

} // namespace

DWORD WINAPI UseSourceDialog(void* p)
{
  auto* user = static_cast<TSourceDialogUser*>(p);
  // Its list is filled while it is set up, before it is shown.
  HWND dialog = WaitForShownDialog(nullptr, 10000);
  if (!dialog) return 0;
  // Set even when the dialog has no list box, so a test can tell "no dialog" from "no entries".
  user->Seen = true;
  HWND list = nullptr;
  EnumChildWindows(dialog, FindList, reinterpret_cast<LPARAM>(&list));
  if (list) {
    int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      user->Listed.push_back(text);
    }
    if (user->Pick) {
      // A start of -1 searches the whole list for a case-insensitive full match; when none is
      // found, LB_ERR is passed on and the selection is cleared.
      int index = static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                reinterpret_cast<LPARAM>(user->Pick)));
      SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
  }
  // OK is pressed only when a Pick was given.
  PressDialogButton(dialog, user->Pick ? IDOK : IDCANCEL);
  return 0;
}

} // namespace scan_tests
