// Scanning through the WIA library qv_wia: loading it for one task, the
// device's capabilities, the scan, and the blocks the chooser and the
// default-scanner request start from.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "base/AppMessages.h"
#include "owl/TModule.h"
#include "owl/TWindow.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"

namespace {

std::string LibraryFolder;
DWORD FreeFailureForTests = ERROR_SUCCESS;

void CopyText(char* target, std::size_t size, const char* text)
{
  std::snprintf(target, size, "%s", text ? text : "");
}

// The library by full path: the program's folder (or the tests' folder).
std::string WiaLibraryPath()
{
  std::string folder = LibraryFolder;
  if (folder.empty()) {
    char buffer[MAX_PATH] = "";
    folder = GetProgramFolder(buffer);
  }
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder + "qv_wia.dll";
}

// A brightness or contrast text (-100 to +100) on the device's range.
INT32 WiaBalance(const char* text, INT32 minimum, INT32 maximum)
{
  int v = std::atoi(text);
  return minimum + (maximum - minimum) * (v + 100) / 200;
}

} // namespace

void SetWiaLibraryFolder(const char* folder)
{
  LibraryFolder = folder ? folder : "";
}

void SetWiaLibraryFreeFailure(DWORD error)
{
  FreeFailureForTests = error;
}

bool TTwain::WiaLibraryInstalled()
{
  const DWORD attributes = GetFileAttributesA(WiaLibraryPath().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TTwain::EnableWia()
{
  bool answer = false;
  if (!WiaOpen) {
    owl::TLibraryHandle module(LoadLibraryA(WiaLibraryPath().c_str()));
    auto make = module ? reinterpret_cast<TMakeWiaClassInstance>(
                             reinterpret_cast<void*>(GetProcAddress(module.Get(), "_MakeWiaClassInstance")))
                       : nullptr;
    if (!make) {
      DWORD error = GetLastError();
      WiaLibraryMissing = true;
      ShowSystemError(error);
    } else {
      WiaLibraryMissing = false;
      if (QvWia* object = make()) {
        // The object is released before its library is freed.
        WiaModule = std::move(module);
        WiaObject.Reset(object);
        WiaObject->LanguageInstance = Strings ? Strings->GetHandle() : nullptr;
        WiaOpen = true;
        answer = true;
      }
    }
  }
  Trace->Write("EnableWia: ", answer ? "true" : "false");
  return answer;
}

bool TTwain::DisableWia()
{
  if (WiaOpen) {
    WiaObject.Reset();
    bool freed = owl::FreeLibraryNow(WiaModule);
    DWORD error = freed ? ERROR_SUCCESS : GetLastError();
    if (freed && FreeFailureForTests != ERROR_SUCCESS) {
      freed = false;
      error = FreeFailureForTests;
    }
    // The library is given up either way: the next task loads it afresh.
    if (!freed) ShowSystemError(error);
    WiaOpen = false;
  }
  Trace->Write("DisableWia: WiaOpen=", WiaOpen ? "true" : "false");
  return true;
}

bool TTwain::WiaCapabilities()
{
  std::memset(&WiaSettings, 0, sizeof WiaSettings);
  WiaSettings.Size = WiaSettingsSize;
  CopyText(WiaSettings.cScanningDevice, sizeof WiaSettings.cScanningDevice, oActualDevice.cScanningDevice);
  CopyText(WiaSettings.cScanningDeviceID, sizeof WiaSettings.cScanningDeviceID, oActualDevice.cScanningDeviceID);
  if (!WiaObject->GetCapabilities(&WiaSettings)) return false;
  const TWiaScanSettings& w = WiaSettings;
  TTWAINSettingStruct& s = *Settings;
  s.Depth.ResolutionSettable = w.ResolutionSupported != 0;
  s.Depth.ResolutionList.Clear();
  for (int i = 0; i < 8; ++i)
    if (w.ResolutionOffered[i]) s.Depth.ResolutionList.AddString(std::to_string(WiaResolutions[i]));
  s.Balance.BrightnessSettable = w.BrightnessSupported != 0;
  s.Balance.BrightnessMin = w.BrightnessMin;
  s.Balance.BrightnessMax = w.BrightnessMax;
  s.Balance.ContrastSettable = w.ContrastSupported != 0;
  s.Balance.ContrastMin = w.ContrastMin;
  s.Balance.ContrastMax = w.ContrastMax;
  s.Depth.ColorSettable = w.ColorModeSupported != 0;
  s.Depth.ColorList.Clear();
  char names[3][21];
  LoadColorNames(names);
  const INT32 offered[3] = {w.BlackWhiteOffered, w.GrayOffered, w.ColorOffered};
  for (int i = 0; i < 3; ++i)
    if (offered[i]) s.Depth.ColorList.AddString(names[i]);
  s.Page.PageSettable = w.PageSizeSupported != 0;
  s.Page.OrientationSettable = w.OrientationSupported != 0;
  CanScanWithoutUI = w.CanScanWithoutUI != 0;
  return true;
}

bool TTwain::AcquireThroughWia(const TScanDevice& device)
{
  WriteDebugLog("Start Acquiring image through WIA:\n");
  const TTWAINSettingStruct& s = *Settings;
  TWiaScanSettings& w = WiaSettings;
  CopyText(w.cScanningDevice, sizeof w.cScanningDevice, device.cScanningDevice);
  CopyText(w.cScanningDeviceID, sizeof w.cScanningDeviceID, device.cScanningDeviceID);
  w.Resolution = s.Depth.Resolution == 0 ? 300 : s.Depth.Resolution;
  ScanResolution = w.Resolution;
  const int mode = s.Depth.ColorMode;
  w.ColorMode = mode >= 1 && mode <= 3 ? mode - 1 : -1;
  w.Brightness = WiaBalance(s.Balance.Brightness, w.BrightnessMin, w.BrightnessMax);
  w.Contrast = WiaBalance(s.Balance.Contrast, w.ContrastMin, w.ContrastMax);
  const int page = s.Page.PageIndex;
  w.PageSize = page >= 1 && page <= 4 ? page - 1 : -1;
  if (s.Page.Portrait) w.Orientation = 0;
  if (s.Page.Landscape) w.Orientation = 1;
  w.Size = WiaSettingsSize;
  HWND frame = NotifyWindow ? NotifyWindow->GetHandle() : nullptr;
  const int result = WiaObject->Acquire(frame, &w);
  WriteDebugLog(("   WIA Acquire - " + std::to_string(result) + "\n").c_str());
  bool post = false;
  if (result == WiaScanDone) {
    TakeWiaImages();
    post = true;
  } else if (result == WiaScanIncomplete && WiaObject->ImageAvailable()) {
    TakeWiaImages();
    post = true;
  }
  WriteDebugLog("End Acquiring image through WIA:\n");
  DisableWia();
  // An image left out is said so, never dropped silently; this box comes
  // while the acquire still runs, before the batch is posted, so the copy
  // road stays busy through its message loop.
  if (RejectedImages > 0) ShowMessageByIdEx(nullptr, IDS_SCAN_IMAGE_REJECTED, Strings, false);
  RejectedImages = 0;
  if (post) PostBatchEnd(0);
  // A scan that ended with nothing to say was not interrupted: the next
  // start need not force the scanner's interface.
  if (!post && result != WiaUseTwain) NoteAcquireStart(false);
  return result == WiaUseTwain;
}

void TTwain::TakeWiaImages()
{
  // Images arrive in one batch: no resolution of an earlier TWAIN scan counts.
  ForgetEarlierScan();
  while (WiaObject->ImageAvailable()) {
    ImageStruct image = WiaObject->GetNextImage();
    // A library that offers an image it does not give has no more.
    if (!image.hImage) break;
    SetImageAcquired(image.hImage);
  }
}

TWiaScanSettings TTwain::PresetBlock(const char* defaultSourceName)
{
  TWiaScanSettings block{};
  block.Size = WiaSettingsSize;
  char stored[260];
  ReadSettingString("General", "DefaultScanner", "-", stored, sizeof stored);
  if (std::strcmp(stored, "-") != 0) {
    CopyText(block.cScanningDevice, sizeof block.cScanningDevice, stored);
    ReadSettingString("General", "DefaultScannerID", "-", stored, sizeof stored);
    if (std::strcmp(stored, "-") != 0)
      CopyText(block.cScanningDeviceID, sizeof block.cScanningDeviceID, stored);
  } else {
    const char* name = defaultSourceName;
    if (std::strncmp(name, "WIA-", 4) == 0) name += 4;
    CopyText(block.cScanningDevice, sizeof block.cScanningDevice, name);
  }
  return block;
}
