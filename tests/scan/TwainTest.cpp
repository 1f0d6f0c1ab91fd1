// The scanner connection against Wine's TWAIN manager and the test source.
#include <windows.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "base/TStillImageService.h"
#include "image/PackedDib.h"
#include "owl/TWindow.h"
#include "scan/StillImage.h"
#include "scan/TTwain.h"
#include "scan/TwainItems.h"
#include "tests/support/TGlobalBlockCounter.h"
#include "tests/support/TwainSupport.h"
#include "tests/support/TestSupport.h"

using namespace scan_tests;

namespace {

// Builds a device record from a name alone, with "-" as its ID. snprintf stops at the field's
// size, so a name longer than cScanningDevice is cut short and still ends in a NUL.
TScanDevice Device(const char* name)
{
  TScanDevice d{};
  std::snprintf(d.cScanningDevice, sizeof d.cScanningDevice, "%s", name);
  std::snprintf(d.cScanningDeviceID, sizeof d.cScanningDeviceID, "-");
  return d;
}

// Each test talks to the test source through the real TTwain, with a window of its own as the
// target of TTwain's messages. The settings, the source's configuration and the manager folder
// start from the same state in every test.
class TwainTest : public ::testing::Test {
protected:
  // The test source is installed once for the whole suite; a failed install fails every test in
  // it.
  static void SetUpTestSuite() { ASSERT_TRUE(InstallTestSource()); }

  void SetUp() override
  {
    // Settings, manager folder, WIA override and source configuration are all reset, so nothing
    // one test wrote changes the next.
    ResetSettings();
    SetTwainManagerFolder(nullptr);
    // WIA availability is forced to 0 for each test, and TearDown puts the override back to -1.
    SetWiaAvailableOverride(0);
    ConfigureSource({});
    // TTwain is built with this window's handle and pointer, so the window must exist and be
    // created before Connect.
    Notify = std::make_unique<owl::TWindow>(nullptr, "scan notify");
    Notify->Attr.Style = WS_OVERLAPPED;
    // A window that cannot be created stops the test here, before any scan waits on it.
    ASSERT_TRUE(Notify->Create());
  }

  void TearDown() override
  {
    // Twain goes first, before the window whose handle and pointer it was built with.
    Twain.reset();
    Notify.reset();
    SetWiaAvailableOverride(-1);
    // The debug log is removed after each test, so the test that expects no log finds none left by
    // an earlier one.
    DeleteFileA("c:\\velmora_debug.log");
  }

  // Replaces any earlier connection with a new one. The new TTwain is built before the old one is
  // destroyed by the assignment, and the reference stays good until Twain is reset or assigned
  // again.
  TTwain& Connect()
  {
    Twain = std::make_unique<TTwain>(Notify->GetHandle(), Notify.get(), Strings());
    return *Twain;
  }

  // Scans one batch without the interface; the lParam of the batch message.
  int Scan(const char* device = "Alpha", bool showInterface = false)
  {
    // CmAcquire only starts the batch; the pages arrive through the window's messages, which the
    // pump runs for up to 15000 ms.
    Twain->CmAcquire(Device(device), showInterface);
    // The tests read 0 as a finished batch, 1 after a close request and -1 after the user declined
    // to go on.
    return PumpUntilImagesReceived(*Twain, Notify->GetHandle(), 15000);
  }

  std::unique_ptr<owl::TWindow> Notify;
  std::unique_ptr<TTwain> Twain;
};

// Two 24-bit pages whose first pixel byte is the page number times 16 (16, then 32), so the check
// on the first byte also shows they come out in arrival order.
TEST_F(TwainTest, BatchOfTwoColourPagesArrivesInOrder)
{
  ConfigureSource({{"Pages", "2"}, {"Bits", "24"}});
  TTwain& twain = Connect();
  EXPECT_TRUE(twain.TwainAvailable);
  ASSERT_EQ(0, Scan());
  ASSERT_EQ(2, twain.PictureAvailable());
  for (int page = 1; page <= 2; ++page) {
    TTWAINImageStruct image = twain.GetPicture();
    // Each picture handed out belongs to the caller: it is locked to read its header, then
    // unlocked and freed here.
    ASSERT_NE(nullptr, image.hImage);
    TDibParts parts = LockDibParts(image.hImage);
    ASSERT_NE(nullptr, parts.Info);
    EXPECT_EQ(24, parts.Info->biBitCount);
    EXPECT_EQ(page * 16, parts.Bits[0]);
    GlobalUnlock(image.hImage);
    GlobalFree(image.hImage);
  }
  // Once the queue is empty GetPicture gives back an empty record, with no handle and a resolution
  // of 0.
  TTWAINImageStruct none = twain.GetPicture();
  EXPECT_EQ(nullptr, none.hImage);
  EXPECT_EQ(0, none.iDpi);
}

// Bits of each image a batch gave, in arrival order, and their resolutions.
struct TBatch {
  // Parallel lists in arrival order. Dpi grows for every image, but Bits and FirstByte only for
  // one whose header could be read, so their sizes can differ when a block is broken.
  std::vector<int> Bits, Dpi, FirstByte;
};

// Drains the queue until GetPicture gives no handle, freeing each block on the way, so the
// connection is left with nothing queued.
TBatch TakeAll(TTwain& twain)
{
  TBatch batch;
  for (;;) {
    TTWAINImageStruct image = twain.GetPicture();
    if (!image.hImage) break;
    TDibParts parts = LockDibParts(image.hImage);
    EXPECT_NE(nullptr, parts.Info);
    if (parts.Info) {
      batch.Bits.push_back(parts.Info->biBitCount);
      batch.FirstByte.push_back(parts.Bits[0]);
      // Unlocking only inside the check matches the lock: a block whose header could not be read
      // is freed without an unlock.
      GlobalUnlock(image.hImage);
    }
    batch.Dpi.push_back(image.iDpi);
    GlobalFree(image.hImage);
  }
  return batch;
}

// Collects the handles the test source wrote to its record, one per "HANDLE <number> <pointer>"
// line. The number is read and dropped, and any line of another form is skipped.
std::vector<void*> RecordedHandles()
{
  std::vector<void*> handles;
  for (const std::string& line : RecordLines()) {
    int n;
    void* h;
    // %p reads the pointer back in the form the record wrote it, and a line only counts when both
    // fields were read.
    if (std::sscanf(line.c_str(), "HANDLE %d %p", &n, &h) == 2) handles.push_back(h);
  }
  return handles;
}

// A source that runs the thread's messages inside its enable gets its
// transfer there: the pages arrive, and the source and the manager are
// closed only once the enable has returned (freeing them under their own
// call would return into freed code).
TEST_F(TwainTest, ASourceThatRunsMessagesInsideItsEnableIsClosedAfterItReturns)
{
  // ReadyInEnable and PumpInEnable make the source hand over its pages and run the thread's
  // messages while it is still inside its enable call.
  ConfigureSource({{"Pages", "2"}, {"Bits", "24"}, {"ReadyInEnable", "1"}, {"PumpInEnable", "1"}});
  TTwain& twain = Connect();
  ASSERT_EQ(0, Scan());
  EXPECT_EQ(2, twain.PictureAvailable());
  EXPECT_FALSE(twain.ScanRunning());
  const std::vector<std::string> lines = RecordLines();
  // The line recorded as the enable returns is the end of the stretch that is checked.
  const int returned = FindLine(lines, "ENABLEDS returns pending=0");
  ASSERT_GE(returned, 0) << "the transfer did not run inside the enable";
  int enabled = returned;
  while (enabled > 0 && lines[enabled].compare(0, 12, "ENABLEDS ui=") != 0)
    --enabled;
  // Inside the enable call the source must be neither disabled nor closed. Both must happen later,
  // each searched from the line where the enable returned.
  for (int i = enabled; i < returned; ++i) {
    EXPECT_NE(0, lines[i].compare(0, 9, "DISABLEDS")) << "disabled inside its own enable";
    EXPECT_NE(0, lines[i].compare(0, 7, "CLOSEDS")) << "closed inside its own enable";
  }
  EXPECT_GT(FindLine(lines, "DISABLEDS pending=0", returned), returned) << "never disabled";
  EXPECT_GT(FindLine(lines, "CLOSEDS enabled=0", returned), returned) << "never closed";
}

TEST_F(TwainTest, ColourModeAndResolutionAreSetAndTheirPagesArrive)
{
  // Each colour mode from the settings is paired with the pixel type the source must be sent and
  // the depth its pages then have: mode 1 sends 0 and gives 1-bit pages, mode 2 sends 1 and gives
  // 8 bits, mode 3 sends 2 and gives 24 bits.
  struct {
    int mode;
    const char* sentType;
    int bits;
    int dpi;
  } cases[] = {{1, "0", 1, 300}, {2, "1", 8, 150}, {3, "2", 24, 600}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.bits);
    // Settings are reset inside the loop, so one case's mode and resolution do not carry into the
    // next.
    ResetSettings();
    WriteSettingInt("ScannerSettings", "Depth", c.mode);
    WriteSettingInt("ScannerSettings", "XResolution", c.dpi);
    ConfigureSource({{"Pages", "3"}});
    TTwain& twain = Connect();
    ASSERT_EQ(0, Scan());
    std::vector<std::string> lines = RecordLines();
    // Every SET line is searched from the open onward. The checks then require the order open,
    // pixel type, X resolution, Y resolution, enable.
    int open = FindLine(lines, "OPENDS Alpha asked=Alpha", 1);
    int enable = FindLine(lines, "ENABLEDS ui=0 parent=1");
    ASSERT_GE(open, 0);
    int color = FindLine(lines, std::string("SET ICAP_PIXELTYPE ONEVALUE UINT16 ") + c.sentType, open);
    // The resolution goes out as FIX32 with two decimals: a dpi of 150 is recorded as "150.00".
    std::string res = "SET ICAP_XRESOLUTION ONEVALUE FIX32 " + std::to_string(c.dpi) + ".00";
    int x = FindLine(lines, res, open);
    EXPECT_GT(color, open);
    EXPECT_GT(x, color);
    EXPECT_GT(FindLine(lines, "SET ICAP_YRESOLUTION ONEVALUE FIX32 " + std::to_string(c.dpi) + ".00", open), x);
    EXPECT_GT(enable, x);
    EXPECT_EQ(3, twain.PictureAvailable());
    TBatch batch = TakeAll(twain);
    EXPECT_EQ(std::vector<int>(3, c.bits), batch.Bits);
    EXPECT_EQ(std::vector<int>(3, c.dpi), batch.Dpi);
    // Three pages give first bytes of 16, 32 and 48, whatever the depth.
    EXPECT_EQ((std::vector<int>{16, 32, 48}), batch.FirstByte);
    Twain.reset();
  }
}

TEST_F(TwainTest, ANewBatchAndTheConnectionsEndFreeWhatNobodyTook)
{
  // The first batch of two is left untaken. Its two handles must still be live blocks when the
  // second scan starts.
  ConfigureSource({{"Pages", "2"}});
  TTwain& twain = Connect();
  ASSERT_EQ(0, Scan());
  std::vector<void*> first = RecordedHandles();
  ASSERT_EQ(2u, first.size());
  for (void* h : first) EXPECT_NE(0u, GlobalSize(static_cast<HGLOBAL>(h)));
  // The second batch frees what the first one left. Only the one new page is queued, and one
  // handle is recorded.
  ConfigureSource({{"Pages", "1"}});
  ASSERT_EQ(0, Scan());
  EXPECT_EQ(1, twain.PictureAvailable());
  std::vector<void*> second = RecordedHandles();
  ASSERT_EQ(1u, second.size());
  // A freed handle may come back for the new page; any other is gone.
  for (void* h : first)
    if (h != second[0]) {
      EXPECT_EQ(0u, GlobalSize(static_cast<HGLOBAL>(h)));
    }
  // Destroying the connection frees the page that was never taken: GlobalSize of its handle is
  // then 0.
  Twain.reset();
  EXPECT_EQ(0u, GlobalSize(static_cast<HGLOBAL>(second[0])));
}

TEST_F(TwainTest, TheSourcesOwnInterfaceStartsTheBatch)
{
  ConfigureSource({{"Pages", "2"}, {"Bits", "8"}});
  TTwain& twain = Connect();
  // With the source's interface shown, CmAcquire returns while the scan still runs. It waits on
  // the user, and the source's messages are watched in the meantime.
  twain.CmAcquire(Device("Beta"), true);
  EXPECT_TRUE(twain.LastShowInterface);
  EXPECT_TRUE(twain.ScanRunning());
  EXPECT_TRUE(twain.SourceMessagesWatched());
  // The test source's interface is found by its window title; the IDOK posted to it below stands
  // for the user starting the scan.
  HWND ui = FindWindowA(nullptr, "Velmora Test Source");
  ASSERT_NE(nullptr, ui);
  // A second scan while this one runs is refused, and a query leaves it be.
  twain.CmAcquire(Device("Alpha"), false);
  // With CapabilitiesKnown cleared, InitScannerSet would normally ask the source again. While a
  // scan runs it must leave that scan running.
  twain.CapabilitiesKnown = false;
  twain.InitScannerSet();
  EXPECT_TRUE(twain.ScanRunning());
  PostMessageA(ui, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_EQ(0, PumpUntilImagesReceived(twain, Notify->GetHandle(), 15000));
  std::vector<std::string> lines = RecordLines();
  // The record shows an enable with the interface, and Alpha never opened, so the refused second
  // scan touched nothing.
  EXPECT_GE(FindLine(lines, "ENABLEDS ui=1 parent=1"), 0);
  EXPECT_EQ(-1, FindLine(lines, "OPENDS Alpha asked=Alpha"));
  // With its own interface the source gets no capability set from the program: no recorded line
  // starts with "SET ".
  for (const std::string& line : lines) EXPECT_FALSE(line.rfind("SET ", 0) == 0) << line;
  EXPECT_EQ((std::vector<int>{8, 8}), TakeAll(twain).Bits);
  EXPECT_FALSE(twain.ScanRunning());
  EXPECT_FALSE(twain.SourceMessagesWatched());
  // After the batch the source's window is gone, nothing runs and no source messages are watched.
  EXPECT_EQ(nullptr, FindWindowA(nullptr, "Velmora Test Source"));
}

TEST_F(TwainTest, TheCurrentDeviceChangesOnlyBetweenScans)
{
  ConfigureSource({{"Pages", "1"}});
  TTwain& twain = Connect();
  // Choosing the device that is already current keeps CapabilitiesKnown as it was.
  twain.CapabilitiesKnown = true;
  EXPECT_TRUE(twain.SetCurrentDevice(twain.oActualDevice));
  EXPECT_TRUE(twain.CapabilitiesKnown) << "the same device is known as it was";
  TScanDevice wia{};
  std::snprintf(wia.cScanningDevice, sizeof wia.cScanningDevice, "%s", "Flatbed");
  std::snprintf(wia.cScanningDeviceID, sizeof wia.cScanningDeviceID, "%s", "{6BDD1FC6}\\0001");
  // Another device, here one with a WIA-style ID, is taken whole, name and ID, and marks the
  // capabilities as unknown.
  EXPECT_TRUE(twain.SetCurrentDevice(wia));
  EXPECT_STREQ("Flatbed", twain.oActualDevice.cScanningDevice);
  EXPECT_STREQ("{6BDD1FC6}\\0001", twain.oActualDevice.cScanningDeviceID);
  EXPECT_FALSE(twain.CapabilitiesKnown) << "another device was taken as known";

  // While a scan runs its device stays the current one.
  twain.CmAcquire(Device("Beta"), true);
  ASSERT_TRUE(twain.ScanRunning());
  HWND ui = FindWindowA(nullptr, "Velmora Test Source");
  ASSERT_NE(nullptr, ui);
  // During a scan SetCurrentDevice refuses and returns false. The name, the ID and
  // CapabilitiesKnown all stay as they were.
  twain.CapabilitiesKnown = true;
  EXPECT_FALSE(twain.SetCurrentDevice(Device("Gamma")));
  EXPECT_STREQ("Beta", twain.oActualDevice.cScanningDevice);
  EXPECT_STREQ("-", twain.oActualDevice.cScanningDeviceID);
  EXPECT_TRUE(twain.CapabilitiesKnown);
  PostMessageA(ui, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_EQ(0, PumpUntilImagesReceived(twain, Notify->GetHandle(), 15000));
  EXPECT_EQ(1u, TakeAll(twain).Bits.size());
  // Once the batch is done, the refused device can be chosen.
  EXPECT_TRUE(twain.SetCurrentDevice(Device("Gamma")));
  EXPECT_STREQ("Gamma", twain.oActualDevice.cScanningDevice);
}

TEST_F(TwainTest, ACloseRequestClosesEverythingAndSaysSo)
{
  // Two ways to close: the source asks for it by itself with no interface shown, or the user
  // presses the cancel button of its interface.
  struct { const char* how; } cases[] = {{"request"}, {"close button"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.how);
    bool viaButton = std::strcmp(c.how, "close button") == 0;
    ConfigureSource({{"CloseRequest", viaButton ? "0" : "1"}});
    TTwain& twain = Connect();
    twain.CmAcquire(Device("Alpha"), viaButton);
    if (viaButton) {
      HWND ui = FindWindowA(nullptr, "Velmora Test Source");
      ASSERT_NE(nullptr, ui);
      PostMessageA(ui, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    // Both ways end the batch with 1 and no pictures, with nothing running and no source messages
    // watched.
    EXPECT_EQ(1, PumpUntilImagesReceived(twain, Notify->GetHandle(), 15000));
    EXPECT_EQ(0, twain.PictureAvailable());
    EXPECT_FALSE(twain.ScanRunning());
    EXPECT_FALSE(twain.SourceMessagesWatched());
    std::vector<std::string> lines = RecordLines();
    // The disable is recorded with pending=2 after the source's request and with pending=0 after
    // the button. In both cases a close with enabled=0 follows it.
    int disable = FindLine(lines, "DISABLEDS pending=" + std::string(viaButton ? "0" : "2"));
    EXPECT_GE(disable, 0);
    EXPECT_GT(FindLine(lines, "CLOSEDS enabled=0", disable), disable);
    Twain.reset();
  }
}

// A batch that stops early still delivers what was taken, and leaves the
// source closed with nothing pending.
TEST_F(TwainTest, ABatchThatStopsEarlyDeliversWhatWasTaken)
{
  struct { const char* key; } cases[] = {{"CancelAt"}, {"FailAt"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The source cancels or fails at page 2 of 3. Only page 1, with first byte 16, is delivered.
    ConfigureSource({{"Pages", "3"}, {c.key, "2"}});
    TTwain& twain = Connect();
    ASSERT_EQ(0, Scan());
    TBatch batch = TakeAll(twain);
    EXPECT_EQ((std::vector<int>{16}), batch.FirstByte);
    EXPECT_FALSE(twain.ScanRunning());
    std::vector<std::string> lines = RecordLines();
    // The end of page 1's transfer, count=1, is followed by a reset of the pending transfers, then
    // the disable with nothing pending and the close.
    int ended = FindLine(lines, "ENDXFER count=1");
    int reset = FindLine(lines, "RESET", ended);
    EXPECT_GT(ended, 0);
    EXPECT_GT(reset, ended);
    EXPECT_GT(FindLine(lines, "DISABLEDS pending=0", reset), reset);
    EXPECT_GE(FindLine(lines, "CLOSEDS enabled=0", reset), 0);
    Twain.reset();
  }
}

// Replaces the available-memory query with a fixed figure, which this test takes as too little for
// a page.
std::uint64_t NoMemoryToSpare() { return 1000000; }

TEST_F(TwainTest, WhenMemoryIsShortTheUserIsAskedBeforeTheScan)
{
  ConfigureSource({{"Pages", "1"}});
  TTwain& twain = Connect();
  SetAvailableMemoryQuery(NoMemoryToSpare);
  {
    // No in the memory question cancels the scan before it starts: the pump gives -1 and nothing
    // is queued.
    TBoxAnswerer box("Velmora", IDNO);
    EXPECT_EQ(-1, Scan("Alpha", false)) << "scanned after No";
    EXPECT_EQ("There may not be enough memory for this image. Do you want to go on?", box.Text());
  }
  EXPECT_EQ(0, twain.PictureAvailable());
  {
    // Yes lets the same scan go ahead, so one page is queued.
    TBoxAnswerer box("Velmora", IDYES);
    EXPECT_EQ(0, Scan("Alpha", false));
    EXPECT_NE("<no box>", box.Text());
  }
  EXPECT_EQ(1, twain.PictureAvailable());
  // Without the scanner's error messages nobody is asked.
  WriteSettingInt("FilePage", "TWAINError", 0);
  {
    TBoxAnswerer box("Velmora", IDNO, 2000);
    EXPECT_EQ(0, Scan("Alpha", false));
    EXPECT_EQ("<no box>", box.Text());
  }
  // The query is cleared again, so later tests use the real available memory.
  SetAvailableMemoryQuery(nullptr);
}

TEST_F(TwainTest, ASourceOutOfMemoryForAPageSaysSoAndDeliversTheRest)
{
  // Page 2 of 3 fails with TWCC_LOWMEMORY. The user is told about the memory, and page 1 is still
  // delivered.
  ConfigureSource({{"Pages", "3"}, {"FailAt", "2"}, {"FailCode", std::to_string(TWCC_LOWMEMORY)}});
  TTwain& twain = Connect();
  {
    TBoxAnswerer box("Velmora", IDOK);
    ASSERT_EQ(0, Scan());
    EXPECT_EQ("There is not enough memory for this image.", box.Text());
  }
  EXPECT_EQ((std::vector<int>{16}), TakeAll(twain).FirstByte);
  // Another failure is no memory message.
  ConfigureSource({{"Pages", "3"}, {"FailAt", "2"}});
  {
    TBoxAnswerer box("Velmora", IDOK, 2000);
    ASSERT_EQ(0, Scan());
    EXPECT_EQ("<no box>", box.Text());
  }
}

TEST_F(TwainTest, BrokenImagesAreLeftOutWithAMessage)
{
  // Each kind of broken first page is left out with the same message, and the second page (first
  // byte 32) is kept.
  const char* kinds[] = {"topdown", "compressed", "4bit", "shortheader", "truncated"};
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    ConfigureSource({{"Pages", "2"}, {"BadAt", "1"}, {"BadKind", kind}, {"Bits", "8"}});
    TTwain& twain = Connect();
    TBoxAnswerer box("Velmora", IDOK);
    ASSERT_EQ(0, Scan());
    EXPECT_EQ("The scanner delivered an image that cannot be used; it was left out.", box.Text());
    EXPECT_EQ((std::vector<int>{32}), TakeAll(twain).FirstByte);
    // Resetting inside the loop ends each kind's connection before the next kind is configured.
    Twain.reset();
  }
  // Done without an image: the batch ends, nothing is queued, nothing stays open.
  ConfigureSource({{"Pages", "2"}, {"BadAt", "1"}, {"BadKind", "null"}});
  TTwain& twain = Connect();
  ASSERT_EQ(0, Scan());
  EXPECT_EQ(0, twain.PictureAvailable());
  EXPECT_TRUE(Recorded("CLOSEDS enabled=0"));
}

TEST_F(TwainTest, AnImageBehindAnotherHeaderIsConvertedAndKept)
{
  // A first page behind a v5 header is no broken page: it is converted and kept, with no message.
  ConfigureSource({{"Pages", "2"}, {"BadAt", "1"}, {"BadKind", "v5header"}, {"Bits", "8"}});
  TTwain& twain = Connect();
  TBoxAnswerer box("Velmora", IDOK, 2000);
  ASSERT_EQ(0, Scan());
  EXPECT_EQ("<no box>", box.Text());
  TBatch batch = TakeAll(twain);
  EXPECT_EQ((std::vector<int>{8, 8}), batch.Bits);
  // The converted page keeps its pixel rows and its place (16 before 32), and gets the same
  // resolution as the page that needed no change.
  EXPECT_EQ((std::vector<int>{16, 32}), batch.FirstByte) << "the converted page lost its rows or its place";
  ASSERT_EQ(2u, batch.Dpi.size());
  EXPECT_EQ(batch.Dpi[1], batch.Dpi[0]) << "the converted page has another resolution";
}

// What a block shows: the header fields that tell the image, the colour
// table, and each row's pixels without the padding after them.
struct TPicture {
  // Only the header fields that describe the image are kept. A block's padding and its other
  // header fields do not count for equality.
  LONG Width = 0, Height = 0, XPelsPerMeter = 0;
  WORD Bits = 0;
  DWORD ClrUsed = 0;
  std::vector<BYTE> Table, Pixels;
  int Dpi = 0;
  bool operator==(const TPicture& o) const
  {
    return Width == o.Width && Height == o.Height && XPelsPerMeter == o.XPelsPerMeter && Bits == o.Bits &&
           ClrUsed == o.ClrUsed && Table == o.Table && Pixels == o.Pixels && Dpi == o.Dpi;
  }
};

// Lets gtest print a TPicture when two of them differ, with the sizes of the table and the pixels
// in place of their bytes.
std::ostream& operator<<(std::ostream& out, const TPicture& p)
{
  return out << p.Width << "x" << p.Height << "x" << p.Bits << " colours " << p.ClrUsed << " pels "
             << p.XPelsPerMeter << " dpi " << p.Dpi << " table " << p.Table.size() << " pixels " << p.Pixels.size();
}

// Drains the queue like TakeAll, but copies each block's header fields, colour table and pixels
// into a TPicture. Two blocks compare equal when their images match, even where their padding
// differs.
std::vector<TPicture> TakePictures(TTwain& twain)
{
  std::vector<TPicture> pictures;
  for (;;) {
    TTWAINImageStruct image = twain.GetPicture();
    if (!image.hImage) break;
    TPicture p;
    p.Dpi = image.iDpi;
    TDibParts parts = LockDibParts(image.hImage);
    EXPECT_NE(nullptr, parts.Info);
    if (parts.Info) {
      const BITMAPINFOHEADER& h = *parts.Info;
      p.Width = h.biWidth;
      p.Height = h.biHeight;
      p.XPelsPerMeter = h.biXPelsPerMeter;
      p.Bits = h.biBitCount;
      p.ClrUsed = h.biClrUsed;
      const BYTE* table = reinterpret_cast<const BYTE*>(parts.Colors);
      // The table is copied as NumColors entries of RGBQUAD, four bytes each. A block without a
      // table leaves Table empty.
      if (table) p.Table.assign(table, table + parts.NumColors * sizeof(RGBQUAD));
      // Rows are walked at the DIB stride from DibRowBytes, but only their used bits are kept, so
      // padding bytes never take part.
      const int stride = DibRowBytes(h.biWidth, h.biBitCount);
      const int usedBits = h.biWidth * h.biBitCount;
      for (int y = 0; y < h.biHeight; ++y) {
        const BYTE* row = parts.Bits + static_cast<std::size_t>(y) * stride;
        // Whole used bytes are copied first. For width 37 at 1 bit that is 37 bits: 4 whole bytes
        // and 5 more bits.
        p.Pixels.insert(p.Pixels.end(), row, row + usedBits / 8);
        // The last, partly used byte keeps only its high bits. For 5 bits, 0xFF00 >> 5 is 0x07F8,
        // and its low byte 0xF8 keeps the top five bits of that row byte.
        if (usedBits % 8) p.Pixels.push_back(static_cast<BYTE>(row[usedBits / 8] & (0xFF00 >> (usedBits % 8))));
      }
      GlobalUnlock(image.hImage);
    }
    GlobalFree(image.hImage);
    pictures.push_back(p);
  }
  return pictures;
}

TEST_F(TwainTest, APageHandedBackAsABitmapArrivesAsTheSamePixelsAsABlock)
{
  // No resolution is set: each page's comes from what the source gave with it.
  WriteSettingInt("TWPage", "UseRes", 0);
  // A width of 37 leaves padding at the end of each row for every depth: 37 bits at 1 bit, 296 at
  // 8 and 888 at 24. The top-down 1-bit case also inverts the source's table.
  struct { int bits; const char* form; const char* invertTable; } cases[] = {
    {1, "bitmap", "0"}, {1, "topdownbitmap", "1"}, {8, "bitmap", "0"}, {24, "bitmap", "0"}, {24, "topdownbitmap", "0"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " " + c.form);
    std::map<std::string, std::string> source = {{"Pages", "2"},  {"Bits", std::to_string(c.bits)},
                                                 {"Dpi", "300"},   {"Width", "37"},
                                                 {"Height", "6"}, {"InvertTable", c.invertTable}};
    ConfigureSource(source);
    TTwain& twain = Connect();
    ASSERT_EQ(0, Scan());
    // The same pages handed over as a block are the reference for the bitmap forms.
    std::vector<TPicture> blocks = TakePictures(twain);
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(300, blocks[0].Dpi);

    // The same configuration, but handed over as a bitmap, must give equal TPictures, resolution
    // included, and show no message.
    source["Transfer"] = c.form;
    ConfigureSource(source);
    {
      TBoxAnswerer box("Velmora", IDOK, 2000);
      ASSERT_EQ(0, Scan());
      EXPECT_EQ("<no box>", box.Text());
    }
    EXPECT_EQ(blocks, TakePictures(twain));
    // The program owns each bitmap it received, and is done with it.
    std::vector<void*> handles = RecordedHandles();
    ASSERT_EQ(2u, handles.size());
    // GetObjectType gives 0 for a handle that is no longer a GDI object, so each received bitmap
    // must have been deleted.
    for (void* h : handles) EXPECT_EQ(0u, GetObjectType(static_cast<HGDIOBJ>(h))) << "a bitmap was left behind";
    Twain.reset();
  }
  // A depth the program does not take is left out in either form alike.
  ConfigureSource({{"Pages", "2"}, {"BadAt", "1"}, {"BadKind", "4bit"}, {"Bits", "8"}, {"Transfer", "bitmap"}});
  TTwain& twain = Connect();
  {
    TBoxAnswerer box("Velmora", IDOK);
    ASSERT_EQ(0, Scan());
    EXPECT_EQ("The scanner delivered an image that cannot be used; it was left out.", box.Text());
  }
  EXPECT_EQ((std::vector<int>{32}), TakeAll(twain).FirstByte);
  for (void* h : RecordedHandles()) EXPECT_EQ(0u, GetObjectType(static_cast<HGDIOBJ>(h)));
}

TEST_F(TwainTest, ASourceThatDoesNotOpenOrStartIsReportedAndClosed)
{
  struct {
    const char* key;
    const char* text;
  } cases[] = {
    {"FailOpen", "The scanner could not be opened. Check that it is connected and switched on, or choose another scanner."},
    {"FailEnable", "The scanner could not be started."},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.key);
    ConfigureSource({{c.key, "1"}});
    // AcquireStart is set to 1 before the failure, so the check after it shows the failure itself
    // wrote 0. The default of 1 in the read would hide a missing value.
    WriteSettingInt("General", "AcquireStart", 1);
    TTwain& twain = Connect();
    {
      TBoxAnswerer box("Velmora", IDOK);
      // Both failures are reported in a box while CmAcquire runs, and nothing is left running or
      // watched.
      twain.CmAcquire(Device("Alpha"), false);
      EXPECT_EQ(c.text, box.Text());
    }
    EXPECT_FALSE(twain.ScanRunning());
    EXPECT_FALSE(twain.SourceMessagesWatched());
    EXPECT_EQ(0, ReadSettingInt("General", "AcquireStart", 1));
    if (std::strcmp(c.key, "FailEnable") == 0) {
      std::vector<std::string> lines = RecordLines();
      // For a failed enable the close is searched from the enable line, so the source opened for
      // it is closed after that enable.
      EXPECT_GT(FindLine(lines, "CLOSEDS enabled=0", FindLine(lines, "ENABLEDS ui=0 parent=1")), 0);
    }
    // Nothing is left open: the next scan works once the source does.
    ConfigureSource({{"Pages", "1"}});
    EXPECT_EQ(0, Scan());
    EXPECT_EQ(1, twain.PictureAvailable());
    Twain.reset();
  }
}

TEST_F(TwainTest, WithoutTheManagerScanningIsDisabled)
{
  // An empty scratch folder as the manager folder means no manager can be loaded.
  SetTwainManagerFolder(testing_support::MakeScratchFolder("no_twain").c_str());
  {
    TBoxAnswerer box("Error", IDOK);
    // Constructing the connection already reports the missing manager, and TwainAvailable stays
    // false.
    Connect();
    EXPECT_EQ("No Twain_32.dll found, scanning is disabled", box.Text());
  }
  EXPECT_FALSE(Twain->TwainAvailable);
  {
    TBoxAnswerer box("Error", IDOK);
    Twain->CmAcquire(Device("Alpha"), true);
    EXPECT_EQ("No Twain_32.dll found, scanning is disabled", box.Text());
  }
  {
    TBoxAnswerer box("Error", IDOK);
    char name[250];
    Twain->GetDefaultScannerID(name, sizeof name);
    EXPECT_STREQ("???", name);
    EXPECT_TRUE(Twain->DefaultSourceFound) << "a getter";
    // Text is read only to let the answerer finish; its value is not checked.
    box.Text();
  }
  {
    TBoxAnswerer box("Error", IDOK);
    char name[250];
    Twain->FindDefaultSource(name, sizeof name);
    EXPECT_STREQ("???", name);
    EXPECT_FALSE(Twain->DefaultSourceFound);
    box.Text();
  }
  MSG msg{};
  msg.hwnd = Notify->GetHandle();
  msg.message = WM_NULL;
  // A message is not taken as the source's, and the source's record stays empty because nothing
  // reached it.
  EXPECT_FALSE(Twain->ProcessMessage(&msg));
  EXPECT_TRUE(RecordLines().empty());
}

TEST_F(TwainTest, TheSourceIsChosenByNameWithoutRegardToCase)
{
  struct {
    std::string device;
    const char* opened;
  } cases[] = {
    {"gamma", "OPENDS Gamma asked=Gamma"},
    {"BETA", "OPENDS Beta asked=Beta"},
    {"X", "OPENDS Alpha asked=Alpha"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.device);
    ConfigureSource({{"Pages", "1"}});
    TTwain& twain = Connect();
    ASSERT_EQ(0, Scan(c.device.c_str()));
    EXPECT_EQ(1, twain.PictureAvailable());
    EXPECT_TRUE(Recorded(c.opened));
    // The current device keeps the name as the caller gave it, not the source's spelling.
    EXPECT_EQ(c.device, twain.oActualDevice.cScanningDevice);
    Twain.reset();
  }
  // A name that no source carries (a source that is gone, or one too long
  // for a product name) opens the manager's default source, never the last
  // one the list passed.
  for (std::string gone : {std::string("Omega"), std::string(249, 'Z')}) {
    SCOPED_TRACE(gone.size());
    ConfigureSource({{"Pages", "1"}});
    TTwain& twain = Connect();
    ASSERT_EQ(0, Scan(gone.c_str()));
    EXPECT_EQ(1, twain.PictureAvailable());
    EXPECT_TRUE(Recorded("OPENDS Alpha asked=Alpha"));
    // The device record still holds the name that was asked for, although another source opened.
    EXPECT_EQ(gone, twain.oActualDevice.cScanningDevice);
    Twain.reset();
  }
}

TEST_F(TwainTest, AStoredScannerThatIsGoneScansWithTheDefaultSource)
{
  WriteSettingString("General", "DefaultScanner", "Omega");
  WriteSettingString("General", "DefaultScannerID", "-");
  // Sources are listed as Beta, then Alpha, so that Beta is the manager's default and Alpha the
  // last one listed.
  ConfigureSource({{"Sources", "Beta,Alpha"}, {"Pages", "1"}});
  TTwain& twain = Connect();
  twain.CmAcquire(twain.oActualDevice, false);
  ASSERT_EQ(0, PumpUntilImagesReceived(twain, Notify->GetHandle(), 15000));
  EXPECT_EQ(1, twain.PictureAvailable());
  // Beta is the manager's default here; the list ends on Alpha.
  EXPECT_TRUE(Recorded("OPENDS Beta asked=Beta"));
}

// The manager's default source is opened by its name: like Wine's camera
// source, this one refuses an identity without it.
TEST_F(TwainTest, WithNoScannerChosenAScanOpensTheManagersDefaultSource)
{
  // Nothing stored, an empty name, a one-letter name and a name no source carries all must lead to
  // the manager's default source.
  const char* stored[] = {nullptr, "", "X", "Omega"};
  for (const char* name : stored) {
    SCOPED_TRACE(name ? name : "nothing stored");
    ResetSettings();
    if (name) WriteSettingString("General", "DefaultScanner", name);
    // RefuseEmptyName makes the source refuse an identity without a name, so the default can only
    // open when it is asked for by name.
    ConfigureSource({{"Sources", "Beta,Alpha"}, {"Pages", "1"}, {"RefuseEmptyName", "1"}});
    TTwain& twain = Connect();
    {
      TBoxAnswerer box("Velmora", IDOK, 3000);
      twain.CmAcquire(twain.oActualDevice, false);
      EXPECT_EQ(0, PumpUntilImagesReceived(twain, Notify->GetHandle(), 15000));
      // The default source opens without any box shown.
      EXPECT_EQ("<no box>", box.Text());
    }
    EXPECT_EQ(1, twain.PictureAvailable());
    EXPECT_TRUE(Recorded("OPENDS Beta asked=Beta"));
    Twain.reset();
  }
}

TEST_F(TwainTest, TheDefaultSourceOfTheManager)
{
  ConfigureSource({});
  TTwain& twain = Connect();
  char name[250];
  // DefaultSourceFound is cleared first, so the checks tell what each call does to it:
  // GetDefaultScannerID only reads, FindDefaultSource sets it.
  twain.DefaultSourceFound = false;
  twain.GetDefaultScannerID(name, sizeof name);
  EXPECT_STREQ("Alpha", name);
  EXPECT_FALSE(twain.DefaultSourceFound) << "a getter";
  twain.FindDefaultSource(name, sizeof name);
  EXPECT_STREQ("Alpha", name);
  EXPECT_TRUE(twain.DefaultSourceFound);
}

TEST_F(TwainTest, TheStoredDefaultScannerIsTheCurrentDevice)
{
  // A stored name and ID become the current device when the connection is built.
  WriteSettingString("General", "DefaultScanner", "Beta");
  WriteSettingString("General", "DefaultScannerID", "-");
  EXPECT_STREQ("Beta", Connect().oActualDevice.cScanningDevice);
  EXPECT_STREQ("-", Twain->oActualDevice.cScanningDeviceID);
  Twain.reset();
  // A stored name too long for the field is not taken.
  WriteSettingString("General", "DefaultScanner", std::string(300, 'N').c_str());
  EXPECT_STREQ("-", Connect().oActualDevice.cScanningDevice);
}

TEST_F(TwainTest, ResolutionListsFromTheSourcesAnswers)
{
  struct {
    const char* con;
    const char* values;
    std::vector<std::string> list;
    bool settable;
    // The resolution chosen when the stored one is 0: a range's current value, an enumeration's
    // current, the first standard entry of an array, and 0 for a single value.
    int chosen; // resolution when none was chosen before
    const char* type = "fix32";
  } cases[] = {
    // A range from near the lowest 32-bit value in steps of 1 is answered at once.
    {"range", "-2147483647,1200,1,300", {"75", "100", "150", "200", "300", "400", "600", "1200"}, true, 300, "int32"},
    {"range", "50,1200,25,300", {"75", "100", "150", "200", "300", "400", "600", "1200"}, true, 300},
    {"range", "1200,50,25,300", {"75", "100", "150", "200", "300", "400"}, true, 300},
    {"range", "100,2400,100,200", {"100", "200", "300", "400", "600", "1200"}, true, 200},
    // A step that reads as 0 is taken as the whole range 1 to 400.
    {"range", "50,1200,0.5,150", {"75", "100", "150", "200", "300", "400"}, true, 150},
    {"range", "50,600,-25,150", {"75", "100", "150", "200", "300", "400", "600"}, true, 150},
    {"enum", "72,144,288", {}, false, 288},
    {"array", "100,72,300", {"100", "300"}, true, 100},
    {"onevalue", "300", {"300"}, true, 0},
    {"onevalue", "72", {}, false, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.con) + " " + c.values);
    // The stored resolution is cleared in each case, so the chosen value comes from the source's
    // answer alone.
    WriteSettingInt("ScannerSettings", "XResolution", 0);
    ConfigureSource({{"ResCon", c.con}, {"ResValues", c.values}, {"ResType", c.type}});
    TTwain& twain = Connect();
    twain.InitScannerSet();
    EXPECT_TRUE(twain.CapabilitiesKnown);
    const TTWAINDepthStruct& depth = twain.GetSettings()->Depth;
    EXPECT_EQ(c.list, depth.ResolutionList.GetStrings());
    EXPECT_EQ(c.settable, depth.ResolutionSettable != 0);
    EXPECT_EQ(c.chosen, depth.Resolution);
    Twain.reset();
  }
}

TEST_F(TwainTest, ASourceThatDoesNotOpenIsNotKnownAndIsAskedAgain)
{
  // A source that fails to open leaves the capabilities unknown and CanScanWithoutUI false.
  ConfigureSource({{"FailOpen", "1"}});
  TTwain& twain = Connect();
  twain.oActualDevice = Device("Alpha");
  twain.InitScannerSet();
  EXPECT_FALSE(twain.CapabilitiesKnown);
  EXPECT_FALSE(twain.CanScanWithoutUI);
  ConfigureSource({});
  // With the source working again, the same connection asks once more and learns both.
  twain.InitScannerSet();
  EXPECT_TRUE(twain.CapabilitiesKnown);
  EXPECT_TRUE(twain.CanScanWithoutUI) << "the next scan would show the source's interface";
  EXPECT_TRUE(Recorded("OPENDS Alpha asked=Alpha"));
}

TEST_F(TwainTest, AListWhoseCountDoesNotFitItsBlockIsNotAnAnswer)
{
  for (const char* con : {"enum", "array"}) {
    SCOPED_TRACE(con);
    // The source is given the values 100 and 300 but reports a count of 2, 4 or 100000000. Only
    // the count that fits its two values is an answer.
    for (const char* count : {"2", "4", "100000000"}) {
      SCOPED_TRACE(count);
      WriteSettingInt("ScannerSettings", "XResolution", 0);
      ConfigureSource({{"ResCon", con}, {"ResValues", "100,300"}, {"ResCount", count}});
      TTwain& twain = Connect();
      twain.InitScannerSet();
      const TTWAINDepthStruct& depth = twain.GetSettings()->Depth;
      const bool fits = std::string(count) == "2";
      // A count that does not fit gives an empty list and a resolution that cannot be set.
      const std::vector<std::string> expected = fits ? std::vector<std::string>{"100", "300"}
                                                     : std::vector<std::string>{};
      EXPECT_EQ(expected, depth.ResolutionList.GetStrings());
      EXPECT_EQ(fits, depth.ResolutionSettable != 0);
      Twain.reset();
    }
  }
}

TEST_F(TwainTest, NegotiatedColourModesBrightnessAndContrast)
{
  // The source offers pixel types 0 and 2 with 1 as its default, a brightness range 0 to 255 in
  // steps of 1, and a contrast range -1000 to 1000 in steps of 10.
  ConfigureSource({{"PixelTypes", "0,2"}, {"PixelDefault", "1"}, {"BriValues", "0,255,1,128"},
                   {"ConValues", "-1000,1000,10,0"}});
  TTwain& twain = Connect();
  twain.InitScannerSet();
  const TTWAINSettingStruct& s = *twain.GetSettings();
  // Only the offered types are listed, and the mode comes out as 3 (colour) although the source
  // named 1, which it does not offer, as its default.
  EXPECT_EQ((std::vector<std::string>{"Black and white", "Colour"}), s.Depth.ColorList.GetStrings());
  EXPECT_EQ(3, s.Depth.ColorMode);
  EXPECT_TRUE(s.Balance.BrightnessSettable);
  EXPECT_EQ(0, s.Balance.BrightnessMin);
  EXPECT_EQ(255, s.Balance.BrightnessMax);
  EXPECT_EQ(1, s.Balance.BrightnessStep);
  EXPECT_EQ(-1000, s.Balance.ContrastMin);
  EXPECT_EQ(10, s.Balance.ContrastStep);
  // The orientation comes as a single value and can be set; the page size cannot.
  EXPECT_TRUE(s.Page.OrientationSettable);
  EXPECT_FALSE(s.Page.PageSettable);
  EXPECT_EQ(TWON_ONEVALUE, s.Page.OrientationConType);
  Twain.reset();

  // Switched off: the fixed lists, nothing asked.
  WriteSettingInt("TWPage", "NegCol", 0);
  WriteSettingInt("TWPage", "NegRes", 0);
  WriteSettingInt("TWPage", "NegBri", 0);
  ConfigureSource({});
  TTwain& fixed = Connect();
  fixed.InitScannerSet();
  const TTWAINDepthStruct& d = fixed.GetSettings()->Depth;
  EXPECT_EQ((std::vector<std::string>{"Black and white", "Gray", "Colour"}), d.ColorList.GetStrings());
  // The fixed colour list selects its first entry, and the resolution list selects "300".
  EXPECT_EQ(0, d.ColorList.GetSelIndex());
  EXPECT_EQ("300", d.ResolutionList.GetSelection());
  EXPECT_FALSE(fixed.GetSettings()->Balance.BrightnessSettable);
  EXPECT_FALSE(Recorded("GET ICAP_PIXELTYPE"));
  EXPECT_FALSE(Recorded("GET ICAP_XRESOLUTION"));
  EXPECT_FALSE(Recorded("GET ICAP_BRIGHTNESS"));
  EXPECT_TRUE(Recorded("GET ICAP_CONTRAST"));
}

TEST_F(TwainTest, TheColourModeTheSourceOffersIsKeptForTheNextStart)
{
  // Nothing chosen yet: the source's default (gray) is the mode, and stored.
  ConfigureSource({{"PixelTypes", "0,1,2"}, {"PixelDefault", "1"}});
  Connect().InitScannerSet();
  EXPECT_EQ(2, Twain->GetSettings()->Depth.ColorMode);
  EXPECT_EQ(2, ReadSettingInt("ScannerSettings", "Depth", -1));
  Twain.reset();

  // The next start asks nothing (the panel has its lists cached) and has it.
  ConfigureSource({{"PixelTypes", "0,1,2"}, {"PixelDefault", "1"}});
  // The next connection has mode 2 from the settings without asking the source for its pixel
  // types.
  EXPECT_EQ(2, Connect().GetSettings()->Depth.ColorMode);
  EXPECT_FALSE(Recorded("GET ICAP_PIXELTYPE"));
  Twain.reset();

  // A mode the user chose stays his, in the record and in the registry.
  WriteSettingInt("ScannerSettings", "Depth", 3);
  Connect().InitScannerSet();
  EXPECT_TRUE(Recorded("GET ICAP_PIXELTYPE"));
  EXPECT_EQ(3, Twain->GetSettings()->Depth.ColorMode);
  EXPECT_EQ(3, ReadSettingInt("ScannerSettings", "Depth", -1));
}

TEST_F(TwainTest, BrightnessAndContrastAreSentOnTheDevicesSteps)
{
  struct {
    const char* range;
    const char* text;
    const char* sent;
  } cases[] = {
    {"0,255,1,0", "+0", "127.00"},
    {"0,255,1,0", "+100", "255.00"},
    {"0,255,1,0", "-100", "0.00"},
    {"-1000,1000,10,0", "+33", "330.00"},
    {"0,100,30,0", "+0", "60.00"},
    // A step of 0 is taken as 1 instead of dividing by it.
    {"0,255,0,0", "+0", "127.00"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.range) + " " + c.text);
    ResetSettings();
    // Brightness and contrast get the same text and range, so both are expected to send the same
    // value.
    WriteSettingString("ScannerSettings", "Brightness", c.text);
    WriteSettingString("ScannerSettings", "Contrast", c.text);
    ConfigureSource({{"BriValues", c.range}, {"ConValues", c.range}, {"Pages", "1"}});
    Connect();
    ASSERT_EQ(0, Scan());
    EXPECT_TRUE(Recorded(std::string("SET ICAP_BRIGHTNESS ONEVALUE FIX32 ") + c.sent));
    EXPECT_TRUE(Recorded(std::string("SET ICAP_CONTRAST ONEVALUE FIX32 ") + c.sent));
    Twain.reset();
  }
}

TEST_F(TwainTest, EveryContainerOfTheSetRequestsIsFreed)
{
  // The counter must be installed before the live count is taken. Any global block the scan leaves
  // allocated then shows up as a difference.
  ASSERT_TRUE(TGlobalBlockCounter::Install());
  const std::size_t live = TGlobalBlockCounter::Live();
  // Every set step runs, the refused ones with all their tries.
  WriteSettingInt("TWPage", "UsePage", 1);
  WriteSettingInt("ScannerSettings", "UsePredefined", 1);
  WriteSettingInt("FilePage", "TWAINError", 0);
  // The source refuses the capabilities whose numbers are listed. The record shows an enumeration
  // for the X resolution and the supported size among those refused.
  ConfigureSource({{"Pages", "1"}, {"RefuseSet", "1122,1118,101"}});
  Connect();
  ASSERT_EQ(0, Scan());
  EXPECT_TRUE(Recorded("SET ICAP_XRESOLUTION ENUMERATION UINT16 200 REFUSED"));
  EXPECT_TRUE(Recorded("SET ICAP_SUPPORTEDSIZES ONEVALUE UINT16 1 REFUSED"));
  // Pages are taken and freed and the connection is ended before the count is compared, so only a
  // container left behind can make the two differ.
  TakeAll(*Twain);
  Twain.reset();
  EXPECT_EQ(live, TGlobalBlockCounter::Live()) << "a container was not freed";
}

TEST_F(TwainTest, PageSizeIsSentAndALayoutWhenTheSizeIsRefused)
{
  WriteSettingInt("TWPage", "UsePage", 1);
  // Predefined size 2 is sent as supported size 5, after the units are set to 0.
  WriteSettingInt("ScannerSettings", "UsePredefined", 2);
  ConfigureSource({{"Pages", "1"}});
  Connect();
  ASSERT_EQ(0, Scan());
  std::vector<std::string> lines = RecordLines();
  int units = FindLine(lines, "SET ICAP_UNITS ONEVALUE UINT16 0");
  EXPECT_GE(units, 0);
  EXPECT_GT(FindLine(lines, "SET ICAP_SUPPORTEDSIZES ONEVALUE UINT16 5", units), units);
  // The accepted size sets PageWidth to 5.83, and no layout is sent.
  EXPECT_FLOAT_EQ(5.83f, Twain->PageWidth);
  EXPECT_EQ(-1, FindLine(lines, "SET LAYOUT 0.00 0.00 5.82 8.26"));
  Twain.reset();

  // With the size refused, a layout of 5.82 by 8.26 is sent in its place.
  ConfigureSource({{"Pages", "1"}, {"RefuseSet", "1122"}, {"Dpi", "0"}, {"Width", "583"}});
  // No resolution is set and the image has none, so its 583 pixels over a width of 5.83 give 100
  // dpi.
  WriteSettingInt("TWPage", "UseRes", 0);
  Connect();
  ASSERT_EQ(0, Scan());
  EXPECT_TRUE(Recorded("SET LAYOUT 0.00 0.00 5.82 8.26"));
  // No resolution set and none in the image: the page width tells it.
  TTWAINImageStruct image = Twain->GetPicture();
  EXPECT_EQ(100, image.iDpi);
  GlobalFree(image.hImage);
}

TEST_F(TwainTest, ResolutionOfAnImageWithoutOne)
{
  // Without a page size the width in pixels is no resolution: the settings' one.
  WriteSettingInt("TWPage", "UseRes", 0);
  WriteSettingInt("ScannerSettings", "XResolution", 150);
  ConfigureSource({{"Pages", "1"}, {"Dpi", "0"}, {"Width", "40"}});
  Connect();
  ASSERT_EQ(0, Scan());
  TTWAINImageStruct image = Twain->GetPicture();
  EXPECT_EQ(150, image.iDpi);
  GlobalFree(image.hImage);
}

TEST_F(TwainTest, EachPageTakesTheResolutionOfItsOwnTransfer)
{
  // The first scan takes the 300 from the settings, so the second scan has an earlier resolution
  // that could carry over.
  WriteSettingInt("ScannerSettings", "XResolution", 300);
  ConfigureSource({{"Pages", "1"}});
  TTwain& twain = Connect();
  ASSERT_EQ(0, Scan());
  TTWAINImageStruct first = twain.GetPicture();
  EXPECT_EQ(300, first.iDpi);
  GlobalFree(first.hImage);

  // With its interface the user chose 150 there; the image header and the
  // capability tell nothing, the transfer's image information does.
  ConfigureSource({{"Pages", "1"}, {"Dpi", "0"}, {"ResCon", "none"}, {"InfoDpi", "150"}});
  twain.CmAcquire(Device("Alpha"), true);
  HWND ui = FindWindowA(nullptr, "Velmora Test Source");
  ASSERT_NE(nullptr, ui);
  PostMessageA(ui, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_EQ(0, PumpUntilImagesReceived(twain, Notify->GetHandle(), 15000));
  // The image information is read from the source, and its 150 becomes the page's resolution.
  EXPECT_TRUE(Recorded("GET IMAGEINFO 150"));
  TTWAINImageStruct second = twain.GetPicture();
  EXPECT_EQ(150, second.iDpi) << "the earlier scan's resolution carried over";
  GlobalFree(second.hImage);
}

TEST_F(TwainTest, ScanInvertedTurnsABlackAndWhiteTableAround)
{
  // By the depth: also a 1-bit page whose header leaves its two colours
  // implied, never a deeper page that lists two.
  struct { int bits; int invert; const char* clrUsed; BYTE first, second; } cases[] = {
    {1, 1, "", 0, 255}, {1, 0, "", 255, 0}, {8, 1, "", 0, 1}, {1, 1, "0", 0, 255}, {8, 1, "2", 0, 1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits * 10 + c.invert) + " " + c.clrUsed);
    // 1-bit pages with inverting on come out 0 then 255, whether ClrUsed is left out or written as
    // 0. Without it they come out 255 then 0. 8-bit pages keep 0 then 1, even when ClrUsed lists
    // two colours.
    WriteSettingInt("FilePage", "ScanInverted", c.invert);
    std::map<std::string, std::string> source = {{"Pages", "1"}, {"Bits", std::to_string(c.bits)}, {"InvertTable", "1"}};
    if (*c.clrUsed) source["ClrUsed"] = c.clrUsed;
    ConfigureSource(source);
    Connect();
    ASSERT_EQ(0, Scan());
    TTWAINImageStruct image = Twain->GetPicture();
    TDibParts parts = LockDibParts(image.hImage);
    ASSERT_NE(nullptr, parts.Colors);
    EXPECT_EQ(c.first, parts.Colors[0].rgbRed);
    EXPECT_EQ(c.second, parts.Colors[1].rgbBlue);
    GlobalUnlock(image.hImage);
    GlobalFree(image.hImage);
    Twain.reset();
  }
}

// Reads the debug log with carriage returns dropped, so the expected lines can end in a plain \n.
std::string DebugLog()
{
  std::string text;
  testing_support::ReadWholeFile("c:\\velmora_debug.log", &text);
  std::string lines;
  for (char ch : text)
    if (ch != '\r') lines += ch;
  return lines;
}

TEST_F(TwainTest, TheConversationGoesToTheDebugLogUnderTheTraceSwitch)
{
  ConfigureSource({{"Pages", "1"}});
  Connect();
  ASSERT_EQ(0, Scan());
  // Without DoTrace no debug log is written at all.
  EXPECT_FALSE(testing_support::FileExists("c:\\velmora_debug.log"));
  Twain.reset();

  WriteSettingInt("FilePage", "DoTrace", 1);
  // RefuseSet 1101 makes the brightness set fail. With error boxes off, the failure only shows in
  // the log.
  ConfigureSource({{"Pages", "1"}, {"RefuseSet", "1101"}});
  WriteSettingInt("FilePage", "TWAINError", 0);
  Connect();
  ASSERT_EQ(0, Scan());
  std::string log = DebugLog();
  const char* expected[] = {
    "Start Negotiating Device - \n",
    "   NegotiateResolution - TWON_ENUMERATION: 75, 100, 150, 200, 300, 600, current: 200\n",
    "   NegotiateBrightness - Min: -1000, Max: 1000, Stepsize: 10, Current: 0\n",
    "End Negotiating Device - \n\n",
    "Start Acquiring image - \n",
    "   SetBrightness - 0 - Error: TWRC_FAILURE - Data parameter out of range\n",
    "   SetResolution - 200 dpi - TWON_ONEVALUE - TWRC_SUCCESS!\n",
    "Result Acquiring image: TWRC_SUCCESS!\n",
    "End Acquiring image:\n",
    "GetScannedDPI - ScanResolution: 200, CurrentResolution: 200, ResolutionFromImage: 200, "
    "CalculatedResolutionFromImage: -1\n",
  };
  // Each expected line is searched from where the one before it was found, so the lines must
  // appear in this order. The search starts at the found position, not after it.
  std::size_t at = 0;
  for (const char* line : expected) {
    std::size_t found = log.find(line, at);
    EXPECT_NE(std::string::npos, found) << line << "\nin:\n" << log;
    if (found != std::string::npos) at = found;
  }
}

TEST_F(TwainTest, TheUserChoosesTheScannerInTheManagersDialog)
{
  WriteSettingString("General", "DefaultScanner", "Alpha");
  TTwain& twain = Connect();
  twain.CapabilitiesKnown = true;
  // The dialog user runs on its own thread, because CmSelectSource shows the manager's dialog
  // modally and blocks this one. It picks Gamma and records the names it saw listed.
  TSourceDialogUser user{"Gamma", {}};
  HANDLE thread = CreateThread(nullptr, 0, UseSourceDialog, &user, 0, nullptr);
  twain.CmSelectSource();
  // The thread is waited on for up to 15000 ms before Seen and Listed are read.
  WaitForSingleObject(thread, 15000);
  CloseHandle(thread);
  ASSERT_TRUE(user.Seen);
  // The dialog lists all three sources. Choosing Gamma makes it current with ID "-", marks the
  // capabilities as unknown and stores it as the default scanner.
  EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), user.Listed);
  EXPECT_STREQ("Gamma", twain.oActualDevice.cScanningDevice);
  EXPECT_STREQ("-", twain.oActualDevice.cScanningDeviceID);
  EXPECT_FALSE(twain.CapabilitiesKnown);
  char stored[250];
  EXPECT_STREQ("Gamma", ReadSettingString("General", "DefaultScanner", "", stored, sizeof stored));

  // Cancel: nothing is written, the device is read back unchanged.
  twain.CapabilitiesKnown = true;
  // A user with no name cancels the dialog. The device and CapabilitiesKnown stay as they were,
  // and nothing new is stored.
  TSourceDialogUser cancel{nullptr, {}};
  thread = CreateThread(nullptr, 0, UseSourceDialog, &cancel, 0, nullptr);
  twain.CmSelectSource();
  WaitForSingleObject(thread, 15000);
  CloseHandle(thread);
  EXPECT_TRUE(cancel.Seen);
  EXPECT_STREQ("Gamma", twain.oActualDevice.cScanningDevice);
  EXPECT_TRUE(twain.CapabilitiesKnown);
}

TEST_F(TwainTest, AWiaSourcesNameIsStoredWholeAndFindsItsSourceAgain)
{
  ConfigureSource({{"Sources", "Alpha,WIA-Delta"}, {"Pages", "1"}});
  TTwain& twain = Connect();
  // A source whose name starts "WIA-" is stored under its whole name, with ID "-".
  TSourceDialogUser user{"WIA-Delta", {}};
  HANDLE thread = CreateThread(nullptr, 0, UseSourceDialog, &user, 0, nullptr);
  twain.CmSelectSource();
  WaitForSingleObject(thread, 15000);
  CloseHandle(thread);
  EXPECT_STREQ("WIA-Delta", twain.oActualDevice.cScanningDevice);
  EXPECT_STREQ("-", twain.oActualDevice.cScanningDeviceID);
  ConfigureSource({{"Sources", "Alpha,WIA-Delta"}, {"Pages", "1"}});
  twain.CmAcquire(twain.oActualDevice, false);
  ASSERT_EQ(0, PumpUntilImagesReceived(twain, Notify->GetHandle(), 15000));
  // The stored name opens the same source again by that whole name.
  EXPECT_TRUE(Recorded("OPENDS WIA-Delta asked=WIA-Delta"));
}

TEST_F(TwainTest, TheResolutionGivenToAnImage)
{
  // Each case gives the scan, current, image, calculated and transfer resolutions, with -1 for a
  // value that is not there, and the dpi the connection must give.
  struct { int scan, current, image, calculated, transfer, dpi; } cases[] = {
    {300, 299, 299, -1, -1, 299},  // the source and the image agree
    {300, 300, 299, -1, -1, 300},
    {300, 200, 150, -1, -1, 300},
    {-1, -1, 150, -1, -1, 150},
    {-1, -1, 0, 100, -1, 100},
    {-1, -1, 2000, 100, -1, 100},
    {-1, -1, 0, -1, -1, 200},      // nothing tells it: the settings' resolution
    {300, 300, 300, -1, 150, 150}, // the transfer's own word comes first
    {-1, -1, 0, -1, 75, 75},
  };
  // One connection serves every case, because the five fields are set before each GetScannedDPI.
  TTwain& twain = Connect();
  for (auto& c : cases) {
    twain.ScanResolution = c.scan;
    twain.CurrentResolution = c.current;
    twain.ResolutionFromImage = c.image;
    twain.CalculatedResolutionFromImage = c.calculated;
    twain.TransferResolution = c.transfer;
    EXPECT_EQ(c.dpi, twain.GetScannedDPI()) << c.scan << " " << c.current << " " << c.image << " " << c.transfer;
  }
}

TEST_F(TwainTest, TheTraceLogFollowsTheConnectionsSteps)
{
  // The trace log is removed before and after the test, so it holds only this one scan.
  DeleteFileA("c:\\velmora_trace.log");
  WriteSettingInt("FilePage", "DoTrace", 1);
  ConfigureSource({{"Pages", "1"}});
  Connect();
  ASSERT_EQ(0, Scan());
  std::string trace;
  testing_support::ReadWholeFile("c:\\velmora_trace.log", &trace);
  DeleteFileA("c:\\velmora_trace.log");
  // The steps must appear in this order: the acquire, manager and source open come first. The
  // transfer, the setting of the acquired image and the source close then follow the end of
  // CmAcquire.
  const char* steps[] = {"begin TTwain::CmAcquire", "begin TTwain::EnableDSM", "begin TTwain::OpenDS",
                         "end TTwain::CmAcquire", "begin TTwain::DoTransfer",
                         "begin TTwain::SetImageAcquired", "begin TTwain::CloseDS", "end TTwain::DoTransfer"};
  std::size_t at = 0;
  for (const char* step : steps) {
    std::size_t found = trace.find(step, at);
    EXPECT_NE(std::string::npos, found) << step;
    if (found != std::string::npos) at = found;
  }
}

TEST(TwainValues, ItemsReadAndWrittenAsIntegers)
{
  // Signed types are sign-extended: 0xFE as INT8 is -2, as UINT8 254. A BOOL of 1 reads as -1.
  EXPECT_EQ(-2, TwainItemToInt(TWTY_INT8, 0xFE));
  EXPECT_EQ(254, TwainItemToInt(TWTY_UINT8, 0xFE));
  EXPECT_EQ(-2, TwainItemToInt(TWTY_INT16, 0xFFFE));
  EXPECT_EQ(65534, TwainItemToInt(TWTY_UINT16, 0xFFFE));
  EXPECT_EQ(-1, TwainItemToInt(TWTY_BOOL, 1));
  EXPECT_EQ(300, TwainItemToInt(TWTY_FIX32, TwainFloatToFix32(300.0f)));
  // A FIX32 of 8.99 reads as 8, so only the whole part counts.
  EXPECT_EQ(8, TwainItemToInt(TWTY_FIX32, TwainFloatToFix32(8.99f)));
  TW_UINT16 type;
  // -2 as INT16 is written sign-extended to 32 bits, and as UINT16 kept to its low 16 bits.
  EXPECT_EQ(0xFFFFFFFEu, TwainIntToItem(-2, TWTY_INT16, &type));
  EXPECT_EQ(TWTY_INT16, type);
  EXPECT_EQ(0xFFFEu, TwainIntToItem(-2, TWTY_UINT16, &type));
  // Type code 8 comes back as TWTY_INT32, with the value unchanged.
  EXPECT_EQ(5u, TwainIntToItem(5, static_cast<TW_UINT16>(8), &type));
  EXPECT_EQ(TWTY_INT32, type);
  // 300 as FIX32 puts 300 in the low 16 bits and a fraction of 0 in the high 16.
  TW_UINT32 fix = TwainIntToItem(300, TWTY_FIX32, &type);
  EXPECT_EQ(300u, fix & 0xFFFF);
  EXPECT_EQ(0u, fix >> 16);
}

TEST(TwainValues, AResolutionRangeWalksOnlyWhereStandardResolutionsLie)
{
  // A walk that reaches no standard resolution meets none, as with a step as large as the whole
  // range. A range starting at a multiple of 25 meets them all from 75 up to its end. A negative
  // step is walked as its size.
  struct { int minimum, maximum, step; std::vector<int> met; } cases[] = {
    {50, 1200, 25, {75, 100, 150, 200, 300, 400, 600, 1200}},
    {-2147483647, 1200, 1, {75, 100, 150, 200, 300, 400, 600, 1200}},
    {-2147483647, 2147483647, 2147483647, {}},
    {-2147483601, 600, 25, {}}, // -2147483601 + 25 k is never a multiple of 25
    {-2147483625, 600, 25, {75, 100, 150, 200, 300, 400, 600}},
    {100, 2400, 100, {100, 200, 300, 400, 600, 1200}},
    {50, 600, -25, {75, 100, 150, 200, 300, 400, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimum) + " " + std::to_string(c.maximum) + " " + std::to_string(c.step));
    std::vector<int> met;
    // The walk must stay between 75 and 1200. It visits at most 1126 values, even from near the
    // lowest 32-bit integer in steps of 1.
    long long visits = 0;
    int lowest = 1200;
    WalkResolutionRange(c.minimum, c.maximum, c.step, [&](int v) {
      ++visits;
      if (v < lowest) lowest = v;
      if (IsStandardResolution(v)) met.push_back(v);
    });
    EXPECT_EQ(c.met, met);
    EXPECT_LE(visits, 1200 - 75 + 1) << "the walk went through values no resolution has";
    EXPECT_GE(lowest, 75);
  }
}

TEST(TwainValues, ImageResolutionsSnapToTheStandardOnes)
{
  // Pixels per meter are turned into dpi (times 0.0254) and cut to an int before snapping. 11811
  // gives 299 and snaps to 300, 3937 gives 99 and snaps to 100, and 4000 gives 101 and snaps to
  // 100. 12020 gives 305, which is kept.
  struct { int pelsPerMeter; int dpi; } cases[] = {
    {11811, 300}, {3937, 100}, {4000, 100}, {12020, 305},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.dpi, SnapDpi(static_cast<int>(c.pelsPerMeter * 2.54 * 0.01))) << c.pelsPerMeter;
  // Values close to a standard one snap to it: 71 and 79 to 75, 96 to 100. 70, 80 and 95 are kept
  // as they are.
  int plain[][2] = {{70, 70}, {80, 80}, {71, 75}, {79, 75}, {96, 100}, {95, 95}, {1200, 1200}};
  for (auto& p : plain) EXPECT_EQ(p[1], SnapDpi(p[0])) << p[0];
}

TEST(TwainValues, SystemsThatOfferWiaAndStillImage)
{
  // Each system is given by platform and version, with whether WIA and still-image events are
  // expected on it.
  struct { DWORD platform, major, minor; bool wia, still; } cases[] = {
    {VER_PLATFORM_WIN32_NT, 5, 0, false, true},   // 2000
    {VER_PLATFORM_WIN32_NT, 5, 1, true, true},    // XP
    {VER_PLATFORM_WIN32_NT, 4, 0, false, false},  // NT 4.0
    {VER_PLATFORM_WIN32_WINDOWS, 4, 10, false, true}, // 98
    {VER_PLATFORM_WIN32_WINDOWS, 4, 90, true, true},  // ME
    {VER_PLATFORM_WIN32_WINDOWS, 4, 0, false, false}, // 95
    {VER_PLATFORM_WIN32_NT, 10, 0, true, true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.wia, WiaOffered(c.platform, c.major, c.minor)) << c.major << "." << c.minor;
    EXPECT_EQ(c.still, StillImageEventsOffered(c.platform, c.major, c.minor)) << c.major << "." << c.minor;
  }
}

TEST(StillImageLaunch, EventsDecodeToScanOrCopy)
{
  // Each event string decodes to 1, 2 or 0. The same event written in upper or lower case decodes
  // alike.
  struct { const char* event; int result; } cases[] = {
    {"{a6c5a715-8c6e-11d2-977a-0000f87a926f}", 1},
    {"{AD879F40-0982-11D1-A43B-080009EEBDF6}", 1},
    {"{7D245E24-56C0-11D1-BED9-00AA002F3325}", 2},
    {"{7d245e24-56c0-11d1-bed9-00aa002f3325}", 2},
    {"{21538DC0-B49F-11D3-B981-00104B130C19}", 2},
    {"{B441F425-8C6E-11d2-977A-0000F87A926F}", 2},
    {"{FC4767C1-C8B3-48A2-9CFA-2E90CB3D3590}", 2},
    {"{00000000-0000-0000-0000-000000000000}", 0},
    {"", 0},
  };
  for (auto& c : cases) EXPECT_EQ(c.result, StillImageEventResult(c.event)) << c.event;
}

TEST(StillImageLaunch, ANormalStartIsNoLaunch)
{
  ResetSettings();
  TScanDevice device{};
  std::snprintf(device.cScanningDevice, sizeof device.cScanningDevice, "old");
  std::snprintf(device.cScanningDeviceID, sizeof device.cScanningDeviceID, "old");
  // StillImage 2 is a normal start: it is no launch and leaves the device untouched.
  WriteSettingInt("General", "StillImage", 2);
  EXPECT_EQ(0, DoStillImage(&device));
  EXPECT_STREQ("old", device.cScanningDevice);
  // Wine's service knows no devices and reports no launch.
  WriteSettingInt("General", "StillImage", 1);
  EXPECT_EQ(0, DoStillImage(&device));
  EXPECT_STREQ("", device.cScanningDevice);
  EXPECT_STREQ("", device.cScanningDeviceID);
  // On the way the program registered itself by its own file, quoted.
  std::vector<BYTE> data;
  ASSERT_TRUE(testing_support::QueryRegistry(HKEY_LOCAL_MACHINE,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\StillImage\\Registered Applications",
                            "Velmora", nullptr, &data));
  char module[MAX_PATH];
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  // The registered command must begin with this program's own path in quotes, followed by a space.
  EXPECT_EQ(0u, std::string(reinterpret_cast<const char*>(data.data())).find(std::string("\"") + module + "\" "));
  // The registration is removed again, so it does not outlast the test.
  TStillImageService().UnregisterLaunchApplication("Velmora");
}

} // namespace
