// The scanner chosen for a scan: a TWAIN source's product name or a WIA
// device name, and the WIA device identifier ("-" for a TWAIN source).
// An empty text or "-" means none. Passed by value.
#pragma once

struct TScanDevice {
  char cScanningDevice[250];
  char cScanningDeviceID[250];
};

// Empties both texts.
void ClearScanDevice(TScanDevice& device);
// Whether the device is none at all: both its name and its identifier are
// empty (a request may name a WIA device by its identifier only).
bool NoScanDevice(const TScanDevice& device);
// The default scanner as "General"/"DefaultScanner" and "DefaultScannerID"
// store it, "-" (the default) included.
TScanDevice StoredDefaultScanner();
