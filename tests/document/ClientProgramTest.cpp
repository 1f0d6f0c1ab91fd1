// The MDI client in the shipped program: pen width and drawing colour kept
// in "Draw", a bitmap pasted from Wine's clipboard through the main window's
// command, and a program whose close asks about the pasted page.
#include <windows.h>
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include "base/SettingsStore.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "tests/support/LanguageLibrary.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

const DWORD Patience = 20000;

class ClientProgramTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
    WriteSettingString("General", "Version", "2.00");
  }
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora"); }

  HWND Start(TestProcess& p) { return StartProgram(p, "", "", Patience); }
};

BOOL CALLBACK FindPageView(HWND w, LPARAM p)
{
  char cls[64] = "";
  ::GetClassNameA(w, cls, sizeof cls);
  if (std::strcmp(cls, "Orvenwick.Velmora.Child") == 0) {
    *reinterpret_cast<HWND*>(p) = w;
    return FALSE;
  }
  return TRUE;
}

TEST_F(ClientProgramTest, PenWidthAndColourComeFromDrawAndGoBack)
{
  WriteSettingInt("Draw", "LineThickness", 7);
  WriteSettingInt("Draw", "ColorRed", 0x1FF); // only the low byte counts
  WriteSettingInt("Draw", "ColorGreen", 2);
  WriteSettingInt("Draw", "ColorBlue", 3);
  TestProcess p;
  HWND main = Start(p);
  ASSERT_NE(nullptr, main);
  WriteSettingInt("Draw", "LineThickness", 0);
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  ASSERT_EQ(0, p.WaitForExit(Patience));
  EXPECT_EQ(7, ReadSettingInt("Draw", "LineThickness", -1));
  EXPECT_EQ(255, ReadSettingInt("Draw", "ColorRed", -1));
  EXPECT_EQ(2, ReadSettingInt("Draw", "ColorGreen", -1));
  EXPECT_EQ(3, ReadSettingInt("Draw", "ColorBlue", -1));
}

TEST_F(ClientProgramTest, PastedBitmapOpensADocumentThatTheProgramsCloseAsksAbout)
{
  // A 2 x 2 colour bitmap at 96 dpi.
  ASSERT_TRUE(PutBlackDibOnClipboard(2, 2, 3780));

  TestProcess p;
  HWND main = Start(p);
  ASSERT_NE(nullptr, main);
  ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(CM_PASTE, 0), 0);
  HWND view = nullptr;
  for (int i = 0; i < 100 && !view; ++i) {
    ::Sleep(100);
    ::EnumChildWindows(main, FindPageView, reinterpret_cast<LPARAM>(&view));
  }
  ASSERT_NE(nullptr, view) << "no page view appeared";
  // Page view, splitter, document, MDI child: the child carries the title.
  HWND child = ::GetParent(::GetParent(::GetParent(view)));
  char title[64] = "";
  ::GetWindowTextA(child, title, sizeof title);
  EXPECT_STREQ("Document 1", title);
  EXPECT_TRUE(::OpenClipboard(nullptr)) << "the program kept the clipboard open";
  ::EmptyClipboard();
  ::CloseClipboard();

  // The pasted page is in no file: the close box asks, and Cancel keeps
  // the program and the page.
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  HWND question = WaitForProcessWindow(p.Id(), "#32770", "Velmora", Patience);
  ASSERT_NE(nullptr, question) << ProcessWindows(p.Id());
  EXPECT_EQ(EnglishLanguageLibrary()->LoadString(IDS_SAVE_CHANGES), MessageBoxText(question));
  PressDialogButton(question, IDCANCEL);
  ASSERT_TRUE(WaitUntil([question] { return !::IsWindow(question); }, Patience));
  EXPECT_EQ(-999, p.WaitForExit(500)) << "Cancel ended the program";
  ::EnumChildWindows(main, FindPageView, reinterpret_cast<LPARAM>(&view));
  EXPECT_TRUE(::IsWindow(view)) << "Cancel closed the document";
  // File > Exit asks the same; No drops the page and the program ends.
  ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(CM_EXIT, 0), 0);
  question = WaitForProcessWindow(p.Id(), "#32770", "Velmora", Patience);
  ASSERT_NE(nullptr, question) << ProcessWindows(p.Id());
  PressDialogButton(question, IDNO);
  EXPECT_EQ(0, p.WaitForExit(Patience));
}

} // namespace
