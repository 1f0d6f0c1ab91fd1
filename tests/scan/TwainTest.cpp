// The scanner connection against Wine's TWAIN manager and the test source.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>
#include "app/SettingsStore.h"
#include "document/PackedDib.h"
#include "owl/TWindow.h"
#include "scan/TTwain.h"
#include "tests/scan/TwainSupport.h"
#include "tests/support/TestSupport.h"

using namespace scan_tests;

namespace {

TScanDevice Device(const char* name)
{
  TScanDevice d{};
  std::snprintf(d.cScanningDevice, sizeof d.cScanningDevice, "%s", name);
  std::snprintf(d.cScanningDeviceID, sizeof d.cScanningDeviceID, "-");
  return d;
}

class TwainTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InstallTestSource()); }

  void SetUp() override
  {
    ResetSettings();
    SetTwainManagerFolder(nullptr);
    SetWiaAvailableOverride(0);
    ConfigureSource({});
    Notify = std::make_unique<owl::TWindow>(nullptr, "scan notify");
    Notify->Attr.Style = WS_OVERLAPPED;
    ASSERT_TRUE(Notify->Create());
  }

  void TearDown() override
  {
    Twain.reset();
    Notify.reset();
    SetWiaAvailableOverride(-1);
    DeleteFileA("c:\\velmora_debug.log");
  }

  TTwain& Connect()
  {
    Twain = std::make_unique<TTwain>(Notify->GetHandle(), Notify.get(), Strings());
    return *Twain;
  }

  // Scans one batch without the interface; the lParam of the batch message.
  int Scan(const char* device = "Alpha", bool showInterface = false)
  {
    Twain->CmAcquire(Device(device), showInterface);
    return PumpUntilImagesReceived(*Twain, Notify->GetHandle(), 15000);
  }

  std::unique_ptr<owl::TWindow> Notify;
  std::unique_ptr<TTwain> Twain;
};

TEST_F(TwainTest, BatchOfTwoColourPagesArrivesInOrder)
{
  ConfigureSource({{"Pages", "2"}, {"Bits", "24"}});
  TTwain& twain = Connect();
  EXPECT_TRUE(twain.TwainAvailable);
  ASSERT_EQ(0, Scan());
  for (auto& l : RecordLines()) printf("%s\n", l.c_str());
  ASSERT_EQ(2, twain.PictureAvailable());
  for (int page = 1; page <= 2; ++page) {
    TTWAINImageStruct image = twain.GetPicture();
    ASSERT_NE(nullptr, image.hImage);
    TDibParts parts = LockDibParts(image.hImage);
    ASSERT_NE(nullptr, parts.Info);
    EXPECT_EQ(24, parts.Info->biBitCount);
    EXPECT_EQ(page * 16, parts.Bits[0]);
    GlobalUnlock(image.hImage);
    GlobalFree(image.hImage);
  }
  TTWAINImageStruct none = twain.GetPicture();
  EXPECT_EQ(nullptr, none.hImage);
  EXPECT_EQ(0, none.iDpi);
}

} // namespace
