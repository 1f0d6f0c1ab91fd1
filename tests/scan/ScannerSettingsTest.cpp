// The scanner settings sheet of the connection and the scanner options page,
// driven by their control ids as a user would, against the record and the
// registry. The capabilities are set by the test, as a query would leave them.
#include <windows.h>
#include <gtest/gtest.h>
#include "scan/ColourResolution.h"
#include <memory>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "base/TMyPropertySheet.h"
#include "owl/TApplication.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"
#include "scan/TTwainSetDialog.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/SheetDriver.h"

using namespace testing_support;

namespace {

// Reads a ScannerSettings string; "<missing>" comes back when nothing is stored, so tests can tell
// an absent value from a written one.
std::string Scanner(const char* name)
{
  char text[50];
  return ReadSettingString("ScannerSettings", name, "<missing>", text, sizeof text);
}

class ScannerSettingsTest : public ::testing::Test {
protected:
  // Runs once for the whole suite, so all tests share the application object and the language
  // module; the sheet title is loaded from that module so that WaitForSheet finds the sheet by its
  // translated title.
  static void SetUpTestSuite()
  {
    App = new owl::TApplication("ScannerSettingsTest");
    Strings = new owl::TModule((BinDir() + "qv_endll.dll").c_str());
    Title = Strings->LoadString(IDS_SCAN_SETTINGS_TITLE);
  }
  void SetUp() override
  {
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
  }
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora"); }

  // A connection whose device offers everything, with the usual lists.
  TTwain* MakeTwain()
  {
    // A new connection per test, with capabilities marked known as after a query and every
    // settable flag set, so the sheet offers each control.
    Twain = std::make_unique<TTwain>(nullptr, nullptr, Strings);
    Twain->CapabilitiesKnown = true;
    TTWAINSettingStruct& s = *Twain->GetSettings();
    s.Page.OrientationSettable = 1;
    s.Page.PageSettable = 1;
    s.Balance.BrightnessSettable = 1;
    s.Balance.ContrastSettable = 1;
    s.Depth.ResolutionSettable = 1;
    s.Depth.ColorSettable = 1;
    // Eight resolutions in rising order; the colour list holds black and white, gray and colour,
    // in that order, as loaded from the language module.
    for (const char* r : {"75", "100", "150", "200", "300", "400", "600", "1200"})
      s.Depth.ResolutionList.AddString(r);
    for (UINT id : {IDS_SCAN_COLOR_BW, IDS_SCAN_COLOR_GRAY, IDS_SCAN_COLOR_RGB})
      s.Depth.ColorList.AddString(Strings->LoadString(id));
    return Twain.get();
  }

  static owl::TApplication* App;
  static owl::TModule* Strings;
  static std::string Title;
  std::unique_ptr<TTwain> Twain;
};

owl::TApplication* ScannerSettingsTest::App = nullptr;
owl::TModule* ScannerSettingsTest::Strings = nullptr;
std::string ScannerSettingsTest::Title;

// The one rule of the depth page and the panel: gray or colour chosen, the
// resolution moves to the nearest entry of 400 dpi or less above it in the
// list; with none selected, the first entry.
TEST(ColourResolution, GrayAndColourTakeTheNearestLowerResolutionOf400OrLess)
{
  // ResolutionForColour takes the list and the selected index and returns the index that should be
  // selected.
  const std::vector<std::string> four = {"75", "150", "300", "600"};
  const std::vector<std::string> all = {"75", "100", "150", "200", "300", "400", "600", "1200"};
  // Traced: in four, 600 at index 3 goes to 300 at index 2, 300 stays, and -1 (no selection) goes
  // to index 0; in all, 1200 at index 7 goes to 400 at index 5.
  const struct { const std::vector<std::string>* List; int Selected; int Expected; } cases[] = {
    {&four, 3, 2}, {&four, 2, 2}, {&four, 0, 0}, {&four, -1, 0},
    {&all, 7, 5}, {&all, 6, 5}, {&all, 5, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.Expected, ResolutionForColour(*c.List, c.Selected)) << c.Selected << " of " << c.List->size();
  const std::vector<std::string> high = {"600", "1200"};
  EXPECT_EQ(1, ResolutionForColour(high, 1)) << "none suits: the selection stays";
  EXPECT_EQ(-1, ResolutionForColour({}, -1));
  // 400 is the highest resolution still allowed with gray or colour; 401 already forces black and
  // white.
  EXPECT_TRUE(OnlyInBlackAndWhite(401));
  EXPECT_FALSE(OnlyInBlackAndWhite(400));
}

TEST_F(ScannerSettingsTest, HighResolutionsGoOnlyWithBlackAndWhite)
{
  // A stored 1200 dpi with Depth 1 opens as black and white, as the checks below show.
  WriteSettingInt("ScannerSettings", "XResolution", 1200);
  WriteSettingInt("ScannerSettings", "Depth", 1);
  TTwain* twain = MakeTwain();
  std::string shown, afterGray, modeAfterHigh, resAfterBack;
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      if (!sheet)
        return;
      HWND page = CurrentPage(sheet);
      shown = ComboSelection(page, IDC_SCAN_RESOLUTION) + " " + ComboSelection(page, IDC_SCAN_COLOR);
      Choose(page, IDC_SCAN_COLOR, Strings->LoadString(IDS_SCAN_COLOR_GRAY).c_str());
      afterGray = ComboSelection(page, IDC_SCAN_RESOLUTION);
      Choose(page, IDC_SCAN_RESOLUTION, "1200");
      modeAfterHigh = ComboSelection(page, IDC_SCAN_COLOR);
      PressSheetButton(sheet, PSBTN_OK);
    });
    // The argument picks the page the sheet opens on: 2 shows resolution and colour, 1 shows
    // brightness and contrast, and 0 shows page size and orientation, as each test's first page
    // shows.
    twain->CmScannerSettings(2);
  }
  EXPECT_EQ("1200 " + Strings->LoadString(IDS_SCAN_COLOR_BW), shown);
  // Choosing gray at 1200 moves the resolution down to 400, the nearest entry of 400 or less.
  EXPECT_EQ("400", afterGray);
  // Choosing 1200 again switches the colour mode back to black and white.
  EXPECT_EQ(Strings->LoadString(IDS_SCAN_COLOR_BW), modeAfterHigh);
  const TTWAINDepthStruct& depth = twain->GetSettings()->Depth;
  EXPECT_EQ(1200, depth.Resolution);
  EXPECT_EQ(1, depth.ColorMode);
  EXPECT_EQ(1200, ReadSettingInt("ScannerSettings", "XResolution", -1));
  EXPECT_EQ(1, ReadSettingInt("ScannerSettings", "Depth", -1));
}

TEST_F(ScannerSettingsTest, SlidersAndEditsFollowEachOther)
{
  TTwain* twain = MakeTwain();
  std::string middle, refusal, keptText;
  bool openAfterRefusal = false;
  int afterTyping = -1;
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      if (!sheet)
        return;
      HWND page = CurrentPage(sheet);
      // The bar position is the value plus 100: position 100 shows "+0", and typing -35 puts the
      // bar at 65.
      Slide(page, IDC_SCAN_BRIGHTNESS_BAR, 140);
      Slide(page, IDC_SCAN_BRIGHTNESS_BAR, 100);
      middle = ItemText(page, IDC_SCAN_BRIGHTNESS);
      Type(page, IDC_SCAN_BRIGHTNESS, "-35");
      afterTyping = SliderPosition(page, IDC_SCAN_BRIGHTNESS_BAR);
      // Out of range: refused with the range, the sheet stays, the text as typed.
      Type(page, IDC_SCAN_CONTRAST, "150");
      TBoxAnswer answer("ScannerSettingsTest"); // the application's name
      ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
      refusal = answer.Wait();
      openAfterRefusal = ::IsWindow(sheet) && ::IsWindowVisible(sheet);
      keptText = ItemText(page, IDC_SCAN_CONTRAST);
      // The plus sign is accepted and stored as typed, as the "+100" read back shows.
      Type(page, IDC_SCAN_CONTRAST, "+100");
      PressSheetButton(sheet, PSBTN_OK);
    });
    twain->CmScannerSettings(1);
  }
  EXPECT_EQ("+0", middle);
  EXPECT_EQ(65, afterTyping);
  EXPECT_EQ("Enter a whole number from -100 to 100.", refusal);
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ("150", keptText);
  // Only the second, accepted OK stores anything; the brightness record and its registry value
  // keep the text "-35".
  EXPECT_STREQ("-35", twain->GetSettings()->Balance.Brightness);
  EXPECT_EQ("-35", Scanner("Brightness"));
  EXPECT_EQ("+100", Scanner("Contrast"));
}

// What the screen shows: the orientation, colour and resolution samples are
// the program's bitmaps for the choices made, at their places.
TEST_F(ScannerSettingsTest, ScreenshotsShowTheSamplesOfTheChoices)
{
  TTwain* twain = MakeTwain();
  std::vector<std::string> wrong; // "bitmap at place: pixels" for every picture not shown
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      if (!sheet)
        return;
      ShowOnTop(sheet);
      // Loads the expected bitmap from the executable's resources and waits for it at the given
      // offset inside the control; a missing bitmap has width 0 and is recorded as -1, and any
      // other nonzero result is recorded as a miss.
      auto expect = [&](HWND page, int place, UINT bitmap, int x, int y) {
        const TPixels picture = ResourcePixels(::GetModuleHandleA(nullptr), bitmap);
        const int left = picture.Width ? WaitForPicture(sheet, ::GetDlgItem(page, place), x, y, picture) : -1;
        if (left != 0)
          wrong.push_back(std::to_string(bitmap) + " at " + std::to_string(place) + ": " + std::to_string(left));
      };
      HWND page = CurrentPage(sheet); // page size and orientation
      Click(page, IDC_SCAN_LANDSCAPE);
      expect(page, IDC_SCAN_SAMPLE, 16, 0, 6);
      KeepScreenshot(sheet, "scanner_settings_landscape.bmp");
      Click(page, IDC_SCAN_PORTRAIT);
      expect(page, IDC_SCAN_SAMPLE, 15, 5, 0);
      page = ShowPage(sheet, 2); // resolution and colour mode
      // Each listed resolution must show its own sample before the next one is chosen.
      const struct { const char* dpi; UINT bitmap; } resolutions[] = {{"75", 12}, {"200", 13}, {"300", 14}};
      for (const auto& r : resolutions) {
        Choose(page, IDC_SCAN_RESOLUTION, r.dpi);
        expect(page, IDC_SCAN_RES_SAMPLE, r.bitmap, 0, 0);
      }
      const struct { UINT mode; UINT bitmap; } modes[] = {
        {IDS_SCAN_COLOR_BW, 9}, {IDS_SCAN_COLOR_GRAY, 10}, {IDS_SCAN_COLOR_RGB, 11}};
      for (const auto& m : modes) {
        Choose(page, IDC_SCAN_COLOR, Strings->LoadString(m.mode).c_str());
        expect(page, IDC_SCAN_COLOR_SAMPLE, m.bitmap, 0, 0);
      }
      KeepScreenshot(sheet, "scanner_settings_depth.bmp");
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    twain->CmScannerSettings(0);
  }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

TEST_F(ScannerSettingsTest, WithoutPredefinedSizesOnlyTheScannersDefaultIsOffered)
{
  WriteSettingInt("ScannerSettings", "UsePredefined", 2);
  TTwain* twain = MakeTwain();
  int entries = -1;
  std::string selection;
  bool portraitEnabled = false;
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      if (!sheet)
        return;
      HWND page = CurrentPage(sheet);
      entries = ComboCount(page, IDC_SCAN_PAGE_SIZE);
      selection = ComboSelection(page, IDC_SCAN_PAGE_SIZE);
      portraitEnabled = IsWindowEnabled(GetDlgItem(page, IDC_SCAN_PORTRAIT)) != FALSE;
      // Landscape is clicked, so OK must store Orientation 1 and set the record's Landscape flag.
      Click(page, IDC_SCAN_LANDSCAPE);
      PressSheetButton(sheet, PSBTN_OK);
    });
    twain->CmScannerSettings(0);
  }
  EXPECT_EQ(1, entries);
  EXPECT_EQ("<none>", selection);
  EXPECT_TRUE(portraitEnabled);
  EXPECT_EQ(-1, twain->GetSettings()->Page.PageIndex);
  EXPECT_EQ(-1, ReadSettingInt("ScannerSettings", "UsePredefined", 0));
  EXPECT_EQ(1, ReadSettingInt("ScannerSettings", "Orientation", -1));
  EXPECT_EQ(1, twain->GetSettings()->Page.Landscape);
}

TEST_F(ScannerSettingsTest, CancelLeavesTheRecordAndTheRegistry)
{
  // With UsePage stored, the page size list has five entries, as checked below.
  WriteSettingInt("TWPage", "UsePage", 1);
  TTwain* twain = MakeTwain();
  int entries = -1;
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      if (!sheet)
        return;
      HWND page = CurrentPage(sheet);
      entries = ComboCount(page, IDC_SCAN_PAGE_SIZE);
      // Changes are made on two different pages and then cancelled, so neither the record
      // (PageIndex 0, Resolution 200) nor the registry may change.
      Choose(page, IDC_SCAN_PAGE_SIZE, "A4 210mm x 297mm");
      page = ShowPage(sheet, 2);
      Choose(page, IDC_SCAN_RESOLUTION, "300");
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    twain->CmScannerSettings(0);
  }
  EXPECT_EQ(5, entries);
  EXPECT_EQ(0, twain->GetSettings()->Page.PageIndex);
  EXPECT_EQ(200, twain->GetSettings()->Depth.Resolution);
  // "<missing>" shows that Cancel wrote no value at all, not even the unchanged ones.
  EXPECT_EQ("<missing>", Scanner("UsePredefined"));
  EXPECT_EQ("<missing>", Scanner("XResolution"));
}

TEST_F(ScannerSettingsTest, UseBoxesFollowTheirNegotiationBoxesButKeepTheirTicks)
{
  // The record is loaded first so the page starts from the defaults, with UseBri ticked on top of
  // them.
  TPropertyStruct settings{};
  LoadPropertyStruct(settings);
  settings.UseBri = true;
  bool useBriEnabled = true, useBriTicked = false, useConEnabled = false;
  TMyPropertySheet sheet(nullptr, "Options probe", 0, false, PSH_NOAPPLYNOW);
  // Built on the sheet and the record it edits; the driver reaches it as the sheet's current page.
  auto* page = new TTwainSetDialog(&sheet, &settings, Strings);
  {
    TDriver driver([&] {
      HWND s = WaitForSheet("Options probe");
      if (!s)
        return;
      HWND p = CurrentPage(s);
      // Unticking the brightness negotiation box disables its use box but leaves its tick, while
      // the contrast use box stays enabled.
      Click(p, IDC_OPT_NEG_BRI);
      useBriEnabled = IsWindowEnabled(GetDlgItem(p, IDC_OPT_USE_BRI)) != FALSE;
      useBriTicked = IsChecked(p, IDC_OPT_USE_BRI);
      useConEnabled = IsWindowEnabled(GetDlgItem(p, IDC_OPT_USE_CON)) != FALSE;
      Click(p, IDC_OPT_SHOW_INTERFACE);
      Click(p, IDC_OPT_USE_PAGE);
      PressSheetButton(s, PSBTN_OK);
    });
    ASSERT_EQ(IDOK, sheet.Execute());
  }
  // Called after the sheet closes, SaveSettings copies the page's choices into the record and
  // writes them to the registry, as the checks below read both.
  page->SaveSettings(&settings);
  EXPECT_FALSE(useBriEnabled);
  EXPECT_TRUE(useBriTicked);
  EXPECT_TRUE(useConEnabled);
  EXPECT_FALSE(settings.NegBri);
  EXPECT_TRUE(settings.UseBri);
  EXPECT_TRUE(settings.AlwaysShowInterface);
  EXPECT_TRUE(settings.UsePage);
  EXPECT_EQ(0, ReadSettingInt("TWPage", "NegBri", -1));
  EXPECT_EQ(1, ReadSettingInt("TWPage", "UseBri", -1));
  EXPECT_EQ(1, ReadSettingInt("TWPage", "UsePage", -1));
  EXPECT_EQ(1, ReadSettingInt("General", "AlwaysShowInterface", -1));
}

} // namespace
