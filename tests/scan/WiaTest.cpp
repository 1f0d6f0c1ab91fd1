// The scanner connection's WIA road: the stand-in qv_wia.dll answers and
// records, Wine's TWAIN manager and the test source take the fall-back.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "base/AppMessages.h"
#include "base/SettingsStore.h"
#include "image/PackedDib.h"
#include "owl/TWindow.h"
#include "scan/TTwain.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TwainSupport.h"

using namespace scan_tests;
using testing_support::MakeScratchFolder;
using testing_support::TestBinDir;

namespace {

const char* const FlatbedId = "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001";

// Builds a zero-initialised device record; snprintf cuts a name or ID that is longer than its
// fixed array and always ends it with a terminator.
TScanDevice WiaDevice(const char* name = "Flatbed", const char* id = FlatbedId)
{
  TScanDevice d{};
  std::snprintf(d.cScanningDevice, sizeof d.cScanningDevice, "%s", name);
  std::snprintf(d.cScanningDeviceID, sizeof d.cScanningDeviceID, "%s", id);
  return d;
}

// A function-local static, so the scratch folder is made on the first call and then shared by
// every test in the process; SetUp hands the same path to the library through the environment
// variable.
std::string& WiaFolder()
{
  static std::string folder = MakeScratchFolder("wia_stand_in");
  return folder;
}

void ConfigureWia(const std::map<std::string, std::string>& values)
{
  // SetUp calls this with an empty map, so each test sets only the keys it needs.
  WriteControlFile(WiaFolder(), "Wia", values);
}

std::vector<std::string> WiaRecord()
{
  // Tests that never load the library expect this to come back empty.
  return FileLines(WiaFolder() + "record.txt");
}

// Lines of the WIA record that begin with prefix.
std::vector<std::string> WiaLines(const std::string& prefix)
{
  std::vector<std::string> found;
  // compare(0, prefix.size(), prefix) looks only at the first prefix.size() characters, and a
  // shorter line compares unequal. The trailing space in "ACQUIRE " keeps longer words that start
  // with ACQUIRE out.
  for (const std::string& line : WiaRecord())
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  return found;
}

// The library is loaded for one task only: every object made was released.
void ExpectEveryObjectReleased()
{
  // Counts MAKE and RELEASE lines and checks every line for ERROR. The last line must be RELEASE,
  // so nothing is made after the final release. For example, MAKE, GETCAPABILITIES, RELEASE gives
  // 1 made and 1 released. An empty record passes.
  std::vector<std::string> lines = WiaRecord();
  int made = 0, released = 0;
  for (const std::string& line : lines) {
    made += line == "MAKE";
    released += line == "RELEASE";
    EXPECT_EQ(std::string::npos, line.find("ERROR")) << line;
  }
  EXPECT_EQ(made, released);
  if (!lines.empty()) {
    EXPECT_EQ("RELEASE", lines.back());
  }
}

// SetUpTestSuite installs the TWAIN test source once. SetUp resets settings, forces WIA on and
// points at the test library, then makes the notify window that TTwain posts its batch message to.
// TearDown undoes the overrides.
class WiaTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InstallTestSource()); }

  void SetUp() override
  {
    ResetSettings();
    SetTwainManagerFolder(nullptr);
    // 1 forces WIA to count as present, and the last test uses 0 for absent. TearDown's -1 clears
    // the override.
    SetWiaAvailableOverride(1);
    SetWiaLibraryFolder((TestBinDir() + "wia\\").c_str());
    SetEnvironmentVariableA("VELMORA_TEST_WIA", WiaFolder().c_str());
    ConfigureWia({});
    ConfigureSource({});
    Notify = std::make_unique<owl::TWindow>(nullptr, "wia notify");
    Notify->Attr.Style = WS_OVERLAPPED;
    // Connect needs the window's handle, so the window must exist first.
    ASSERT_TRUE(Notify->Create());
  }

  void TearDown() override
  {
    // The connection was given the window's handle and pointer, so it is destroyed before the
    // window.
    Twain.reset();
    Notify.reset();
    SetWiaAvailableOverride(-1);
    SetWiaLibraryFolder(nullptr);
  }

  TTwain& Connect()
  {
    // Assigning builds the new connection before the old one is destroyed. This is why the loops
    // reset Twain at the end of each case, so the old connection has finished with the library
    // before the next case's configuration is written.
    Twain = std::make_unique<TTwain>(Notify->GetHandle(), Notify.get(), Strings());
    return *Twain;
  }

  // The batch message that came within ms: its lParam, or -1.
  int BatchMessage(DWORD ms = 1000) { return PumpUntilImagesReceived(*Twain, Notify->GetHandle(), ms); }

  // The test source's own interface is up: its user starts the scan.
  int ScanFromSourceInterface()
  {
    // Works only after an acquire with its interface shown. Posting a click on IDOK starts the
    // scan, and the batch message can take up to 15 seconds through the TWAIN road.
    HWND ui = FindWindowA(nullptr, "Velmora Test Source");
    EXPECT_NE(nullptr, ui);
    if (!ui) return -1;
    PostMessageA(ui, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return BatchMessage(15000);
  }

  std::unique_ptr<owl::TWindow> Notify;
  std::unique_ptr<TTwain> Twain;
};

TEST_F(WiaTest, TheDevicesAnswerFillsTheSettingsRecord)
{
  // An empty Contrast range makes contrast not settable. "1,0,1" yields two colour entries. Of the
  // four resolutions, only 100, 300 and 1200 appear in the list.
  ConfigureWia({{"Brightness", "-50,50"}, {"Contrast", ""}, {"Resolutions", "100,300,1200,72"},
                {"Colors", "1,0,1"}, {"PageSize", "0"}, {"Orientation", "1"}, {"WithoutUI", "0"}});
  TTwain& twain = Connect();
  twain.oActualDevice = WiaDevice();
  twain.InitScannerSet();
  EXPECT_TRUE(twain.CapabilitiesKnown);
  const TTWAINSettingStruct& s = *twain.GetSettings();
  EXPECT_TRUE(s.Depth.ResolutionSettable);
  EXPECT_EQ((std::vector<std::string>{"100", "300", "1200"}), s.Depth.ResolutionList.GetStrings());
  // Filling the list selects no entry.
  EXPECT_EQ(-1, s.Depth.ResolutionList.GetSelIndex());
  EXPECT_TRUE(s.Balance.BrightnessSettable);
  EXPECT_EQ(-50, s.Balance.BrightnessMin);
  EXPECT_EQ(50, s.Balance.BrightnessMax);
  EXPECT_FALSE(s.Balance.ContrastSettable);
  EXPECT_TRUE(s.Depth.ColorSettable);
  EXPECT_EQ((std::vector<std::string>{"Black and white", "Colour"}), s.Depth.ColorList.GetStrings());
  EXPECT_FALSE(s.Page.PageSettable);
  EXPECT_TRUE(s.Page.OrientationSettable);
  EXPECT_FALSE(twain.CanScanWithoutUI);
  // Only the capability request reaches the library, between one MAKE and its RELEASE.
  EXPECT_EQ((std::vector<std::string>{"MAKE", std::string("GETCAPABILITIES size=644 name=Flatbed id=") + FlatbedId +
                                                  " instance=1",
                                      "RELEASE"}),
            WiaRecord());
  EXPECT_TRUE(RecordLines().empty()) << "the TWAIN source was asked as well";
}

TEST_F(WiaTest, ARefusedCapabilityRequestAsksWindowsTwainSourceForTheDevice)
{
  // "0" makes the library refuse the capability request. The connection then opens the TWAIN
  // source whose name is the device name with the WIA- prefix, and the capabilities, including
  // scanning without UI, come from that source.
  ConfigureWia({{"Capabilities", "0"}});
  ConfigureSource({{"Sources", "Alpha,WIA-Flatbed"}});
  TTwain& twain = Connect();
  twain.oActualDevice = WiaDevice();
  twain.InitScannerSet();
  EXPECT_TRUE(twain.CapabilitiesKnown);
  EXPECT_TRUE(Recorded("OPENDS WIA-Flatbed asked=WIA-Flatbed"));
  EXPECT_TRUE(twain.CanScanWithoutUI);
  ExpectEveryObjectReleased();
}

TEST_F(WiaTest, AScanSendsTheValuesToUseAndQueuesItsImagesInOrder)
{
  // Each row gives the settings to place and the values the library must receive. The expected
  // values map the -100..+100 setting linearly onto the device range: +50 on -50..50 gives 25, and
  // -50 on the 0..1000 contrast range gives 250. Page and colour are sent as index minus one (4
  // gives 3, 0 gives -1). Resolution 0 is sent as 300. Orientation is 1 exactly when Landscape is
  // set.
  struct {
    const char* brightnessRange;
    const char* brightness;
    const char* contrast;
    int page, colorMode, resolution;
    bool portrait, landscape;
    const char* values; // resolution, colour, brightness, contrast, page, orientation
  } cases[] = {
    {"0,1000", "+0", "+0", 0, 0, 0, true, false, "resolution=300 color=-1 brightness=500 contrast=500 page=-1 orientation=0"},
    {"0,1000", "-100", "+100", 4, 3, 150, false, true, "resolution=150 color=2 brightness=0 contrast=1000 page=3 orientation=1"},
    {"-50,50", "+50", "-50", 1, 1, 600, true, true, "resolution=600 color=0 brightness=25 contrast=250 page=0 orientation=1"},
    {"0,1000", "+0", "+0", 2, 2, 75, false, false, "resolution=75 color=1 brightness=500 contrast=500 page=1 orientation=0"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.values);
    ConfigureWia({{"Brightness", c.brightnessRange}, {"Pages", "2"}, {"Bits", "8"}});
    TTwain& twain = Connect();
    TTWAINSettingStruct& s = *twain.GetSettings();
    std::snprintf(s.Balance.Brightness, sizeof s.Balance.Brightness, "%s", c.brightness);
    std::snprintf(s.Balance.Contrast, sizeof s.Balance.Contrast, "%s", c.contrast);
    s.Page.PageIndex = c.page;
    s.Page.Portrait = c.portrait;
    s.Page.Landscape = c.landscape;
    s.Depth.ColorMode = c.colorMode;
    s.Depth.Resolution = c.resolution;
    twain.CmAcquire(WiaDevice(), false);
    EXPECT_EQ(c.resolution ? c.resolution : 300, twain.ScanResolution);
    std::vector<std::string> acquired = WiaLines("ACQUIRE ");
    ASSERT_EQ(1u, acquired.size());
    EXPECT_EQ(std::string("ACQUIRE frame=1 size=644 ") + c.values + " name=Flatbed id=" + FlatbedId + " instance=1",
              acquired[0]);
    // The whole two-page batch is announced by one message with lParam 0; a second within 300 ms
    // would fail.
    EXPECT_EQ(0, BatchMessage());
    EXPECT_EQ(-1, BatchMessage(300)) << "one message for the batch";
    ASSERT_EQ(2, twain.PictureAvailable());
    for (int page = 1; page <= 2; ++page) {
      TTWAINImageStruct image = twain.GetPicture();
      ASSERT_NE(nullptr, image.hImage);
      EXPECT_EQ(c.resolution ? c.resolution : 300, image.iDpi);
      TDibParts parts = LockDibParts(image.hImage);
      ASSERT_NE(nullptr, parts.Info);
      EXPECT_EQ(8, parts.Info->biBitCount);
      // The library fills the first byte of page n with n*16, so 16 then 32 proves the pages come
      // out in scan order.
      EXPECT_EQ(page * 16, parts.Bits[0]);
      // The caller owns each returned handle: it unlocks it and frees it.
      GlobalUnlock(image.hImage);
      GlobalFree(image.hImage);
    }
    EXPECT_TRUE(RecordLines().empty()) << "TWAIN was asked";
    ExpectEveryObjectReleased();
    Twain.reset();
  }
}

TEST_F(WiaTest, AWiaImageAfterATwainScanHasItsOwnResolution)
{
  // The TWAIN source answers 600 dpi for its transfer.
  ConfigureSource({{"Sources", "Alpha"}, {"Pages", "1"}, {"InfoDpi", "600"}, {"Dpi", "600"}});
  ConfigureWia({{"Pages", "1"}, {"Bits", "8"}});
  TTwain& twain = Connect();
  TScanDevice alpha{};
  std::snprintf(alpha.cScanningDevice, sizeof alpha.cScanningDevice, "%s", "Alpha");
  // An ID of "-" is also what the connection stores for a source picked in the manager's own
  // dialog, as a later test checks.
  std::snprintf(alpha.cScanningDeviceID, sizeof alpha.cScanningDeviceID, "%s", "-");
  twain.CmAcquire(alpha, true);
  ASSERT_EQ(0, ScanFromSourceInterface());
  TTWAINImageStruct first = twain.GetPicture();
  ASSERT_NE(nullptr, first.hImage);
  EXPECT_EQ(600, first.iDpi);
  GlobalFree(first.hImage);
  // The WIA scan must use this 200, not the 600 left from the TWAIN transfer just before.
  twain.GetSettings()->Depth.Resolution = 200;
  twain.CmAcquire(WiaDevice(), false);
  EXPECT_EQ(0, BatchMessage());
  TTWAINImageStruct second = twain.GetPicture();
  ASSERT_NE(nullptr, second.hImage);
  EXPECT_EQ(200, second.iDpi) << "the WIA image took the TWAIN transfer's resolution";
  GlobalFree(second.hImage);
}

TEST_F(WiaTest, TheScansAnswerDecidesWhetherTheMainWindowHears)
{
  // Each row gives the library's answer, how many pages it produced, and what the main window and
  // queue must then see.
  struct {
    const char* answer;
    const char* pages;
    int message; // lParam of the batch message, -1 none
    int images;
  } cases[] = {
    {"-1", "0", -1, 0}, // ended early, nothing waits: nothing to say
    {"-1", "1", 0, 1},  // ended early with an image
    {"0", "0", 0, 0},   // done without images: the main window finds none
    {"7", "2", -1, 0},  // any other answer: the images are not taken
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " " + c.pages);
    ConfigureWia({{"Answer", c.answer}, {"Pages", c.pages}});
    TTwain& twain = Connect();
    // Marks a scan as started, so the cases without a message can check that the mark is cleared.
    WriteSettingInt("General", "AcquireStart", 1);
    twain.CmAcquire(WiaDevice(), true);
    // The wait is shorter when no message is expected.
    EXPECT_EQ(c.message, BatchMessage(c.message < 0 ? 500 : 3000));
    // Without the batch message nobody else clears the interrupted-scan mark.
    if (c.message < 0) {
      EXPECT_EQ(0, ReadSettingInt("General", "AcquireStart", 1));
    }
    EXPECT_EQ(c.images, twain.PictureAvailable());
    EXPECT_TRUE(RecordLines().empty());
    ExpectEveryObjectReleased();
    Twain.reset();
  }
}

TEST_F(WiaTest, WhenTheLibraryAsksForTwainWindowsSourceForTheDeviceScans)
{
  // -2 is the library asking the connection to scan through TWAIN instead.
  ConfigureWia({{"Answer", "-2"}});
  ConfigureSource({{"Sources", "Alpha,WIA-Flatbed"}, {"Pages", "1"}});
  TTwain& twain = Connect();
  twain.CmAcquire(WiaDevice(), true);
  EXPECT_EQ(0, ScanFromSourceInterface());
  EXPECT_EQ(1, twain.PictureAvailable());
  EXPECT_TRUE(Recorded("OPENDS WIA-Flatbed asked=WIA-Flatbed"));
  // The single ACQUIRE is the request that answered -2; the TWAIN scan adds no second one.
  EXPECT_EQ(1u, WiaLines("ACQUIRE ").size());
  ExpectEveryObjectReleased();
}

TEST_F(WiaTest, AWiaDeviceThatTwainDoesNotOfferIsNotReplacedByAnother)
{
  ConfigureWia({{"Answer", "-2"}});
  ConfigureSource({{"Sources", "Alpha,Beta"}, {"Pages", "1"}});
  TTwain& twain = Connect();
  {
    // The answerer presses OK on the box titled by this word and keeps its text. It is scoped to
    // cover only the acquire.
    TBoxAnswerer box("Velmora", IDOK);
    twain.CmAcquire(WiaDevice(), true);
    EXPECT_EQ("The scanner was not found. Check that it is connected and switched on, or choose another scanner.",
              box.Text());
  }
  EXPECT_FALSE(twain.ScanRunning());
  EXPECT_EQ(-1, BatchMessage(500));
  // find returning 0 means the line starts with OPENDS, so any opened source fails: neither Alpha
  // nor Beta takes the device's place.
  for (const std::string& line : RecordLines())
    EXPECT_NE(0u, line.find("OPENDS")) << "a source was opened: " << line;
}

TEST_F(WiaTest, WithoutTheLibraryInItsFolderTheSystemHasNoWiaRoadAndNoBox)
{
  // An empty folder has no library, so availability is false even though SetUp forced it on.
  SetWiaLibraryFolder(MakeScratchFolder("wia_missing").c_str());
  WriteSettingString("General", "DefaultScanner", "Beta");
  ConfigureWia({{"Default", "1"}});
  ConfigureSource({{"Sources", "Alpha,Beta,WIA-Flatbed"}, {"Pages", "1"}});
  TTwain& twain = Connect();
  EXPECT_FALSE(twain.WiaAvailable());
  {
    // A box would hold the call until the answerer pressed it.
    TBoxAnswerer box("GetLastError", IDOK, 2000);
    EXPECT_FALSE(twain.DetermineDefaultScanner());
    EXPECT_EQ("<no box>", box.Text());
  }
  // The choice is the manager's own source dialog, and stays offered.
  {
    TBoxAnswerer box("GetLastError", IDOK, 2000);
    TSourceDialogUser user{"Alpha", {}};
    // CmSelectSource blocks in the manager's modal dialog on this thread, so the dialog user runs
    // on a thread started before the call.
    HANDLE thread = CreateThread(nullptr, 0, UseSourceDialog, &user, 0, nullptr);
    twain.CmSelectSource();
    WaitForSingleObject(thread, 15000);
    CloseHandle(thread);
    EXPECT_TRUE(user.Seen) << "the manager's source dialog was not shown";
    EXPECT_EQ("<no box>", box.Text());
  }
  EXPECT_TRUE(twain.ScannerChoiceAvailable());
  EXPECT_STREQ("Alpha", twain.oActualDevice.cScanningDevice);
  EXPECT_STREQ("-", twain.oActualDevice.cScanningDeviceID);
  // A WIA device is scanned through TWAIN, without a box.
  {
    TBoxAnswerer box("GetLastError", IDOK, 2000);
    twain.CmAcquire(WiaDevice(), true);
    EXPECT_EQ(0, ScanFromSourceInterface());
    EXPECT_EQ("<no box>", box.Text());
  }
  EXPECT_EQ(1, twain.PictureAvailable());
  EXPECT_TRUE(Recorded("OPENDS WIA-Flatbed asked=WIA-Flatbed"));
  // The library was never loaded, so it wrote no record at all.
  EXPECT_TRUE(WiaRecord().empty());
}

TEST_F(WiaTest, ALibraryWithoutItsExportIsReportedAndTheScannerChoiceIsOff)
{
  std::string noExport = MakeScratchFolder("wia_no_export");
  // Copies a different library under the WIA library's name, so loading succeeds but the
  // connection's export is not found.
  ASSERT_TRUE(CopyFileA((testing_support::BinDir() + "qv_pdf.dll").c_str(), (noExport + "qv_wia.dll").c_str(), FALSE));
  WriteSettingString("General", "DefaultScanner", "Beta");
  SetWiaLibraryFolder(noExport.c_str());
  ConfigureSource({{"Sources", "Alpha,WIA-Flatbed"}, {"Pages", "1"}});
  {
    TTwain& twain = Connect();
    // Availability only reflects that the file is present; the missing export shows up at first
    // use.
    EXPECT_TRUE(twain.WiaAvailable());
    EXPECT_TRUE(twain.ScannerChoiceAvailable());
    {
      TBoxAnswerer box("GetLastError", IDOK);
      twain.CmSelectSource();
      EXPECT_NE("<no box>", box.Text());
    }
    // After the failure the scanner choice is turned off, and the stored scanner is not replaced.
    EXPECT_FALSE(twain.ScannerChoiceAvailable());
    EXPECT_STREQ("Beta", twain.oActualDevice.cScanningDevice) << "the stored scanner stays";
    // A scan takes the TWAIN road with the same device.
    {
      TBoxAnswerer box("GetLastError", IDOK);
      twain.CmAcquire(WiaDevice(), true);
      // The failure is reported here too, then the scan falls back to the TWAIN source for the
      // same device.
      EXPECT_NE("<no box>", box.Text());
    }
    EXPECT_EQ(0, ScanFromSourceInterface());
    EXPECT_EQ(1, twain.PictureAvailable());
    EXPECT_TRUE(Recorded("OPENDS WIA-Flatbed asked=WIA-Flatbed"));
    Twain.reset();
  }
  EXPECT_TRUE(WiaRecord().empty());
  // With the library back, the choice is offered again.
  SetWiaLibraryFolder((TestBinDir() + "wia\\").c_str());
  TTwain& twain = Connect();
  twain.CmSelectSource();
  EXPECT_TRUE(twain.ScannerChoiceAvailable());
}

TEST_F(WiaTest, ALibraryThatCannotBeFreedIsReportedWithTheSystemsText)
{
  TTwain& twain = Connect();
  ASSERT_TRUE(twain.EnableWia());
  // Makes the next free of the library fail with this code. It is reset to ERROR_SUCCESS straight
  // after, so the second round frees normally.
  SetWiaLibraryFreeFailure(ERROR_INVALID_HANDLE);
  std::string seen;
  {
    TBoxAnswerer box("GetLastError", IDOK);
    EXPECT_TRUE(twain.DisableWia());
    seen = box.Text();
  }
  SetWiaLibraryFreeFailure(ERROR_SUCCESS);
  char system[512] = "";
  // Builds the system's text for the same code; the box must show that text exactly as the system
  // gives it.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_INVALID_HANDLE,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), system, sizeof system, nullptr);
  ASSERT_NE('\0', system[0]);
  EXPECT_EQ(std::string(system), seen);
  // The library counts as freed: the next task loads it again.
  EXPECT_TRUE(twain.EnableWia());
  {
    TBoxAnswerer none("GetLastError", IDOK, 1500);
    EXPECT_TRUE(twain.DisableWia());
    EXPECT_EQ("<no box>", none.Text()) << "a library that was freed is reported";
  }
  ExpectEveryObjectReleased();
}

TEST_F(WiaTest, TheChooserOffersTheTwainSourcesAndTheLibraryStoresTheChoice)
{
  ConfigureWia({{"ChooseName", "Flatbed"}, {"ChooseID", FlatbedId}});
  ConfigureSource({{"Sources", "Alpha,WIA-Beta,Gamma"}});
  TTwain& twain = Connect();
  // Set beforehand so the test can see a new choice clear it.
  twain.CapabilitiesKnown = true;
  twain.CmSelectSource();
  // BEGINSELECT carries the current device, Alpha, with an empty ID. Only sources without the WIA-
  // prefix are added, so WIA-Beta is left out. The library's choice of Flatbed becomes the stored
  // device.
  EXPECT_EQ((std::vector<std::string>{"MAKE", "BEGINSELECT size=644 name=Alpha id=", "ADDTWAIN Alpha",
                                      "ADDTWAIN Gamma", "SELECTSOURCE Flatbed", "RELEASE"}),
            WiaRecord());
  EXPECT_STREQ("Flatbed", twain.oActualDevice.cScanningDevice);
  EXPECT_STREQ(FlatbedId, twain.oActualDevice.cScanningDeviceID);
  EXPECT_FALSE(twain.CapabilitiesKnown);

  // Cancelled: the stored scanner stays.
  ConfigureWia({});
  twain.CmSelectSource();
  EXPECT_STREQ("Flatbed", twain.oActualDevice.cScanningDevice);
  // Only one BEGINSELECT line is present: the second run's, and it carries the Flatbed chosen
  // before as the current device.
  EXPECT_EQ((std::vector<std::string>{std::string("BEGINSELECT size=644 name=Flatbed id=") + FlatbedId}),
            WiaLines("BEGINSELECT"));
}

TEST_F(WiaTest, TheDefaultScannerIsSettledByTheLibraryFromTheStoredOrTwainsDefault)
{
  struct {
    const char* storedName;
    const char* storedId;
    const char* sources;
    const char* preset;
  } cases[] = {
    {"-", "-", "Alpha,Beta", "DETERMINE size=644 name=Alpha id="},
    {"-", "-", "WIA-Delta,Alpha", "DETERMINE size=644 name=Delta id="},
    {"Beta", "-", "Alpha,Beta", "DETERMINE size=644 name=Beta id="},
    {"Flatbed", FlatbedId, "Alpha", "DETERMINE size=644 name=Flatbed id={6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.preset);
    ResetSettings();
    WriteSettingString("General", "DefaultScanner", c.storedName);
    WriteSettingString("General", "DefaultScannerID", c.storedId);
    WriteSettingString("Cache", "ScannerName", "Alpha");
    // "0" makes the library settle nothing, so the call returns false and the cached name Alpha is
    // left as written.
    ConfigureWia({{"Default", "0"}});
    ConfigureSource({{"Sources", c.sources}});
    TTwain& twain = Connect();
    EXPECT_FALSE(twain.DetermineDefaultScanner());
    EXPECT_EQ((std::vector<std::string>{c.preset}), WiaLines("DETERMINE"));
    char cache[50];
    EXPECT_STREQ("Alpha", ReadSettingString("Cache", "ScannerName", "", cache, sizeof cache));
    ExpectEveryObjectReleased();
    Twain.reset();
  }
  // With "1" the call returns true, writes the cache value checked below and clears the device's
  // name and ID.
  ConfigureWia({{"Default", "1"}});
  TTwain& twain = Connect();
  EXPECT_TRUE(twain.DetermineDefaultScanner());
  char cache[50];
  EXPECT_STREQ("leeg", ReadSettingString("Cache", "ScannerName", "", cache, sizeof cache));
  EXPECT_STREQ("", twain.oActualDevice.cScanningDevice);
  EXPECT_STREQ("", twain.oActualDevice.cScanningDeviceID);
  Twain.reset();
  // Without WIA the library is not asked.
  SetWiaAvailableOverride(0);
  ConfigureWia({{"Default", "1"}});
  EXPECT_FALSE(Connect().DetermineDefaultScanner());
  EXPECT_TRUE(WiaRecord().empty());
}

} // namespace
