/*
 * Builds a scan settings record from the "ScannerSettings" section and writes colour mode and
 * resolution back as they change. The caller owns the record that CreateTwainSettings allocates
 * with new.
 */
#include "scan/TTWAINSettingStruct.h"
#include <cstdio>
#include "base/SettingsStore.h"

TTWAINSettingStruct* CreateTwainSettings()
{
  const char* section = "ScannerSettings";
  auto* s = new TTWAINSettingStruct;
  // A stored 0 means portrait; any other value means landscape.
  s->Page.Portrait = ReadSettingInt(section, "Orientation", 0) == 0 ? 1 : 0;
  s->Page.Landscape = s->Page.Portrait ? 0 : 1;
  s->Page.PageIndex = ReadSettingInt(section, "UsePredefined", 0);
  ReadSettingString(section, "Brightness", "+0", s->Balance.Brightness, sizeof s->Balance.Brightness);
  ReadSettingString(section, "Contrast", "+0", s->Balance.Contrast, sizeof s->Balance.Contrast);
  int resolution = ReadSettingInt(section, "XResolution", 200);
  // Values below 75 become 0, meaning none chosen: 50 gives 0, while 75 is kept.
  s->Depth.Resolution = resolution < 75 ? 0 : resolution;
  s->Depth.ColorMode = ReadSettingInt(section, "Depth", 0);
  return s;
}

void StoreColorMode(TTWAINDepthStruct& depth, int mode)
{
  depth.ColorMode = mode;
  WriteSettingInt("ScannerSettings", "Depth", mode);
}

void StoreScanResolution(TTWAINDepthStruct& depth, int dpi)
{
  depth.Resolution = dpi;
  WriteSettingInt("ScannerSettings", "XResolution", dpi);
}
