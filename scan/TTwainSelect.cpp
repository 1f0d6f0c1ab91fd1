// Scanner selection and the default scanner.
#include <cstdio>
#include <cstring>
#include <string>
#include "app/base/SettingsStore.h"
#include "app/base/TTrace.h"
#include "scan/TTwain.h"

namespace {

int WiaOverride = -1;

bool IsWiaSourceName(const char* name)
{
  return std::strncmp(name, "WIA-", 4) == 0;
}

} // namespace

void SetWiaAvailableOverride(int answer)
{
  WiaOverride = answer;
}

bool WiaOffered(DWORD platformId, DWORD majorVersion, DWORD minorVersion)
{
  if (platformId == VER_PLATFORM_WIN32s) return false;
  if (platformId == VER_PLATFORM_WIN32_WINDOWS && majorVersion <= 4 && minorVersion < 90) return false;
  if (platformId == VER_PLATFORM_WIN32_NT && majorVersion <= 5 && minorVersion == 0) return false;
  return true;
}

bool TTwain::WiaAvailable()
{
  bool answer;
  if (WiaOverride >= 0) {
    answer = WiaOverride != 0;
  } else {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    BOOL ok = GetVersionExA(&info);
#pragma GCC diagnostic pop
    answer = ok && WiaOffered(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
  }
  Trace->Write(answer ? "WiaAvailable: true" : "WiaAvailable: false");
  return answer;
}

bool TTwain::UseWia()
{
  const char* id = oActualDevice.cScanningDeviceID;
  return WiaAvailable() && id[0] != '\0' && std::strcmp(id, "-") != 0;
}

void TTwain::GetDefaultScannerID(char* text, int length)
{
  if (length <= 0) return;
  std::snprintf(text, static_cast<std::size_t>(length), "%s", "???");
  DefaultSourceFound = false;
  bool opened = false;
  if (!TWDSMOpen) opened = EnableDSM();
  if (TWDSMOpen) {
    TW_IDENTITY identity{};
    if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &identity) == TWRC_SUCCESS) {
      identity.ProductName[sizeof identity.ProductName - 1] = '\0';
      std::snprintf(text, static_cast<std::size_t>(length), "%s", identity.ProductName);
      DefaultSourceFound = true;
    }
    if (opened) DisableDSM();
  }
  Trace->Write("GetDefaultScannerID: cDeviceID=", text);
}

void TTwain::CmSelectSource()
{
  Trace->Begin("CmSelectSource");
  if (WiaAvailable()) {
    char name[250];
    GetDefaultScannerID(name, sizeof name);
    if (EnableWia()) {
      DisableWia();
      CapabilitiesKnown = false;
    }
  } else if (EnableDSM()) {
    TW_IDENTITY identity{};
    Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &identity);
    if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &identity) == TWRC_SUCCESS) {
      CapabilitiesKnown = false;
      identity.ProductName[sizeof identity.ProductName - 1] = '\0';
      SourceIdentity = identity;
      const char* name = identity.ProductName;
      WriteSettingString("General", "DefaultScanner", IsWiaSourceName(name) ? name + 4 : name);
      WriteSettingString("General", "DefaultScannerID", "-");
    }
    DisableDSM();
  }
  ReadDefaultDevice();
  Trace->End("CmSelectSource");
}

bool TTwain::DetermineDefaultScanner()
{
  char name[250];
  GetDefaultScannerID(name, sizeof name);
  bool answer = false;
  if (WiaAvailable() && EnableWia()) DisableWia();
  return answer;
}
