#include "tests/support/CopyRoadSupport.h"
#include <cstring>
#include "base/SettingsStore.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TwainSupport.h"

namespace testing_support {

bool SetUpCopyRoad()
{
  if (!scan_tests::InstallTestSource())
    return false;
  scan_tests::ResetSettings();
  WriteSettingString("General", "Version", "2.00");
  WriteSettingString("General", "DefaultScanner", "Alpha");
  WriteSettingString("General", "DefaultScannerID", "-");
  WriteSettingInt("General", "AskForScanner", 1);
  WriteSettingInt("General", "AskForScanNextPage", 1);
  WriteSettingString("PrintPage", "PrintPrinter", print_testing::Env("VELMORA_PRINTER").c_str());
  WriteSettingString("PrintPage", "FaxPrinter", print_testing::Env("VELMORA_FAX_PRINTER").c_str());
  print_testing::ClearOutput(false);
  print_testing::ClearOutput(true);
  return true;
}

bool PutBitmapOnClipboard()
{
  const int width = 40, height = 30;
  const int rowBytes = (width * 3 + 3) & ~3;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rowBytes * height);
  if (!block)
    return false;
  auto* info = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
  std::memset(info, 0x80, sizeof(BITMAPINFOHEADER) + rowBytes * height);
  std::memset(info, 0, sizeof(BITMAPINFOHEADER));
  info->biSize = sizeof(BITMAPINFOHEADER);
  info->biWidth = width;
  info->biHeight = height;
  info->biPlanes = 1;
  info->biBitCount = 24;
  info->biCompression = BI_RGB;
  info->biXPelsPerMeter = info->biYPelsPerMeter = 3937;
  ::GlobalUnlock(block);
  if (!::OpenClipboard(nullptr)) {
    ::GlobalFree(block);
    return false;
  }
  ::EmptyClipboard();
  const bool put = ::SetClipboardData(CF_DIB, block) != nullptr;
  ::CloseClipboard();
  if (!put)
    ::GlobalFree(block);
  return put;
}

HWND ScannerChooser(DWORD pid)
{
  for (HWND w : ProcessTopWindows(pid)) {
    char cls[32] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(w) && !ChildrenOfClass(w, "ListBox").empty())
      return w;
  }
  return nullptr;
}

void TearDownCopyRoad(TestProcess& program, HWND main, DWORD ms)
{
  if (main && program.Running())
    CloseProgramDroppingPages(program, main, ms);
  scan_tests::ResetSettings();
}

} // namespace testing_support
