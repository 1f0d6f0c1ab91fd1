// The About box in the test's own process, over the program's own template
// and version and the English strings: the program's version line, the
// TWAIN manager's entries, and string 1044 when there is no manager.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "app/TAboutDialog.h"
#include "app/TInternetButton.h"
#include "owl/TModule.h"
#include "scan/TTwain.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

struct TShown {
  std::string Caption, Title, VersionLine, ManagerName, ManagerVersion;
  bool LinkOwnerDrawn = false;
};

std::string Text(HWND dialog, int id)
{
  char text[300] = "";
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TShown ShowAbout(owl::TModule& strings)
{
  TShown shown;
  TDriver driver([&] {
    // Found by its class alone: the caption is read, not assumed. Shown,
    // it has set its texts.
    HWND dialog = WaitForShownDialog(nullptr, 15000);
    if (!dialog) {
      // One that never showed is closed unread: the test fails, not hangs.
      if (HWND hidden = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", nullptr, 0))
        PressDialogButton(hidden, IDOK);
      return;
    }
    char caption[100] = "";
    ::GetWindowTextA(dialog, caption, sizeof caption);
    shown.Caption = caption;
    shown.Title = Text(dialog, 105);
    shown.VersionLine = Text(dialog, 107);
    shown.ManagerName = Text(dialog, 4001);
    shown.ManagerVersion = Text(dialog, 4000);
    shown.LinkOwnerDrawn = (::GetWindowLongA(::GetDlgItem(dialog, 103), GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
    PressDialogButton(dialog, IDOK);
  });
  RunAboutBox(nullptr, &strings);
  return shown;
}

TEST(AboutDialogTest, ShowsTheProgramsVersionAndTheManagersEntries)
{
  owl::TModule strings((BinDir() + "qv_endll.dll").c_str());
  // A manager with a version resource: the program's own file under the
  // manager's name (Wine's own manager carries none, and the test's
  // environment lets Wine read the file itself).
  const std::string folder = MakeScratchFolder("twain_with_version");
  ASSERT_TRUE(::CopyFileA((BinDir() + "velmora.exe").c_str(), (folder + "TWAIN_32.DLL").c_str(), FALSE));
  SetTwainManagerFolder(folder.c_str());
  const TShown shown = ShowAbout(strings);
  SetTwainManagerFolder(nullptr);
  EXPECT_EQ("About Velmora", shown.Caption);
  EXPECT_EQ("Velmora", shown.Title);
  EXPECT_EQ("Version 2.26", shown.VersionLine) << "product version 2.2.6";
  EXPECT_EQ("velmora.exe", shown.ManagerName);
  EXPECT_EQ("2.0.0.0", shown.ManagerVersion);
  EXPECT_TRUE(shown.LinkOwnerDrawn);
}

TEST(AboutDialogTest, TheManagerIsLookedForWhereTheScannerConnectionFindsIt)
{
  SetTwainManagerFolder(nullptr);
  EXPECT_FALSE(TTwain::ManagerPath().empty()) << "the system folder's manager";
}

TEST(AboutDialogTest, WithoutAManagerBothFieldsSayNotFound)
{
  owl::TModule strings((BinDir() + "qv_endll.dll").c_str());
  SetTwainManagerFolder(MakeScratchFolder("no_twain").c_str());
  const TShown shown = ShowAbout(strings);
  SetTwainManagerFolder(nullptr);
  EXPECT_EQ("not found", shown.ManagerName);
  EXPECT_EQ("not found", shown.ManagerVersion);
}

TEST(AboutDialogTest, TheVersionTextJoinsMinorAndRelease)
{
  char self[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, self, sizeof self);
  EXPECT_EQ("2.26", ProductVersionText(self));
  EXPECT_EQ("", ProductVersionText("C:\\no\\such\\file.exe"));
  EXPECT_FALSE(std::string(MakerWebSite()).empty());
}

} // namespace
