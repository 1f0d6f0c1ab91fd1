// The shipped velmora.exe started for real: single instance, settings
// rules, the language library, the main window and its stored placement.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "base/SettingsStore.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

const char* const MainClass = "Orvenwick.Velmora";
const DWORD Patience = 20000;

std::string Exe() { return BinDir() + "velmora.exe"; }

// A 2 x 2 24-bit bitmap file.
std::string WriteBmp(const std::string& path)
{
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = 2;
  info.biHeight = 2;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biXPelsPerMeter = info.biYPelsPerMeter = 3937; // 100 dpi
  const unsigned char bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = static_cast<DWORD>(file.bfOffBits + sizeof bits);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(&info, sizeof info, 1, f);
  std::fwrite(bits, sizeof bits, 1, f);
  std::fclose(f);
  return path;
}

BOOL CALLBACK CountPageViews(HWND w, LPARAM p)
{
  char cls[64] = "";
  ::GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, "Orvenwick.Velmora.Child") == 0)
    ++*reinterpret_cast<int*>(p);
  return TRUE;
}

int PageViews(HWND main)
{
  int n = 0;
  ::EnumChildWindows(main, CountPageViews, reinterpret_cast<LPARAM>(&n));
  return n;
}

class StartupTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
    WriteSettingString("General", "Version", "2.00");
  }
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora"); }

  // Starts the program and waits for its main window.
  HWND StartProgram(TestProcess& p, const std::string& exe = Exe())
  {
    return testing_support::StartProgram(p, "", exe, Patience);
  }
  void CloseProgram(TestProcess& p, HWND main)
  {
    ::PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, p.WaitForExit(Patience));
  }
  std::string Setting(const char* section, const char* name)
  {
    char buf[260];
    return ReadSettingString(section, name, "<none>", buf, sizeof buf);
  }
};

TEST_F(StartupTest, MainWindowHasTheMenuAndItsPlacementIsStoredAndRestored)
{
  {
    TestProcess p;
    HWND main = StartProgram(p);
    ASSERT_NE(nullptr, main);
    char title[64] = "";
    GetWindowTextA(main, title, sizeof title);
    EXPECT_STREQ("Velmora", title);
    // Menus live in their process; that it is the library's menu 2 shows
    // in its Exit command closing the program below.
    EXPECT_NE(nullptr, GetMenu(main));
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, "Orvenwick.Velmora");
    EXPECT_NE(nullptr, mutex);
    if (mutex)
      CloseHandle(mutex);
    SetWindowPos(main, nullptr, 40, 50, 640, 480, SWP_NOZORDER);
    CloseProgram(p, main);
  }
  EXPECT_EQ(640, ReadSettingInt("WindowSettings", "Width", 0));
  EXPECT_EQ(480, ReadSettingInt("WindowSettings", "Height", 0));
  EXPECT_EQ(40, ReadSettingInt("WindowSettings", "Left", 0));
  EXPECT_EQ(50, ReadSettingInt("WindowSettings", "Top", 0));
  EXPECT_EQ(0, ReadSettingInt("WindowSettings", "Maximized", -1));
  EXPECT_EQ(0, ReadSettingInt("WindowSettings", "ClientMaximized", -1));

  TestProcess again;
  HWND main = StartProgram(again);
  ASSERT_NE(nullptr, main);
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(40, r.left);
  EXPECT_EQ(50, r.top);
  EXPECT_EQ(640, r.right - r.left);
  EXPECT_EQ(480, r.bottom - r.top);
  PostMessageA(main, WM_COMMAND, MAKEWPARAM(24310, 0), 0); // Exit
  EXPECT_EQ(0, again.WaitForExit(Patience));
}

// Fresh settings: the default scanner is determined at start-up, and the
// shipped folder has no WIA library. The files open only after that, so a
// box on the way would keep them from opening.
TEST_F(StartupTest, AFreshStartShowsNoBoxAndOpensTheFilesOfItsCommandLine)
{
  ASSERT_FALSE(FileExists(BinDir() + "qv_wia.dll"));
  const std::string folder = MakeScratchFolder("startup_files");
  const std::string first = WriteBmp(folder + "first.bmp");
  const std::string second = WriteBmp(folder + "second page.bmp");
  TestProcess p;
  HWND main = testing_support::StartProgram(p, "\"" + first + "\" \"" + second + "\"", Exe(), Patience);
  ASSERT_NE(nullptr, main);
  const ULONGLONG end = GetTickCount64() + Patience;
  while (PageViews(main) < 2 && GetTickCount64() < end)
    Sleep(100);
  EXPECT_EQ(2, PageViews(main)) << "the command line's files did not open; the windows: " << ProcessWindows(p.Id());
  EXPECT_EQ(nullptr, WaitForProcessWindow(p.Id(), "#32770", "GetLastError", 0));
  CloseProgram(p, main);
}

TEST_F(StartupTest, MaximizedWithoutAStoredSizeStillOpensMaximized)
{
  WriteSettingInt("WindowSettings", "Maximized", 1);
  TestProcess p;
  HWND main = StartProgram(p);
  ASSERT_NE(nullptr, main);
  // The window exists before it is shown maximized.
  for (int i = 0; i < 100 && !(IsWindowVisible(main) && IsZoomed(main)); ++i)
    Sleep(100);
  EXPECT_TRUE(IsZoomed(main));
  CloseProgram(p, main);
  EXPECT_EQ(1, ReadSettingInt("WindowSettings", "Maximized", 0));
}

TEST_F(StartupTest, AnotherSettingsVersionDeletesEverySetting)
{
  WriteSettingString("General", "Version", "1.13");
  WriteSettingInt("PrintPage", "Zoom", 50);
  TestProcess p;
  HWND main = StartProgram(p);
  ASSERT_NE(nullptr, main);
  CloseProgram(p, main);
  EXPECT_EQ("2.00", Setting("General", "Version"));
  EXPECT_EQ(-1, ReadSettingInt("PrintPage", "Zoom", -1));
}

TEST_F(StartupTest, AnInterruptedScanForcesTheScannerInterfaceAndTheDepthRestarts)
{
  WriteSettingInt("General", "AcquireStart", 1);
  WriteSettingInt("FilePage", "TraceDepth", 7);
  TestProcess p;
  HWND main = StartProgram(p);
  ASSERT_NE(nullptr, main);
  CloseProgram(p, main);
  EXPECT_EQ(0, ReadSettingInt("General", "AcquireStart", -1));
  EXPECT_EQ(1, ReadSettingInt("General", "AlwaysShowInterface", -1));
  EXPECT_EQ(0, ReadSettingInt("FilePage", "TraceDepth", -1));
}

TEST_F(StartupTest, TheTraceQuestionAnsweredNoSwitchesTracingOff)
{
  WriteSettingInt("FilePage", "DoTrace", 1);
  TestProcess p;
  ASSERT_TRUE(p.Start(Exe()));
  HWND box = WaitForProcessWindow(p.Id(), "#32770", "Velmora", Patience);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("Velmora:\nLog function is enabled. Do you want to keep it enabled?", MessageBoxText(box));
  PressDialogButton(box, IDNO);
  HWND main = WaitForProcessWindow(p.Id(), MainClass, nullptr, Patience);
  ASSERT_NE(nullptr, main);
  CloseProgram(p, main);
  EXPECT_EQ(0, ReadSettingInt("FilePage", "DoTrace", -1));
}

// The language decides the library's file name: "Nl" asks for the Dutch
// one, which is not there; "Fr" and "nl" take the English one.
TEST_F(StartupTest, LanguagesChooseTheirLibrary)
{
  for (const char* english : {"Fr", "nl", "En"}) {
    WriteSettingString("General", "Language", english);
    TestProcess p;
    HWND main = StartProgram(p);
    ASSERT_NE(nullptr, main) << english;
    CloseProgram(p, main);
  }
  WriteSettingString("General", "Language", "Nl");
  TestProcess p;
  ASSERT_TRUE(p.Start(Exe()));
  HWND box = WaitForProcessWindow(p.Id(), "#32770", "Velmora Error", Patience);
  ASSERT_NE(nullptr, box);
  EXPECT_EQ("Velmora:\nCan't load " + BinDir() + "qv_nldll.dll.", MessageBoxText(box));
  PressDialogButton(box, IDOK);
  EXPECT_EQ(0, p.WaitForExit(Patience));
}

// A library that is not there, and one that is there but does not load (a
// damaged file), give the same box, and the process ends with 0.
TEST_F(StartupTest, AnUnloadableLanguageLibraryIsReportedAndTheProgramEndsWithZero)
{
  struct { const char* name; const char* contents; } cases[] = {
    {"missing", nullptr},
    {"damaged", "MZ\x90\0 this is no library"},
  };
  for (const auto& c : cases) {
    std::string folder = MakeScratchFolder(std::string("language-") + c.name);
    ASSERT_TRUE(CopyFileA(Exe().c_str(), (folder + "velmora.exe").c_str(), FALSE)) << c.name;
    const std::string library = folder + "qv_endll.dll";
    ::DeleteFileA(library.c_str());
    if (c.contents) {
      FILE* f = std::fopen(library.c_str(), "wb");
      ASSERT_NE(nullptr, f) << c.name;
      std::fwrite(c.contents, 1, 24, f);
      std::fclose(f);
    }
    TestProcess p;
    ASSERT_TRUE(p.Start(folder + "velmora.exe")) << c.name;
    HWND box = WaitForProcessWindow(p.Id(), "#32770", "Velmora Error", Patience);
    ASSERT_NE(nullptr, box) << c.name;
    EXPECT_EQ("Velmora:\nCan't load " + library + ".", MessageBoxText(box)) << c.name;
    PressDialogButton(box, IDOK);
    // No further box: the process ends by itself.
    EXPECT_EQ(0, p.WaitForExit(Patience)) << c.name;
    EXPECT_EQ(nullptr, WaitForProcessWindow(p.Id(), MainClass, nullptr, 0)) << c.name;
  }
}

TEST_F(StartupTest, ASecondStartBringsTheFirstForwardAndEnds)
{
  TestProcess first;
  HWND main = StartProgram(first);
  ASSERT_NE(nullptr, main);
  ShowWindow(main, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(main));

  TestProcess second;
  ASSERT_TRUE(second.Start(Exe()));
  EXPECT_EQ(0, second.WaitForExit(Patience));
  DWORD start = GetTickCount();
  while (IsIconic(main) && GetTickCount() - start < 5000)
    Sleep(50);
  EXPECT_FALSE(IsIconic(main));
  EXPECT_TRUE(first.Running());
  CloseProgram(first, main);
}

} // namespace
