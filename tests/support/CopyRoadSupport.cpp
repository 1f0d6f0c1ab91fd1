#include "tests/support/CopyRoadSupport.h"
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

void TearDownCopyRoad(TestProcess& program, HWND main, DWORD ms)
{
  if (main && program.Running())
    CloseProgramDroppingPages(program, main, ms);
  scan_tests::ResetSettings();
}

} // namespace testing_support
