#include "scan/TScanDevice.h"

void ClearScanDevice(TScanDevice& device)
{
  device.cScanningDevice[0] = '\0';
  device.cScanningDeviceID[0] = '\0';
}

bool NoScanDevice(const TScanDevice& device)
{
  return device.cScanningDevice[0] == '\0' && device.cScanningDeviceID[0] == '\0';
}
