// Helpers for tests that run under Wine: where the shipped binaries are,
// reading the registry back independently of the code under test, files.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// Folder of velmora.exe and its libraries, as a Windows path with a trailing backslash.
std::string BinDir();
// Folder of the test executables (Windows path, trailing backslash).
std::string TestBinDir();
// The source tree (Windows path, trailing backslash), for fixtures.
std::string SourceDir();
// A Unix path of this machine as Wine sees it (drive Z:), with a trailing backslash.
std::string WinePath(const std::string& unixPath);

// Reads root\path\value raw: false when it is missing.
bool QueryRegistry(HKEY root, const std::string& path, const char* valueName,
                   DWORD* type, std::vector<BYTE>* data);
bool RegistryKeyExists(HKEY root, const std::string& path);
void DeleteRegistryTree(HKEY root, const std::string& path);

// The whole file, or false when it does not exist.
bool ReadWholeFile(const std::string& path, std::string* content);
bool FileExists(const std::string& path);
// How many files and folders a search pattern (a path ending in a wildcard
// name, "folder\\*.pdf") finds.
int CountFiles(const std::string& pattern);

} // namespace testing_support

namespace testing_support {

// A process started by a test; ended by force when the test is done with it.
class TestProcess {
public:
  TestProcess() = default;
  ~TestProcess();
  TestProcess(TestProcess&& o) noexcept;
  TestProcess& operator=(TestProcess&&) = delete;
  TestProcess(const TestProcess&) = delete;

  // Starts exe (full Windows path) with the command line's arguments.
  bool Start(const std::string& exe, const std::string& args = "");
  // The exit code, or -999 when it did not end within ms.
  int WaitForExit(DWORD ms);
  DWORD Id() const { return Info.dwProcessId; }
  bool Running() const;

private:
  PROCESS_INFORMATION Info{};
};

// Polls done until it holds or ms have passed, with between (pumping the
// test's own messages, when it runs the program in-process) and a short
// sleep between looks; false when it never held.
bool WaitUntil(const std::function<bool()>& done, DWORD ms, const std::function<void()>& between = nullptr);

// The top-level windows of process pid, in Z order.
std::vector<HWND> ProcessTopWindows(DWORD pid);
// A top-level window of process pid with that class (and caption, when not
// null), waited for up to ms; null when none came.
HWND WaitForProcessWindow(DWORD pid, const char* className, const char* caption, DWORD ms);
// The windows of that class below parent, at any depth.
std::vector<HWND> ChildrenOfClass(HWND parent, const char* className);
// Pages in a document's tree: the children of its root item.
int TreePages(HWND tree);
// A control of dialog once the dialog is shown and the control is visible
// and enabled (the dialog has set itself up: typing into it now sticks),
// waited for up to ms; null when that did not happen.
HWND WaitForDialogControl(HWND dialog, int controlId, DWORD ms);
// Starts the shipped program (velmora.exe of BinDir() unless exe names
// another) with args and waits up to ms until its main window is shown, as it
// is once the frame and its client are set up; the window (null when none
// came).
HWND StartProgram(TestProcess& process, const std::string& args = "", const std::string& exe = "",
                  DWORD ms = 20000);
// The text of a message box (its static text control), once it is shown.
std::string MessageBoxText(HWND box);
// The process's top-level windows, class and caption (and a shown box's
// text): what stood in the way when a wait fails.
std::string ProcessWindows(DWORD pid);
// Puts a 24-bit black bitmap of pelsPerMeter on the clipboard as CF_DIB;
// false when the clipboard did not take it.
bool PutBlackDibOnClipboard(int width, int height, LONG pelsPerMeter);
// Clicks a dialog's button as a user would.
void PressDialogButton(HWND dialog, int buttonId);
// A fresh empty folder under the test programs' folder (Windows path, trailing backslash).
std::string MakeScratchFolder(const std::string& name);
// Closes the program as its close box does and answers No to each question
// about pages in no file (a test's scans are not kept); the exit code, or
// -999 when it did not end within ms.
int CloseProgramDroppingPages(TestProcess& process, HWND main, DWORD ms);

} // namespace testing_support
