/*
 * Helpers for TScanDevice: emptying it, testing whether it names no device, and reading the stored
 * default scanner.
 */
#include "scan/TScanDevice.h"
#include "base/SettingsStore.h"

void ClearScanDevice(TScanDevice& device)
{
  device.cScanningDevice[0] = '\0';
  device.cScanningDeviceID[0] = '\0';
}

bool NoScanDevice(const TScanDevice& device)
{
  return device.cScanningDevice[0] == '\0' && device.cScanningDeviceID[0] == '\0';
}

TScanDevice StoredDefaultScanner()
{
  TScanDevice device{};
  // An unset key reads as "-", which NoScanDevice does not count as none.
  ReadSettingString("General", "DefaultScanner", "-", device.cScanningDevice, sizeof device.cScanningDevice);
  ReadSettingString("General", "DefaultScannerID", "-", device.cScanningDeviceID, sizeof device.cScanningDeviceID);
  return device;
}
