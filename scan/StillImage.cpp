/*
 * Decides whether the program was started by the Still Image service for a scanner button, and
 * which device that was. DoStillImage calls through a replaceable decoder pointer. By default that
 * is DecodeLaunch, which checks a setting and the system version and registers the program as the
 * launch application. It then asks the service for the launching device and event, fills the
 * TScanDevice, and turns the event name into 0, 1 or 2 through StillImageEventResult.
 */
#include "scan/StillImage.h"
#include <sti.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "base/SettingsStore.h"
#include "base/TStillImageService.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "owl/Handles.h"

namespace {

// Converts to the ANSI code page. A failed conversion, including one that would not fit in size
// bytes, yields empty text, and the last byte is always forced to zero. size must be at least 1.
void Narrow(const WCHAR* text, char* target, int size)
{
  target[0] = '\0';
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, target, size, nullptr, nullptr) == 0)
    target[0] = '\0';
  target[size - 1] = '\0';
}

int DecodeLaunch(TScanDevice* device)
{
  TTrace trace("DoStillImage");
  TTraceScope scope(&trace, "DoStillImage");
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  bool versionKnown = GetVersionExA(&info) != 0;
#pragma GCC diagnostic pop
  // A missing "StillImage" setting counts as 1, which means enabled. Without a known system
  // version no check is possible, so the answer is 0.
  if (ReadSettingInt("General", "StillImage", 1) != 1 || !versionKnown ||
      !StillImageEventsOffered(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion)) {
    trace.Write("No Still Image available");
    return 0;
  }
  // The program's own file, quoted: the service starts exactly this program.
  std::string program = StillImageLaunchCommand();

  TStillImageService service;
  IStillImageW* still = service.Get();
  // Without the service the device is left untouched.
  if (!still)
    return 0;
  // A failed registration is only traced; decoding goes on.
  if (FAILED(service.RegisterLaunchApplication("Velmora", program)))
    trace.Write("Error registering launch Application");
  // Cleared before any query, so every failure below leaves both texts empty.
  ClearScanDevice(*device);

  WCHAR deviceName[STI_MAX_INTERNAL_NAME_LENGTH] = {};
  WCHAR eventName[STI_MAX_INTERNAL_NAME_LENGTH] = {};
  DWORD eventCode = 0;
  HRESULT launched = still->GetSTILaunchInformation(deviceName, &eventCode, eventName);
  trace.Write("GetSTILaunchInformation");
  if (FAILED(launched)) return 0;
  // Forces termination in case the service filled the whole buffer.
  deviceName[STI_MAX_INTERNAL_NAME_LENGTH - 1] = L'\0';
  eventName[STI_MAX_INTERNAL_NAME_LENGTH - 1] = L'\0';
  // The wide interface answers the value in wide characters: take it over
  // as text in the program's code page, bounded by the device field.
  WCHAR source[sizeof device->cScanningDevice / 2 + 1] = {};
  // The limit is 250 bytes, or 125 wide characters, while source holds 126, so its
  // zero-initialised last character always ends the text.
  DWORD type = 0, bytes = sizeof device->cScanningDevice;
  std::wstring valueName = WideText("TwainDS");
  // Only string values are taken; otherwise the source name stays empty.
  if (SUCCEEDED(still->GetDeviceValue(deviceName, &valueName[0], &type,
                                      reinterpret_cast<BYTE*>(source), &bytes)) &&
      (type == REG_SZ || type == REG_EXPAND_SZ))
    Narrow(source, device->cScanningDevice, sizeof device->cScanningDevice);
  // The service's internal device name becomes the device identifier.
  Narrow(deviceName, device->cScanningDeviceID, sizeof device->cScanningDeviceID);
  char event[260];
  Narrow(eventName, event, sizeof event);
  trace.Write("oActualDevice.cScanningDeviceID", device->cScanningDeviceID);
  trace.Write("EventName", event);
  int result = StillImageEventResult(event);
  scope.EndWith("DoStillImage, result: ", result);
  return result;
}

TStillImageDecoder Decoder = DecodeLaunch;

} // namespace

int StillImageEventResult(const char* eventName)
{
  static const struct { const char* Event; int Result; } events[] = {
    {"{A6C5A715-8C6E-11d2-977A-0000F87A926F}", 1},
    {"{AD879F40-0982-11D1-A43B-080009EEBDF6}", 1},
    {"{21538DC0-B49F-11D3-B981-00104B130C19}", 1},
    {"{7D245E24-56C0-11d1-BED9-00AA002F3325}", 1},
    {"{A6C5A715-8C6E-11D2-977A-0000F87A926F}", 1},
    {"{B441F425-8C6E-11d2-977A-0000F87A926F}", 2},
    {"{B38E1061-65AB-11D1-A43B-080009EEBDF6}", 2},
    {"{7d245e24-56c0-11d1-bed9-00aa002f3325}", 2},
    {"{21538DC0-B49F-11d3-B981-00104B130C19}", 2},
    {"{FC4767C1-C8B3-48A2-9CFA-2E90CB3D3590}", 2},
  };
  // The loop does not stop at a match and the comparison ignores case, so the last matching row
  // decides. A name that matches no row answers 0.
  int result = 0;
  for (const auto& e : events)
    if (lstrcmpiA(eventName, e.Event) == 0) result = e.Result;
  return result;
}

void SetStillImageDecoder(TStillImageDecoder decoder)
{
  // A null decoder restores DecodeLaunch.
  Decoder = decoder ? decoder : DecodeLaunch;
}

int DoStillImage(TScanDevice* device)
{
  return Decoder(device);
}
