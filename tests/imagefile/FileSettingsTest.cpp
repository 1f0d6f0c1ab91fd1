// The file settings page on an options sheet, driven by its control ids as
// a user would, against the record, the registry's settings, the user's
// file types and the Still Image registration.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "base/ContextHelp.h"
#include "base/SettingsStore.h"
#include "base/TMyPropertySheet.h"
#include "imagefile/FileRegistrations.h"
#include "imagefile/TFileSetDialog.h"
#include "owl/TApplication.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/SheetDriver.h"

using namespace testing_support;

namespace {

// The extensions whose user class keys Clean deletes, so each test sees none of them taken.
const char* const Extensions[] = {".pcx", ".bmp", ".jpg", ".jpeg", ".tif", ".tiff"};

std::string TypeOf(const char* extension)
{
  char type[260];
  return ReadClassesRootValue(extension, "", "<none>", type, sizeof type);
}

class FileSettingsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    App = new owl::TApplication("FileSettingsTest");
    // One application and one string library serve every test in the suite.
    Strings = new owl::TModule((BinDir() + "qv_endll.dll").c_str());
  }
  // Cleaning before loading makes Settings hold the defaults of an empty store, which is why
  // CancelChangesNothing expects a JPEG quality of 75.
  void SetUp() override { Clean(); LoadPropertyStruct(Settings); }
  void TearDown() override { Clean(); }
  static void Clean()
  {
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
    for (const char* e : Extensions)
      DeleteRegistryTree(HKEY_CURRENT_USER, std::string("Software\\Classes\\") + e);
    DeleteRegistryTree(HKEY_CURRENT_USER, std::string("Software\\Classes\\") + BlackWhiteFileType);
    DeleteRegistryTree(HKEY_CURRENT_USER, std::string("Software\\Classes\\") + ColourFileType);
  }

  // Runs the page on a sheet of its own while work drives it; OK stores it
  // as the options command does.
  int Run(const std::function<void(HWND sheet, HWND page)>& work)
  {
    // PSH_NOAPPLYNOW hides Apply, so only OK or Cancel ends the sheet; the title is what
    // WaitForSheet looks for.
    TMyPropertySheet sheet(nullptr, "Files probe", 0, false, PSH_NOAPPLYNOW);
    auto* page = new TFileSetDialog(&sheet, &Settings, Strings);
    int result;
    {
      // The driver works the sheet from outside while Execute runs its modal loop; the inner block
      // keeps its lifetime to that call.
      TDriver driver([&] {
        HWND s = WaitForSheet("Files probe");
        if (s)
          work(s, CurrentPage(s));
      });
      result = sheet.Execute();
    }
    // Only OK stores the page, so after Cancel the settings and registry stay as they were.
    if (result == IDOK)
      page->SaveSettings(&Settings);
    return result;
  }

  static owl::TApplication* App;
  static owl::TModule* Strings;
  TPropertyStruct Settings{};
};

owl::TApplication* FileSettingsTest::App = nullptr;
owl::TModule* FileSettingsTest::Strings = nullptr;

TEST_F(FileSettingsTest, OkStoresTheFileValuesAndTheQuestion)
{
  // Set before the sheet opens, so the combo's first selection can be checked as "300".
  Settings.AssumedDPI = 300;
  std::string shownDpi;
  bool comboAfterWarn = true;
  ASSERT_EQ(IDOK, Run([&](HWND sheet, HWND page) {
    shownDpi = ComboSelection(page, IDC_FILE_ASSUMED_DPI);
    Click(page, IDC_FILE_ASSUME_DPI);
    Choose(page, IDC_FILE_ASSUMED_DPI, "600");
    Click(page, IDC_FILE_WARN_DPI);
    // After the warn box is clicked, the DPI combo is expected to be disabled.
    comboAfterWarn = IsWindowEnabled(GetDlgItem(page, IDC_FILE_ASSUMED_DPI)) != FALSE;
    // The quality is kept as typed: 5 is stored, not raised to some minimum.
    Type(page, IDC_FILE_JPEG_QUALITY, "5"); // taken as typed
    Click(page, IDC_FILE_SCAN_INVERTED);
    Click(page, IDC_FILE_ASK_NEXT_PAGE);
    PressSheetButton(sheet, PSBTN_OK);
  }));
  EXPECT_EQ("300", shownDpi);
  EXPECT_FALSE(comboAfterWarn);
  EXPECT_EQ(5, Settings.JPEGCompression);
  EXPECT_EQ(600, Settings.AssumedDPI);
  EXPECT_FALSE(Settings.AssumeDPI);
  EXPECT_TRUE(Settings.Warning);
  EXPECT_TRUE(Settings.ScanInverted);
  // Reading back from the store proves OK wrote the values, not only the in-memory record.
  TPropertyStruct stored{};
  LoadPropertyStruct(stored);
  EXPECT_EQ(5, stored.JPEGCompression);
  EXPECT_EQ(600, stored.AssumedDPI);
  EXPECT_TRUE(stored.ScanInverted);
  // The next-page question lives outside the record, under General, so it is read from the store
  // directly.
  EXPECT_EQ(1, ReadSettingInt("General", "AskForScanNextPage", -1));
}

TEST_F(FileSettingsTest, CancelChangesNothing)
{
  // .bmp belongs to another program; ticking its box and then cancelling must leave that type
  // untouched.
  SetClassesRootValue("", ".bmp", "OtherViewer.Bitmap");
  ASSERT_EQ(IDCANCEL, Run([&](HWND sheet, HWND page) {
    Click(page, IDC_FILE_ASSOC_BMP);
    Click(page, IDC_FILE_ASK_NEXT_PAGE);
    Type(page, IDC_FILE_JPEG_QUALITY, "90");
    PressSheetButton(sheet, PSBTN_CANCEL);
  }));
  EXPECT_EQ("OtherViewer.Bitmap", TypeOf(".bmp"));
  EXPECT_EQ(-1, ReadSettingInt("General", "AskForScanNextPage", -1));
  EXPECT_EQ(-1, ReadSettingInt("FilePage", "JPEGCompression", -1));
  EXPECT_EQ(75, Settings.JPEGCompression);
}

TEST_F(FileSettingsTest, APairHalfTakenStaysAsItIsUntilTheBoxIsChanged)
{
  Associate(".jpg");
  SetClassesRootValue("", ".jpeg", "OtherViewer.Jpeg");
  UINT shown = 0;
  ASSERT_EQ(IDOK, Run([&](HWND sheet, HWND page) {
    shown = CheckState(page, IDC_FILE_ASSOC_JPG);
    PressSheetButton(sheet, PSBTN_OK);
  }));
  // One of the pair taken and one not shows as indeterminate, and OK without a click keeps each as
  // it was.
  EXPECT_EQ(static_cast<UINT>(BST_INDETERMINATE), shown);
  EXPECT_EQ(ColourFileType, TypeOf(".jpg"));
  EXPECT_EQ("OtherViewer.Jpeg", TypeOf(".jpeg"));

  // Both taken: a plain check box; unticking gives both back.
  Associate(".jpeg");
  // With both taken the box is plainly checked; one click unticks it, giving .jpg no type and
  // .jpeg the type remembered when it was taken.
  ASSERT_EQ(IDOK, Run([&](HWND sheet, HWND page) {
    shown = CheckState(page, IDC_FILE_ASSOC_JPG);
    Click(page, IDC_FILE_ASSOC_JPG);
    PressSheetButton(sheet, PSBTN_OK);
  }));
  EXPECT_EQ(static_cast<UINT>(BST_CHECKED), shown);
  EXPECT_EQ("<none>", TypeOf(".jpg"));
  EXPECT_EQ("OtherViewer.Jpeg", TypeOf(".jpeg"));
}

TEST_F(FileSettingsTest, TickedTypesAreTakenAndUntickedOnesGivenBack)
{
  SetClassesRootValue("", ".tif", "OtherViewer.Tiff");
  ASSERT_EQ(IDOK, Run([&](HWND sheet, HWND page) {
    Click(page, IDC_FILE_ASSOC_PCX);
    // The TIF box covers both .tif and .tiff; the other program's .tif type is remembered when it
    // is taken.
    Click(page, IDC_FILE_ASSOC_TIF);
    PressSheetButton(sheet, PSBTN_OK);
  }));
  EXPECT_EQ(BlackWhiteFileType, TypeOf(".pcx"));
  EXPECT_EQ(ColourFileType, TypeOf(".tif"));
  EXPECT_EQ(ColourFileType, TypeOf(".tiff"));
  EXPECT_EQ("<none>", TypeOf(".bmp"));
  bool pcxShown = false;
  ASSERT_EQ(IDOK, Run([&](HWND sheet, HWND page) {
    pcxShown = IsChecked(page, IDC_FILE_ASSOC_PCX);
    // Unticking gives .tif back its earlier type and leaves .tiff, which had none, with none.
    Click(page, IDC_FILE_ASSOC_TIF);
    PressSheetButton(sheet, PSBTN_OK);
  }));
  EXPECT_TRUE(pcxShown);
  EXPECT_EQ(BlackWhiteFileType, TypeOf(".pcx"));
  EXPECT_EQ("OtherViewer.Tiff", TypeOf(".tif"));
  EXPECT_EQ("<none>", TypeOf(".tiff"));
}

TEST_F(FileSettingsTest, TheStillImageBoxRegistersAndRemovesTheProgram)
{
  bool shown = false, enabled = false;
  ASSERT_EQ(IDOK, Run([&](HWND sheet, HWND page) {
    shown = IsChecked(page, IDC_FILE_STILL_IMAGE);
    enabled = IsWindowEnabled(GetDlgItem(page, IDC_FILE_STILL_IMAGE)) != FALSE;
    Click(page, IDC_FILE_STILL_IMAGE);
    PressSheetButton(sheet, PSBTN_OK);
  }));
  // With empty settings the box starts ticked and enabled, so the first click switches
  // registration off.
  EXPECT_TRUE(shown);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(0, ReadSettingInt("General", "StillImage", -1));
  std::vector<BYTE> data;
  const char* apps = "Software\\Microsoft\\Windows\\CurrentVersion\\StillImage\\Registered Applications";
  EXPECT_FALSE(QueryRegistry(HKEY_LOCAL_MACHINE, apps, "Velmora", nullptr, &data));

  // Switched off, opening the page does not register again.
  ASSERT_EQ(IDOK, Run([&](HWND sheet, HWND page) {
    shown = IsChecked(page, IDC_FILE_STILL_IMAGE);
    Click(page, IDC_FILE_STILL_IMAGE);
    PressSheetButton(sheet, PSBTN_OK);
  }));
  EXPECT_FALSE(shown);
  // The second click switches it back on: the setting becomes 1 and the machine-wide record
  // returns, so it is removed below.
  EXPECT_EQ(1, ReadSettingInt("General", "StillImage", -1));
  EXPECT_TRUE(QueryRegistry(HKEY_LOCAL_MACHINE, apps, "Velmora", nullptr, &data));
  DisableStillImage();
}

// Kept at namespace scope because the viewer is a plain function pointer and cannot capture state.
std::vector<std::string> HelpAsked;
void RecordHelp(HWND control, const std::string& path, const DWORD* ids)
{
  // Each request is recorded as control id, the two ids given to the viewer and the path's text
  // from its last "::", for example "116 116 337 ::/TextPopups.txt".
  HelpAsked.push_back(std::to_string(GetDlgCtrlID(control)) + " " + std::to_string(ids[0]) + " " +
                      std::to_string(ids[1]) + " " + path.substr(path.rfind("::")));
}

TEST_F(FileSettingsTest, ContextHelpNamesTheControlsTopic)
{
  HelpAsked.clear();
  // The viewer is replaced so a help request is recorded instead of shown, and it is reset to
  // nullptr once the sheet is closed.
  SetContextHelpViewer(RecordHelp);
  Run([&](HWND sheet, HWND page) {
    for (int id : {IDC_FILE_ASSOC_JPG, IDC_FILE_STILL_IMAGE, IDC_FILE_ASSUMED_DPI})
      AskHelp(page, id);
    PressSheetButton(sheet, PSBTN_CANCEL);
  });
  SetContextHelpViewer(nullptr);
  // The Still Image box has no topic.
  ASSERT_EQ(2u, HelpAsked.size());
  EXPECT_EQ("116 116 337 ::/TextPopups.txt", HelpAsked[0]);
  EXPECT_EQ("104 104 301 ::/TextPopups.txt", HelpAsked[1]);
}

} // namespace
