// The print settings sheet of the client, driven by its pages' control ids
// as a user would, against the record and the registry; the printers page
// lists the private spooler's queues.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "base/ContextHelp.h"
#include "base/SettingsStore.h"
#include "base/TMyPropertySheet.h"
#include "document/TVelmoraClient.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TPrintAlignDialog.h"
#include "print/TPrintClipDialog.h"
#include "print/TPrintCopiesDialog.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/SheetDriver.h"

using namespace testing_support;
using namespace print_testing;

namespace {

// Reads one value from the registry's PrintPage section into a 260-character buffer and returns
// "<missing>" when it is absent, so a test can tell a stored value from none.
std::string Setting(const char* name)
{
  char text[260];
  return ReadSettingString("PrintPage", name, "<missing>", text, sizeof text);
}

// One application, string module, settings record, client and frame serve every test of the suite.
// They are held in the static fields below, and each test resets only the record and the registry.
class PrintSettingsTest : public ::testing::Test {
protected:
  // Runs once before the first test. It clears stored page values, loads the strings from
  // qv_endll.dll next to the binary, builds the client over the shared record and shows the frame.
  // The drivers find the sheet by the title loaded last.
  static void SetUpTestSuite()
  {
    DeleteRegistryTree(HKEY_CURRENT_USER, std::string(SettingsRootKey) + "PrintPage");
    App = new owl::TApplication("PrintSettingsTest");
    Strings = new owl::TModule((BinDir() + "qv_endll.dll").c_str());
    Settings = new TPropertyStruct(DefaultPrintSettings());
    Client = new TVelmoraClient(Strings, Settings, "En");
    Frame = new owl::TMDIFrame("Velmora print settings test", 0, *Client);
    App->SetMainWindow(Frame);
    ASSERT_TRUE(Frame->Create());
    Frame->ShowWindow(SW_SHOW);
    // Lets the frame finish showing before the first test opens a sheet on it.
    App->PumpWaitingMessages();
    Title = Strings->LoadString(IDS_PRINT_SETTINGS_TITLE);
  }

  // Each test starts from the defaults. The assert stops the test early when CUPS_SERVER is unset,
  // because the printers page lists the spooler's queues. Then the PrintPage tree is deleted and
  // the shared record is reset, so no test sees another's choices.
  void SetUp() override
  {
    ASSERT_FALSE(Env("CUPS_SERVER").empty()) << "run through CTest: the spooler fixture sets CUPS_SERVER";
    DeleteRegistryTree(HKEY_CURRENT_USER, std::string(SettingsRootKey) + "PrintPage");
    *Settings = DefaultPrintSettings();
  }

  // Shared by all tests. A test's changes to Settings stay until the next SetUp resets them.
  static owl::TApplication* App;
  static owl::TModule* Strings;
  static TPropertyStruct* Settings;
  static TVelmoraClient* Client;
  static owl::TMDIFrame* Frame;
  static std::string Title;
};

owl::TApplication* PrintSettingsTest::App = nullptr;
owl::TModule* PrintSettingsTest::Strings = nullptr;
TPropertyStruct* PrintSettingsTest::Settings = nullptr;
TVelmoraClient* PrintSettingsTest::Client = nullptr;
owl::TMDIFrame* PrintSettingsTest::Frame = nullptr;
std::string PrintSettingsTest::Title;

TEST_F(PrintSettingsTest, OkStoresEveryPageInTheRecordAndTheRegistry)
{
  std::string zoomAfterZero, multiImagesAfterMultiPage, firstPrinter;
  int printers = 0;
  {
    // The lambda drives the sheet while PrintSetting below shows it. The braces end the driver
    // once the sheet has closed, and only then are the captured values checked.
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      // When no sheet appears, nothing is pressed and the captured strings stay empty, so the
      // expectations below fail.
      if (!sheet)
        return;
      // PrintSetting(0) opens the sheet at the placement page.
      HWND page = CurrentPage(sheet); // placement
      Click(page, IDC_ALIGN_HCENTER);
      Click(page, IDC_ALIGN_BOTTOM);
      page = ShowPage(sheet, 1);
      Click(page, IDC_CLIP_SHRINK);
      Click(page, IDC_CLIP_ENLARGE);
      page = ShowPage(sheet, 2);
      // A zoom of 0 is shown as 1 (checked below), and 250 is then typed over it.
      Type(page, IDC_COPIES_ZOOM, "0");
      zoomAfterZero = ItemText(page, IDC_COPIES_ZOOM);
      Type(page, IDC_COPIES_ZOOM, "250");
      Type(page, IDC_COPIES_COUNT, "0");
      // Multi images and multi page exclude each other: checking multi page leaves multi images
      // unchecked, in the page and in the record.
      Click(page, IDC_COPIES_MULTI_IMAGES);
      Click(page, IDC_COPIES_MULTI_PAGE);
      multiImagesAfterMultiPage = IsChecked(page, IDC_COPIES_MULTI_IMAGES) ? "checked" : "unchecked";
      page = ShowPage(sheet, 3);
      // The printer list holds the default entry first, then the spooler's two queues.
      printers = ComboCount(page, IDC_DEVICES_PRINTER);
      firstPrinter = ComboSelection(page, IDC_DEVICES_PRINTER);
      Choose(page, IDC_DEVICES_FAX, "Velmora_Fax");
      PressSheetButton(sheet, PSBTN_OK);
    });
    Client->PrintSetting(0);
  }
  EXPECT_EQ("1", zoomAfterZero);
  EXPECT_EQ("unchecked", multiImagesAfterMultiPage);
  EXPECT_EQ(Strings->LoadString(IDS_DEFAULT_PRINTER), firstPrinter);
  EXPECT_GE(printers, 3); // the default entry and the two queues

  const TPropertyStruct& s = *Settings;
  EXPECT_FALSE(s.PrintAlign.HLeft);
  EXPECT_TRUE(s.PrintAlign.HCenter);
  EXPECT_FALSE(s.PrintAlign.VTop);
  EXPECT_TRUE(s.PrintAlign.VBottom);
  EXPECT_TRUE(s.PrintClip.LargeStretch);
  EXPECT_FALSE(s.PrintClip.LargeClip);
  EXPECT_TRUE(s.PrintClip.SmallStretch);
  EXPECT_EQ(250, s.PrintCopy.Zoom);
  EXPECT_EQ(1, s.PrintCopy.Copies); // a copies text of 0 is stored as 1
  EXPECT_TRUE(s.PrintCopy.MultiPage);
  EXPECT_FALSE(s.PrintCopy.MultiImages);

  // A zeroed record is filled from the registry. The align and clip parts are compared byte for
  // byte with the record the sheet wrote.
  TPropertyStruct stored{};
  LoadPropertyStruct(stored);
  EXPECT_EQ(0, std::memcmp(&stored.PrintAlign, &s.PrintAlign, sizeof s.PrintAlign));
  EXPECT_EQ(0, std::memcmp(&stored.PrintClip, &s.PrintClip, sizeof s.PrintClip));
  EXPECT_EQ(250, stored.PrintCopy.Zoom);
  EXPECT_EQ(1, stored.PrintCopy.Copies);
  EXPECT_TRUE(stored.PrintCopy.MultiPage);
  EXPECT_EQ("Velmora_Fax", Setting("FaxPrinter"));
  // The printer list was left on its default entry, which is stored as "<default>" rather than a
  // queue name.
  EXPECT_EQ("<default>", Setting("PrintPrinter"));
}

TEST_F(PrintSettingsTest, CancelKeepsTheRecordButStoresThePrintersShown)
{
  // The print printer is seeded with the fax queue and the fax printer with a name that no queue
  // has, to see what the page shows for each.
  WriteSettingString("PrintPage", "PrintPrinter", "Velmora_Fax");
  WriteSettingString("PrintPage", "FaxPrinter", "Removed_Printer");
  const TPropertyStruct before = *Settings;
  std::string shownPrinter, shownFax;
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      if (!sheet)
        return;
      // PrintSetting(3) opens at the printers page, so both lists are read before anything
      // changes.
      HWND page = CurrentPage(sheet); // opened at the printers page
      shownPrinter = ComboSelection(page, IDC_DEVICES_PRINTER);
      shownFax = ComboSelection(page, IDC_DEVICES_FAX);
      Choose(page, IDC_DEVICES_PRINTER, "Velmora_PDF");
      page = ShowPage(sheet, 2);
      Type(page, IDC_COPIES_COUNT, "7");
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    Client->PrintSetting(3);
  }
  EXPECT_EQ("Velmora_Fax", shownPrinter);
  // A stored name no longer installed is shown as the default entry. On closing it is written back
  // as "<default>", even though Cancel was pressed.
  EXPECT_EQ(Strings->LoadString(IDS_DEFAULT_PRINTER), shownFax); // no longer installed
  EXPECT_EQ(0, std::memcmp(&before, Settings, sizeof before));
  // Cancel writes no copies value, and SetUp deleted the tree, so the default comes back.
  EXPECT_EQ("<missing>", Setting("Copies"));
  EXPECT_EQ("Velmora_PDF", Setting("PrintPrinter"));
  EXPECT_EQ("<default>", Setting("FaxPrinter"));
}

// The field takes three digits, the panel and a print at most 250 copies:
// the page shows and stores that most, so the record, the status line built
// from it and the print agree.
TEST_F(PrintSettingsTest, ACopyCountBeyondTheMostShowsAndStoresTheMost)
{
  std::string shown, zoomShown;
  int lower = 0, upper = 0;
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      if (!sheet)
        return;
      HWND page = CurrentPage(sheet);
      // UDM_GETRANGE32 fills lower and upper through the two pointers passed in wParam and lParam.
      SendMessageA(GetDlgItem(page, IDC_COPIES_COUNT_SPIN), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                   reinterpret_cast<LPARAM>(&upper));
      // 500 is above MaxPrintCopies, so the field shows 250. A zoom of 999 is kept as typed.
      Type(page, IDC_COPIES_COUNT, "500");
      shown = ItemText(page, IDC_COPIES_COUNT);
      Type(page, IDC_COPIES_ZOOM, "999");
      zoomShown = ItemText(page, IDC_COPIES_ZOOM);
      PressSheetButton(sheet, PSBTN_OK);
    });
    Client->PrintSetting(2);
  }
  EXPECT_EQ(1, lower);
  EXPECT_EQ(MaxPrintCopies, upper);
  EXPECT_EQ(250, MaxPrintCopies) << "the panel's arrows and the page's alike";
  EXPECT_EQ("250", shown);
  EXPECT_EQ("999", zoomShown) << "the zoom keeps its three digits";
  EXPECT_EQ(250, Settings->PrintCopy.Copies);
  EXPECT_EQ(999, Settings->PrintCopy.Zoom);
  // The registry value and LoadPrintCopyStruct both read back the clamped 250.
  EXPECT_EQ(250, ReadSettingInt("PrintPage", "Copies", 0));
  TPrintCopyStruct stored{};
  LoadPrintCopyStruct(stored);
  EXPECT_EQ(250, stored.Copies);
}

// The pages on a sheet of the test's own: which preview each shows.
TEST_F(PrintSettingsTest, PreviewsFollowTheChoices)
{
  std::string zoomTexts;
  // The bitmap id each preview reports after each step, and whether the second copy picture is
  // visible with one and with two copies.
  struct TSeen { UINT align[3]; UINT large[2], small[2]; UINT zoom[3]; UINT copy[3]; bool second[2]; } seen{};
  // A sheet of the test's own, without an Apply button. Its three pages work on the parts of the
  // shared record.
  TMyPropertySheet sheet(Frame, "Preview probe", 0, false, PSH_NOAPPLYNOW);
  auto* align = new TPrintAlignDialog(&sheet, Settings->PrintAlign, Strings);
  auto* clip = new TPrintClipDialog(&sheet, Settings->PrintClip, Strings);
  auto* copies = new TPrintCopiesDialog(&sheet, Settings->PrintCopy, Strings);
  {
    TDriver driver([&] {
      HWND s = WaitForSheet("Preview probe");
      if (!s)
        return;
      HWND page = CurrentPage(s);
      // SetUp reset the record, so the page opens on left and top.
      seen.align[0] = align->PreviewBitmap(); // left and top
      Click(page, IDC_ALIGN_RIGHT);
      Click(page, IDC_ALIGN_VCENTER);
      seen.align[1] = align->PreviewBitmap();
      Click(page, IDC_ALIGN_HCENTER);
      Click(page, IDC_ALIGN_BOTTOM);
      seen.align[2] = align->PreviewBitmap();
      page = ShowPage(s, 1);
      seen.large[0] = clip->LargePreviewBitmap();
      seen.small[0] = clip->SmallPreviewBitmap();
      Click(page, IDC_CLIP_SHRINK);
      Click(page, IDC_CLIP_ENLARGE);
      seen.large[1] = clip->LargePreviewBitmap();
      seen.small[1] = clip->SmallPreviewBitmap();
      page = ShowPage(s, 2);
      const char* zooms[] = {"125", "100", "75"};
      for (int i = 0; i < 3; ++i) {
        Type(page, IDC_COPIES_ZOOM, zooms[i]);
        seen.zoom[i] = copies->ZoomPreviewBitmap();
        zoomTexts += ItemText(page, IDC_COPIES_ZOOM) + " ";
      }
      seen.copy[0] = copies->CopyPreviewBitmap();
      Click(page, IDC_COPIES_MULTI_IMAGES);
      seen.copy[1] = copies->CopyPreviewBitmap();
      Click(page, IDC_COPIES_MULTI_PAGE);
      seen.copy[2] = copies->CopyPreviewBitmap();
      // With a count of 1 the second copy picture is hidden; with 2 it shows.
      Type(page, IDC_COPIES_COUNT, "1");
      seen.second[0] = IsWindowVisible(GetDlgItem(page, IDC_COPIES_SECOND)) != FALSE;
      Type(page, IDC_COPIES_COUNT, "2");
      seen.second[1] = IsWindowVisible(GetDlgItem(page, IDC_COPIES_SECOND)) != FALSE;
      PressSheetButton(s, PSBTN_CANCEL);
    });
    // Execute shows the sheet modally until the driver presses Cancel.
    sheet.Execute();
  }
  EXPECT_EQ(17u, seen.align[0]);
  EXPECT_EQ(22u, seen.align[1]);
  EXPECT_EQ(24u, seen.align[2]);
  EXPECT_EQ(4u, seen.large[0]);
  EXPECT_EQ(6u, seen.small[0]);
  EXPECT_EQ(5u, seen.large[1]);
  EXPECT_EQ(5u, seen.small[1]);
  EXPECT_EQ("125 100 75 ", zoomTexts);
  EXPECT_EQ(4u, seen.zoom[0]);
  EXPECT_EQ(5u, seen.zoom[1]);
  EXPECT_EQ(6u, seen.zoom[2]);
  EXPECT_EQ(7u, seen.copy[0]);
  EXPECT_EQ(8u, seen.copy[1]);
  EXPECT_EQ(30u, seen.copy[2]);
  EXPECT_FALSE(seen.second[0]);
  EXPECT_TRUE(seen.second[1]);
}

// What the screen shows: each page's preview pictures are the program's
// bitmaps for the choices made, drawn at the top left of their places.
TEST_F(PrintSettingsTest, ScreenshotsShowThePreviewPicturesOfTheChoices)
{
  // Each entry holds the bitmap id, the control id and the offset found. The offset is -1 when the
  // resource yielded no pixels or the picture was not found at the top left.
  std::vector<std::string> wrong; // "bitmap at place: pixels" for every picture not shown
  TMyPropertySheet sheet(Frame, "Preview screenshots", 0, false, PSH_NOAPPLYNOW);
  new TPrintAlignDialog(&sheet, Settings->PrintAlign, Strings);
  new TPrintClipDialog(&sheet, Settings->PrintClip, Strings);
  new TPrintCopiesDialog(&sheet, Settings->PrintCopy, Strings);
  {
    TDriver driver([&] {
      HWND s = WaitForSheet("Preview screenshots");
      if (!s)
        return;
      ShowOnTop(s);
      // Loads the bitmap from the executable's resources and waits for those pixels inside the
      // control. Any result other than 0, the left edge, is recorded as wrong.
      auto expect = [&](HWND page, int place, UINT bitmap) {
        const TPixels picture = ResourcePixels(::GetModuleHandleA(nullptr), bitmap);
        const int left = picture.Width ? WaitForPicture(s, ::GetDlgItem(page, place), 0, 0, picture) : -1;
        if (left != 0)
          wrong.push_back(std::to_string(bitmap) + " at " + std::to_string(place) + ": " + std::to_string(left));
      };
      HWND page = CurrentPage(s);
      const int columns[3] = {IDC_ALIGN_LEFT, IDC_ALIGN_HCENTER, IDC_ALIGN_RIGHT};
      const int rows[3] = {IDC_ALIGN_TOP, IDC_ALIGN_VCENTER, IDC_ALIGN_BOTTOM};
      // Walks all nine placements. The bitmap id is 17 + 3 * row + column: for example, the bottom
      // row 2 and the centre column 1 give 24, the last value of the previous test.
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
          Click(page, columns[column]);
          Click(page, rows[row]);
          expect(page, IDC_ALIGN_SAMPLE, 17 + 3 * row + column);
        }
      // Saves the page as it stands once its pictures have been checked.
      KeepScreenshot(s, "print_settings_placement.bmp");
      page = ShowPage(s, 1);
      expect(page, IDC_CLIP_LARGE_SAMPLE, 4); // clipped
      expect(page, IDC_CLIP_SMALL_SAMPLE, 6); // at its own size
      Click(page, IDC_CLIP_SHRINK);
      Click(page, IDC_CLIP_ENLARGE);
      expect(page, IDC_CLIP_LARGE_SAMPLE, 5);
      expect(page, IDC_CLIP_SMALL_SAMPLE, 5);
      KeepScreenshot(s, "print_settings_images.bmp");
      page = ShowPage(s, 2);
      const struct { const char* zoom; UINT bitmap; } zooms[] = {{"125", 4}, {"100", 5}, {"75", 6}};
      for (const auto& z : zooms) {
        Type(page, IDC_COPIES_ZOOM, z.zoom);
        expect(page, IDC_COPIES_ZOOM_SAMPLE, z.bitmap);
      }
      // Two copies so that the second picture is shown and can be checked beside the first.
      Type(page, IDC_COPIES_COUNT, "2");
      expect(page, IDC_COPIES_FIRST, 7);
      expect(page, IDC_COPIES_SECOND, 7);
      Click(page, IDC_COPIES_MULTI_IMAGES);
      expect(page, IDC_COPIES_FIRST, 8);
      expect(page, IDC_COPIES_SECOND, 8);
      Click(page, IDC_COPIES_MULTI_PAGE);
      expect(page, IDC_COPIES_FIRST, 30);
      expect(page, IDC_COPIES_SECOND, 30);
      KeepScreenshot(s, "print_settings_copies.bmp");
      PressSheetButton(s, PSBTN_CANCEL);
    });
    sheet.Execute();
  }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// Filled by RecordHelp and cleared at the start of the help test.
std::vector<std::string> HelpRequests;
// Joins the help path and the first three ids into one line, such as the expected
// "...::/TextPopups.txt 103 335 0". It reads ids[0] to ids[2], so the array passed must hold at
// least three.
void RecordHelp(HWND, const std::string& path, const DWORD* ids)
{
  HelpRequests.push_back(path + " " + std::to_string(ids[0]) + " " + std::to_string(ids[1]) + " " +
                         std::to_string(ids[2]));
}

TEST_F(PrintSettingsTest, ContextHelpShowsTheControlsPopUp)
{
  HelpRequests.clear();
  // Requests go to RecordHelp instead of a help window. The viewer is reset to nullptr afterwards,
  // so later tests record nothing.
  SetContextHelpViewer(RecordHelp);
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(Title.c_str());
      if (!sheet)
        return;
      HWND page = CurrentPage(sheet); // zoom and copies
      // Help is asked for two controls, but only the zoom field has a topic, so exactly one
      // request is expected.
      for (int id : {IDC_COPIES_ZOOM, IDC_COPIES_MULTI_PAGE}) // the second has no topic
        AskHelp(page, id);
      PressSheetButton(sheet, PSBTN_CANCEL);
    });
    Client->PrintSetting(2);
  }
  SetContextHelpViewer(nullptr);
  char folder[MAX_PATH];
  // The expected line is the program folder, the help file name from the strings, the popup file
  // inside it, and the three ids.
  const std::string expected = std::string(GetProgramFolder(folder)) + Strings->LoadString(IDS_HELP_FILE) +
                               "::/TextPopups.txt 103 335 0";
  ASSERT_EQ(1u, HelpRequests.size());
  EXPECT_EQ(expected, HelpRequests[0]);
}

} // namespace
