// Scanner selection and the default scanner.
#include <cstdio>
#include <cstring>
#include <string>
#include "base/SettingsStore.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "owl/TModalState.h"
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
  // The library is not shipped: without it in its folder this machine has
  // no WIA road at all. One that is there but broken is still reported.
  if (answer && !WiaLibraryInstalled()) answer = false;
  Trace->Write(answer ? "WiaAvailable: true" : "WiaAvailable: false");
  return answer;
}

bool TTwain::UseWia()
{
  const char* id = oActualDevice.cScanningDeviceID;
  return WiaAvailable() && id[0] != '\0' && std::strcmp(id, "-") != 0;
}

bool TTwain::ReadDefaultSource(char* text, int length)
{
  if (length <= 0) return false;
  std::snprintf(text, static_cast<std::size_t>(length), "%s", "???");
  bool found = false;
  bool opened = false;
  if (!TWDSMOpen) opened = EnableDSM();
  if (TWDSMOpen) {
    TW_IDENTITY identity{};
    if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &identity) == TWRC_SUCCESS) {
      identity.ProductName[sizeof identity.ProductName - 1] = '\0';
      std::snprintf(text, static_cast<std::size_t>(length), "%s", identity.ProductName);
      found = true;
    }
    if (opened) DisableDSM();
  }
  Trace->Write("GetDefaultScannerID: cDeviceID=", text);
  return found;
}

void TTwain::GetDefaultScannerID(char* text, int length)
{
  ReadDefaultSource(text, length);
}

void TTwain::FindDefaultSource(char* text, int length)
{
  DefaultSourceFound = ReadDefaultSource(text, length);
}

void TTwain::CmSelectSource()
{
  TTraceScope scope(Trace, "CmSelectSource");
  // The running scan keeps its source: choosing another now would write
  // over the open source's identity.
  if (ScanRunning()) {
    Trace->Write("CmSelectSource refused: a scan is running");
    return;
  }
  if (WiaAvailable()) {
    char name[250];
    FindDefaultSource(name, sizeof name);
    if (EnableWia()) {
      TWiaScanSettings preset = PresetBlock(name);
      WiaObject->BeginSelectSource(&preset);
      if (EnableDSM()) {
        // Windows' own sources for WIA devices are offered as WIA devices.
        TW_IDENTITY identity{};
        TW_UINT16 rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &identity);
        while (rc == TWRC_SUCCESS) {
          identity.ProductName[sizeof identity.ProductName - 1] = '\0';
          if (!IsWiaSourceName(identity.ProductName)) WiaObject->AddTwainSource(identity.ProductName);
          rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &identity);
        }
        DisableDSM();
      }
      {
        // The library's chooser, like the manager's dialog, disables no
        // window of ours.
        owl::TModalState modal;
        WiaObject->SelectSource();
      }
      DisableWia();
      CapabilitiesKnown = false;
    }
  } else if (EnableDSM()) {
    TW_IDENTITY identity{};
    Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &identity);
    // The manager's dialog disables no window of ours: the program enters
    // its modal state itself, so that no bar starts a scan under it.
    bool chosen = false;
    {
      owl::TModalState modal;
      chosen = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &identity) == TWRC_SUCCESS;
    }
    if (chosen) {
      CapabilitiesKnown = false;
      identity.ProductName[sizeof identity.ProductName - 1] = '\0';
      // A source opened while the dialog was open keeps its identity: the
      // choice is the next scan's.
      if (!TWDSOpen) SourceIdentity = identity;
      // The whole product name: only it finds the source again.
      WriteSettingString("General", "DefaultScanner", identity.ProductName);
      WriteSettingString("General", "DefaultScannerID", "-");
    }
    DisableDSM();
  }
  ReadDefaultDevice();
}

bool TTwain::DetermineDefaultScanner()
{
  char name[250];
  FindDefaultSource(name, sizeof name);
  bool answer = false;
  if (WiaAvailable() && EnableWia()) {
    TWiaScanSettings preset = PresetBlock(name);
    Trace->Write("DefaultWiaScanner");
    Trace->Write("sScanStruct.cScanningDevice: ", preset.cScanningDevice);
    Trace->Write("sScanStruct.cScanningDeviceID: ", preset.cScanningDeviceID);
    answer = WiaObject->DetermineDefaultScanner(&preset);
    if (answer) {
      // The simple-mode panel's capability cache no longer matches.
      WriteSettingString("Cache", "ScannerName", "leeg");
      ClearScanDevice(oActualDevice);
    }
  }
  DisableWia();
  return answer;
}
