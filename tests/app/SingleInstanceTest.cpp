// A second instance's hand-over, in this process: the test plays the running
// instance (its mutex and main window class) and makes the launch report a
// scanner-button event.
#include <windows.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <cstring>
#include <string>
#include "app/ScanDeviceAtom.h"
#include "scan/StillImage.h"

int OwlMain(int argc, char* argv[]);

namespace {

struct AtomCase {
  const char* name;
  const char* id;
  const char* expected;
};

TEST(ScanDeviceAtom, TextForms)
{
  const AtomCase cases[] = {
    {"Scanner", "-", "<document><oScanDevice name=\"Scanner\"/></document>"},
    {"Scanner", "", "<document><oScanDevice name=\"Scanner\"/></document>"},
    {"WIA One", "{6BDD1FC6-810F}\\0001", "<document><oScanDevice id=\"{6BDD1FC6-810F}\\0001\"/></document>"},
    {"A \"B\" & <C>", "-", "<document><oScanDevice name=\"A &quot;B&quot; &amp; &lt;C&gt;\"/></document>"},
  };
  for (const AtomCase& c : cases) {
    TScanDevice d{};
    std::strcpy(d.cScanningDevice, c.name);
    std::strcpy(d.cScanningDeviceID, c.id);
    EXPECT_EQ(c.expected, BuildScanDeviceAtom(d));
  }
}

TScanDevice Launch;
int LaunchEvent = 0;
int FakeLaunch(TScanDevice* d)
{
  *d = Launch;
  return LaunchEvent;
}

class HandOverTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Orvenwick.Velmora";
    RegisterClassA(&wc);
    Window = CreateWindowA("Orvenwick.Velmora", "Velmora", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    Mutex = CreateMutexA(nullptr, TRUE, "Orvenwick.Velmora");
    SetStillImageDecoder(FakeLaunch);
  }
  void TearDown() override
  {
    SetStillImageDecoder(nullptr);
    DestroyWindow(Window);
    CloseHandle(Mutex);
  }
  // Runs the entry as a second start would and takes what it posted.
  bool RunSecondStart(MSG* posted)
  {
    EXPECT_EQ(0, OwlMain(0, nullptr));
    return PeekMessageA(posted, Window, WM_USER, WM_USER, PM_REMOVE) != FALSE;
  }
  HWND Window = nullptr;
  HANDLE Mutex = nullptr;
};

std::string AtomText(ATOM atom)
{
  char text[256] = "";
  GlobalGetAtomNameA(atom, text, sizeof text);
  return text;
}

TEST_F(HandOverTest, NoButtonEventPostsNothing)
{
  LaunchEvent = 0;
  MSG m;
  EXPECT_FALSE(RunSecondStart(&m));
}

TEST_F(HandOverTest, AScanEventFromAWiaDeviceCarriesItsId)
{
  LaunchEvent = 1;
  Launch = TScanDevice{};
  std::strcpy(Launch.cScanningDevice, "WIA One");
  std::strcpy(Launch.cScanningDeviceID, "{6BDD1FC6-810F}\\0001");
  MSG m;
  ASSERT_TRUE(RunSecondStart(&m));
  EXPECT_EQ(4u, m.wParam);
  ATOM atom = static_cast<ATOM>(m.lParam);
  ASSERT_NE(0, atom);
  TiXmlDocument doc;
  doc.Parse(AtomText(atom).c_str());
  TiXmlElement* dev = doc.FirstChildElement("document")->FirstChildElement("oScanDevice");
  ASSERT_NE(nullptr, dev);
  EXPECT_STREQ("{6BDD1FC6-810F}\\0001", dev->Attribute("id"));
  EXPECT_EQ(nullptr, dev->Attribute("name"));
  GlobalDeleteAtom(atom);
}

TEST_F(HandOverTest, AScanAndPrintEventFromATwainSourceCarriesItsNameReadableWithSpecialCharacters)
{
  LaunchEvent = 2;
  Launch = TScanDevice{};
  std::strcpy(Launch.cScanningDevice, "Scan \"Pro\" <A&B>");
  std::strcpy(Launch.cScanningDeviceID, "-");
  MSG m;
  ASSERT_TRUE(RunSecondStart(&m));
  EXPECT_EQ(5u, m.wParam);
  ATOM atom = static_cast<ATOM>(m.lParam);
  TiXmlDocument doc;
  doc.Parse(AtomText(atom).c_str());
  ASSERT_FALSE(doc.Error());
  TiXmlElement* dev = doc.FirstChildElement("document")->FirstChildElement("oScanDevice");
  ASSERT_NE(nullptr, dev);
  EXPECT_STREQ("Scan \"Pro\" <A&B>", dev->Attribute("name"));
  GlobalDeleteAtom(atom);
}

TEST_F(HandOverTest, ATextTooLongForAnAtomPostsZero)
{
  LaunchEvent = 1;
  Launch = TScanDevice{};
  std::memset(Launch.cScanningDevice, 'n', 213);
  Launch.cScanningDevice[213] = '\0';
  MSG m;
  ASSERT_TRUE(RunSecondStart(&m));
  EXPECT_EQ(4u, m.wParam);
  EXPECT_EQ(0, m.lParam);
}

} // namespace
