#include "scan/TTwain.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include "base/AppMessages.h"
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "image/PackedDib.h"
#include "image/PackedDibFromBitmap.h"
#include "image/TDibLock.h"
#include "owl/TBoxOwner.h"
#include "owl/TModule.h"
#include "owl/TWindow.h"
#include "resources/LanguageIds.h"
#include "scan/ScanPageSizes.h"
#include "scan/TTwainCapability.h"
#include "scan/TwainItems.h"

namespace {

std::string ManagerFolder;

const char* const ManagerName = "TWAIN_32.DLL";

void CopyText(char* target, std::size_t size, const char* text)
{
  std::snprintf(target, size, "%s", text ? text : "");
}

std::string Format(const char* format, ...)
{
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// The manager's file by full path: the Windows folder first, then the
// system folder, where a 64-bit system keeps its 64-bit manager.
std::string FindManager()
{
  std::vector<std::string> folders;
  if (!ManagerFolder.empty()) {
    folders.push_back(ManagerFolder);
  } else {
    char buffer[MAX_PATH];
    UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
    if (n > 0 && n < sizeof buffer) folders.push_back(buffer);
    n = GetSystemDirectoryA(buffer, sizeof buffer);
    if (n > 0 && n < sizeof buffer) folders.push_back(buffer);
  }
  for (std::string folder : folders) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::string path = folder + ManagerName;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      return path;
  }
  return std::string();
}

const char* ConditionText(TW_UINT16 condition)
{
  switch (condition) {
  case 0: return "It worked!\n";
  case 1: return "Failure due to unknown causes\n";
  case 2: return "Not enough memory to perform operation\n";
  case 4: return "DS is connected to max possible apps\n";
  case 5: return "DS or DSM reported error, app shouldn't\n";
  case 6: return "Unknown capability\n";
  case 9: return "Unrecognized MSG DG DAT combination\n";
  case 10: return "Data parameter out of range\n";
  case 11: return "DG DAT MSG out of expected sequence\n";
  case 12: return "Unknown destination App/Src in DSM_Entry\n";
  case 13: return "Capability not supported by source\n";
  case 14: return "Operation not supported by capability\n";
  case 15: return "Capability has dependancy on other capability\n";
  default: return "Unknown error status\n";
  }
}

// Marks CmAcquire as running for its lifetime.
class TAcquiringMark {
public:
  explicit TAcquiringMark(bool& flag) : Flag(flag) { Flag = true; }
  ~TAcquiringMark() { Flag = false; }
  TAcquiringMark(const TAcquiringMark&) = delete;
  TAcquiringMark& operator=(const TAcquiringMark&) = delete;

private:
  bool& Flag;
};

} // namespace

void NoteAcquireStart(bool underWay)
{
  WriteSettingInt("General", "AcquireStart", underWay ? 1 : 0);
}

bool AcquireStartNoted()
{
  return ReadSettingInt("General", "AcquireStart", 0) != 0;
}

void SetTwainManagerFolder(const char* folder)
{
  ManagerFolder = folder ? folder : "";
}

TTwain::TTwain(HWND dsmParent, owl::TWindow* notifyWindow, owl::TModule* strings)
  : Strings(strings), DsmParent(dsmParent), NotifyWindow(notifyWindow)
{
  CopyText(DebugLogPath, sizeof DebugLogPath, "c:\\velmora_debug.log");
  Trace = new TTrace("TTwain");
  AppIdentity.Id = 0;
  AppIdentity.Version.MajorNum = 1;
  AppIdentity.Version.MinorNum = 5;
  AppIdentity.Version.Language = TWLG_USA;
  AppIdentity.Version.Country = TWCY_USA;
  CopyText(AppIdentity.Version.Info, sizeof AppIdentity.Version.Info, "Velmora 2");
  AppIdentity.ProtocolMajor = 1;
  AppIdentity.ProtocolMinor = 7;
  AppIdentity.SupportedGroups = DG_CONTROL | DG_IMAGE;
  CopyText(AppIdentity.Manufacturer, sizeof AppIdentity.Manufacturer, "Orvenwick");
  CopyText(AppIdentity.ProductFamily, sizeof AppIdentity.ProductFamily, "Scan Utility");
  CopyText(AppIdentity.ProductName, sizeof AppIdentity.ProductName, "velmora.exe");

  EnableDSM();
  TwainAvailable = TWDSMOpen;
  DisableDSM();

  ReadDefaultDevice();
  Settings = CreateTwainSettings();
  DefaultSourceFound = true;
}

TTwain::~TTwain()
{
  // A scan still running when the program ends leaves nothing open.
  if (TWDSOpen) EndScan(true);
  DisableWia();
  DisableDSM();
  delete Settings;
  delete Trace;
  EmptyQueue();
}

void TTwain::ReadDefaultDevice()
{
  oActualDevice = StoredDefaultScanner();
}

bool TTwain::SetCurrentDevice(const TScanDevice& device)
{
  if (ScanRunning()) {
    Trace->Write("Current device kept: a scan is running");
    return false;
  }
  if (std::strcmp(device.cScanningDevice, oActualDevice.cScanningDevice) != 0 ||
      std::strcmp(device.cScanningDeviceID, oActualDevice.cScanningDeviceID) != 0)
    CapabilitiesKnown = false;
  oActualDevice = device;
  // A device that came from elsewhere may lack its terminating zero.
  oActualDevice.cScanningDevice[sizeof oActualDevice.cScanningDevice - 1] = '\0';
  oActualDevice.cScanningDeviceID[sizeof oActualDevice.cScanningDeviceID - 1] = '\0';
  return true;
}

void TTwain::EmptyQueue()
{
  Images.clear();
}

TW_UINT16 TTwain::Call(TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
  if (!DsmEntry) {
    LastCondition = TWCC_BUMMER;
    return TWRC_FAILURE;
  }
  ++CallDepth;
  TW_UINT16 rc = DsmEntry(&AppIdentity, dest, dg, dat, msg, data);
  --CallDepth;
  if (rc == TWRC_FAILURE && DsmEntry) {
    TW_STATUS status{};
    if (DsmEntry(&AppIdentity, dest, DG_CONTROL, DAT_STATUS, MSG_GET, &status) == TWRC_SUCCESS)
      LastCondition = status.ConditionCode;
    else
      LastCondition = TWCC_BUMMER;
  } else {
    LastCondition = TWCC_SUCCESS;
  }
  // The source and the manager are closed only once no call into them is
  // under way: freeing them under their own call would return into freed code.
  if (CallDepth == 0 && OwedEnd != TOwedEnd::None) {
    const TW_UINT16 condition = LastCondition;
    RunOwedEnd();
    LastCondition = condition;
  }
  return rc;
}

bool TTwain::ShowTwainErrors()
{
  return ReadSettingInt("FilePage", "TWAINError", 1) != 0;
}

void TTwain::WriteDebugLog(const char* text)
{
  if (ReadSettingInt("FilePage", "DoTrace", 0) == 0) return;
  std::FILE* f = std::fopen(DebugLogPath, "a");
  if (!f) return;
  std::fputs(text, f);
  std::fclose(f);
}

bool TTwain::LogConditionCode(TW_UINT16 returnCode)
{
  if (ReadSettingInt("FilePage", "DoTrace", 0) == 0) return false;
  static const char* const texts[] = {
    "TWRC_SUCCESS!\n", nullptr, "Error: TWRC_CHECKSTATUS\n", "Error: TWRC_CANCEL\n",
    "Error: TWRC_DSEVENT\n", "Error: TWRC_NOTDSEVENT\n", "Error: TWRC_XFERDONE\n",
    "Error: TWRC_ENDOFLIST\n", "Error: TWRC_INFONOTSUPPORTED\n", "Error: TWRC_DATANOTAVAILABLE\n"};
  if (returnCode == TWRC_FAILURE) {
    // The condition was fetched right after the failing request.
    WriteDebugLog((std::string("Error: TWRC_FAILURE - ") + ConditionText(LastCondition)).c_str());
    return LastCondition == TWCC_SUCCESS;
  }
  if (returnCode < sizeof texts / sizeof texts[0]) WriteDebugLog(texts[returnCode]);
  return returnCode == TWRC_SUCCESS;
}

bool TTwain::ShowLowMemoryIfSo(TW_UINT16 condition)
{
  if (condition != TWCC_LOWMEMORY || !ShowTwainErrors())
    return false;
  ShowMessageByIdEx(nullptr, IDS_NOT_ENOUGH_MEMORY, Strings, false);
  return true;
}

std::string TTwain::ManagerPath()
{
  return FindManager();
}

bool TTwain::EnableDSM()
{
  TTraceScope scope(Trace, "EnableDSM");
  if (TWDSMOpen) return true;
  std::string path = FindManager();
  owl::TLibraryHandle module(path.empty() ? nullptr : LoadLibraryA(path.c_str()));
  DSMENTRYPROC entry = module ? reinterpret_cast<DSMENTRYPROC>(
                                    reinterpret_cast<void*>(GetProcAddress(module.Get(), "DSM_Entry")))
                              : nullptr;
  if (!entry) {
    Trace->Write("No Twain_32 DLL found/no connection possible");
    ::MessageBoxA(owl::TBoxOwner(nullptr), "No Twain_32.dll found, scanning is disabled", "Error", MB_OK);
    return false;
  }
  TwainModule = std::move(module);
  DsmEntry = entry;
  TW_UINT16 rc = Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &DsmParent);
  if (rc != TWRC_SUCCESS) {
    WriteDebugLog("Opening Data Source - ");
    LogConditionCode(rc);
    // Nothing more may be asked of a manager that did not open.
    DsmEntry = nullptr;
    TwainModule.Reset();
    return false;
  }
  TWDSMOpen = true;
  return true;
}

void TTwain::DisableDSM()
{
  TTraceScope scope(Trace, "DisableDSM");
  if (TWDSMOpen && !TWDSOpen) {
    TW_UINT16 rc = Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &DsmParent);
    if (rc != TWRC_SUCCESS) {
      WriteDebugLog("Disabling Data Source Manager - ");
      LogConditionCode(rc);
    }
    // Either way the manager is done with: free it so that no later call
    // reaches a half-closed manager.
    TWDSMOpen = false;
    DsmEntry = nullptr;
    TwainModule.Reset();
    SourceIdentity.Id = 0;
  }
}

bool TTwain::ChooseSource()
{
  // No device named, or one no source carries: the manager's default source,
  // by its whole identity. An empty one would open the first source, and
  // Wine's manager hands it on to that source, which may refuse it.
  auto chooseDefault = [this] {
    std::memset(&SourceIdentity, 0, sizeof SourceIdentity);
    if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &SourceIdentity) != TWRC_SUCCESS)
      std::memset(&SourceIdentity, 0, sizeof SourceIdentity);
    SourceIdentity.ProductName[sizeof SourceIdentity.ProductName - 1] = '\0';
  };
  std::memset(&SourceIdentity, 0, sizeof SourceIdentity);
  const char* name = oActualDevice.cScanningDevice;
  if (std::strlen(name) < 2) {
    chooseDefault();
    return true;
  }
  // A WIA device reached through TWAIN is the source Windows makes for it.
  const char* id = oActualDevice.cScanningDeviceID;
  const bool wiaDevice = id[0] != '\0' && std::strcmp(id, "-") != 0;
  const std::string wiaName = std::string("WIA-") + name;
  TW_IDENTITY found{};
  TW_UINT16 rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &found);
  while (rc == TWRC_SUCCESS) {
    found.ProductName[sizeof found.ProductName - 1] = '\0';
    if (lstrcmpiA(found.ProductName, name) == 0 ||
        (wiaDevice && lstrcmpiA(found.ProductName, wiaName.c_str()) == 0)) {
      SourceIdentity = found;
      return true;
    }
    rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &found);
  }
  // A TWAIN name that no source carries (the source is gone) opens the
  // manager's default source; a WIA device is never replaced by another.
  std::memset(&SourceIdentity, 0, sizeof SourceIdentity);
  WriteDebugLog((std::string("   No source named ") + name + "\n").c_str());
  if (wiaDevice) return false;
  chooseDefault();
  return true;
}

bool TTwain::OpenDS()
{
  TTraceScope scope(Trace, "OpenDS");
  if (TWDSMOpen && !TWDSOpen) {
    if (!ChooseSource()) {
      WriteDebugLog("Opeing Data Source - scanner not found\n");
      SourceMissing = true;
      return false;
    }
    TW_UINT16 rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &SourceIdentity);
    if (rc != TWRC_SUCCESS) {
      WriteDebugLog("Opeing Data Source - ");
      LogConditionCode(rc);
      TWDSOpen = false;
    } else {
      TWDSOpen = true;
    }
  }
  return TWDSOpen;
}

void TTwain::DisableDS()
{
  TTraceScope scope(Trace, "DisableDS");
  TW_USERINTERFACE ui{};
  ui.ShowUI = 255;
  ui.ModalUI = 0;
  ui.hParent = DsmParent;
  TW_UINT16 rc = CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  if (rc != TWRC_SUCCESS) {
    WriteDebugLog("Disabling Data Source - ");
    LogConditionCode(rc);
  }
}

void TTwain::CloseDS()
{
  TTraceScope scope(Trace, "CloseDS");
  if (TWDSOpen) {
    TW_UINT16 rc = Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &SourceIdentity);
    if (rc != TWRC_SUCCESS) {
      WriteDebugLog("Closing Data Source - ");
      LogConditionCode(rc);
    }
    // A source that refuses to close is given up: the manager is closed and
    // freed next, which ends the session with it.
    TWDSOpen = false;
  }
}

void TTwain::EndScan(bool sourceEnabled)
{
  // No message reaches a source that is being closed.
  SourceEvents.Remove();
  if (sourceEnabled) DisableDS();
  CloseDS();
  DisableDSM();
}

void TTwain::ForgetEarlierScan()
{
  PageWidth = 0.0f;
  CurrentResolution = -1;
  TransferResolution = -1;
}

bool TTwain::TestMemory()
{
  if (!ShowTwainErrors()) return true;
  int resolution = Settings->Depth.ResolutionSettable ? Settings->Depth.Resolution : 1;
  if (resolution <= 0) resolution = 1;
  // The scanner's own default is costed as A4.
  const TScanPageSize* page = ScanPageSizeByIndex(Settings->Page.PageIndex);
  if (!page) page = ScanPageSizeByIndex(1);
  int bits = Settings->Depth.ColorMode == 1 ? 1 : Settings->Depth.ColorMode == 3 ? 24 : 8;
  if (!Settings->Depth.ColorSettable) bits = 8;
  int width = static_cast<int>(static_cast<float>(resolution) * page->FrameWidth);
  int height = static_cast<int>(static_cast<float>(resolution) * page->FrameHeight);
  if (ImageFitsInMemory(AvailableImageMemory(), width, height, bits)) return true;
  return ShowMessageByIdEx(nullptr, IDS_LOW_MEMORY_QUESTION, Strings, true) == IDYES;
}

void TTwain::CmAcquire(TScanDevice device, bool showInterface)
{
  TTraceScope scope(Trace, "CmAcquire");
  LastShowInterface = showInterface;
  // A device that came from another process may lack its terminating zero.
  device.cScanningDevice[sizeof device.cScanningDevice - 1] = '\0';
  device.cScanningDeviceID[sizeof device.cScanningDeviceID - 1] = '\0';
  if (ScanRunning()) {
    // One acquisition at a time: the running one keeps its source.
    Trace->Write("Acquire refused: a scan is running");
    WriteDebugLog("Acquire refused: a scan is running\n");
    return;
  }
  TAcquiringMark acquiring(Acquiring);
  if (std::strcmp(device.cScanningDevice, oActualDevice.cScanningDevice) != 0 ||
      std::strcmp(device.cScanningDeviceID, oActualDevice.cScanningDeviceID) != 0)
    CapabilitiesKnown = false;
  oActualDevice = device;
  if (!showInterface) InitScannerSet();
  if (!TestMemory()) return;
  WriteDebugLog("Start Acquiring image - \n");
  // Every way out from here ends the acquire's entry in the log.
  struct TLogEnd {
    TTwain* Self;
    ~TLogEnd() { Self->WriteDebugLog("End Acquiring image:\n"); }
  } logEnd{this};
  EmptyQueue();
  RejectedImages = 0;
  // A scan that did not start is said so (a Scan or Copy press must not end
  // without a word), while the acquire runs, so the copy road stays busy
  // through the box's message loop; the next start need not force the
  // scanner's interface.
  auto notStarted = [this](UINT boxId) {
    if (boxId) ShowMessageByIdEx(nullptr, boxId, Strings, false);
    NoteAcquireStart(false);
  };
  if (UseWia() && EnableWia() && !AcquireThroughWia(device)) return;

  SourceMissing = false;
  const bool manager = EnableDSM();
  const bool source = manager && OpenDS();
  if (!manager || !source) {
    WriteDebugLog("Result Acquiring image: Error: Data Source or Data Source Manager not open\n");
    UINT box = 0;
    if (manager) {
      DisableDSM();
      // Nothing was learnt of a device that did not open: ask it afresh
      // next time instead of scanning with its interface from then on.
      CapabilitiesKnown = false;
      // Said, though the manager's own failure says nothing.
      box = SourceMissing ? IDS_SCAN_DEVICE_NOT_FOUND : IDS_SCAN_SOURCE_NOT_OPENED;
    }
    notStarted(box);
    return;
  }
  ForgetEarlierScan();
  if (!showInterface) SetScannerValues();
  UserInterface.hParent = DsmParent;
  UserInterface.ShowUI = CanScanWithoutUI ? (showInterface ? 1 : 0) : 1;
  UserInterface.ModalUI = 0;
  // Hooked before the enable: a source may say its pages are ready inside it.
  // A source whose notices nobody would see is not started.
  const bool watched = SourceEvents.Install([this](MSG& message) { return OfferToSource(message); });
  if (!watched) LastCondition = TWCC_OPERATIONERROR;
  const unsigned endsBefore = EndsPosted;
  TW_UINT16 rc = watched ? CallSource(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &UserInterface) : TWRC_FAILURE;
  WriteDebugLog("Result Acquiring image: ");
  LogConditionCode(rc);
  // A source that refuses to start is said so for every condition, not only
  // low memory; one whose batch already ended inside the enable has ended.
  if (rc != TWRC_SUCCESS && EndsPosted == endsBefore) {
    // Nothing will arrive from a source that did not start: close it.
    TW_UINT16 condition = LastCondition;
    EndScan(false);
    LastCondition = condition;
    notStarted(ShowLowMemoryIfSo(condition) ? 0 : IDS_SCAN_SOURCE_NOT_STARTED);
  }
}

namespace {

// Whether hwnd is the window, a window inside it, or a window it owns.
bool BelongsTo(HWND hwnd, HWND window)
{
  if (!hwnd || !window)
    return false;
  if (hwnd == window || ::IsChild(window, hwnd))
    return true;
  for (HWND owner = ::GetWindow(hwnd, GW_OWNER); owner; owner = ::GetWindow(owner, GW_OWNER))
    if (owner == window || ::IsChild(window, owner))
      return true;
  return false;
}

} // namespace

bool TTwain::OfferToSource(MSG& message)
{
  return ScanRunning() && BelongsTo(message.hwnd, DsmParent) && ProcessMessage(&message);
}

bool TTwain::ProcessMessage(MSG* message)
{
  if (!TWDSMOpen || !TWDSOpen) return false;
  TW_EVENT event{};
  event.pEvent = message;
  event.TWMessage = MSG_NULL;
  TW_UINT16 rc = CallSource(DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
  switch (event.TWMessage) {
  case MSG_XFERREADY:
    DoTransfer();
    break;
  case MSG_CLOSEDSREQ:
    EndOnCloseRequest();
    break;
  default:
    break;
  }
  return rc == TWRC_DSEVENT;
}

void TTwain::DoTransfer()
{
  TTraceScope scope(Trace, "DoTransfer");
  TW_PENDINGXFERS pending{};
  pending.Count = 1;
  bool stop = false;
  bool lowMemory = false;
  bool failed = false;
  while (pending.Count != 0 && !stop) {
    // This page's resolution, as the source tells it for this transfer: the
    // one set for an earlier scan must not carry over to it.
    TW_IMAGEINFO info{};
    TransferResolution = CallSource(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) == TWRC_SUCCESS
                           ? info.XResolution.Whole + (info.XResolution.Frac >= 0x8000 ? 1 : 0) : -1;
    TW_HANDLE image = nullptr;
    TW_UINT16 rc = CallSource(DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image);
    WriteDebugLog(Format("   Native transfer - %u\n", rc).c_str());
    LogConditionCode(rc);
    if (rc == TWRC_XFERDONE && image) {
      TW_UINT16 end = CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
      if (end != TWRC_SUCCESS) {
        WriteDebugLog("   Aborting image transfer: ");
        LogConditionCode(end);
        pending.Count = 0;
      }
      RetrieveCurrentResolution();
      SetImageAcquired(image);
    } else if (rc == TWRC_XFERDONE) {
      // Done without an image: the transfer must still be ended.
      CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
      stop = true;
    } else {
      // A source out of memory for this page says so in its condition; a
      // cancel is the user's own and is not a failure.
      if (rc == TWRC_FAILURE && LastCondition == TWCC_LOWMEMORY) lowMemory = true;
      if (rc != TWRC_CANCEL) failed = true;
      TW_UINT16 end = CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
      if (end != TWRC_SUCCESS) {
        WriteDebugLog("   Aborting image transfer: ");
        LogConditionCode(end);
      }
      stop = true;
    }
  }
  if (stop && pending.Count != 0) {
    // The rest of the batch is dropped so that the source can be closed;
    // what was taken is still delivered.
    TW_PENDINGXFERS reset{};
    CallSource(DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &reset);
  }
  EndTransfer(lowMemory, failed);
}

void TTwain::EndTransfer(bool lowMemory, bool failed)
{
  if (CallDepth > 0) {
    OwedEnd = TOwedEnd::Transfer;
    OwedLowMemory = lowMemory;
    OwedFailed = failed;
    return;
  }
  EndScan(true);
  // The boxes come before the batch message, so that their message loop
  // cannot take that message past the caller's; the scan still counts as
  // under way until its batch is taken in, so requests meanwhile wait. An
  // image left out and a transfer that failed with no page are said so: the
  // user would otherwise see a scan end with less than was scanned, or
  // with nothing, without a word.
  if (RejectedImages > 0) ShowMessageByIdEx(nullptr, IDS_SCAN_IMAGE_REJECTED, Strings, false);
  RejectedImages = 0;
  if (lowMemory)
    ShowLowMemoryIfSo(TWCC_LOWMEMORY);
  else if (failed && Images.empty())
    ShowMessageByIdEx(nullptr, IDS_SCAN_TRANSFER_FAILED, Strings, false);
  PostBatchEnd(0);
}

void TTwain::EndOnCloseRequest()
{
  if (CallDepth > 0) {
    OwedEnd = TOwedEnd::CloseRequest;
    return;
  }
  EndScan(true);
  PostBatchEnd(1);
}

void TTwain::RunOwedEnd()
{
  const TOwedEnd owed = OwedEnd;
  OwedEnd = TOwedEnd::None;
  if (owed == TOwedEnd::Transfer)
    EndTransfer(OwedLowMemory, OwedFailed);
  else if (owed == TOwedEnd::CloseRequest)
    EndOnCloseRequest();
}

void TTwain::PostBatchEnd(LPARAM param)
{
  ++EndsPosted;
  if (NotifyWindow && NotifyWindow->GetHandle())
    PostMessageA(NotifyWindow->GetHandle(), WM_USER, WMU_IMAGES_RECEIVED, param);
}


bool TTwain::SetImageAcquired(HGLOBAL image)
{
  TTraceScope scope(Trace, "SetImageAcquired");
  // A source may hand back a GDI bitmap in place of a block (Wine's camera
  // source does): its pixels become a block, and the bitmap, the program's
  // like every transferred image, is deleted here. A handle that is a block
  // is never taken for a bitmap.
  if (::GlobalSize(image) == 0 && ::GetObjectType(image) == OBJ_BITMAP) {
    owl::TGdiObject bitmap(image);
    image = PackedDibFromBitmap(static_cast<HBITMAP>(image)).Release();
  }
  // The connection owns the block from here on, until the queue hands it on.
  owl::TGlobalHandle owned(image);
  {
    // Another header (an OS/2 or a V4/V5 one) is converted, not dropped.
    owl::TGlobalHandle converted;
    {
      TDibLock lock(image);
      const BITMAPINFOHEADER* info = lock.Get().Info;
      TDibRefusal why = DibTaken;
      if (info && info->biSize != sizeof(BITMAPINFOHEADER))
        converted = ImportDib(reinterpret_cast<const BYTE*>(info), ::GlobalSize(image), nullptr, 0, &why);
    }
    if (converted) {
      owned = std::move(converted);
      image = owned.Get();
    }
  }
  LastImage = image;
  int dpi = 0;
  {
    TDibLock lock(image);
    TDibParts& parts = lock.Get();
    bool usable = parts.Info && parts.Info->biSize == sizeof(BITMAPINFOHEADER) &&
                  (parts.Info->biBitCount == 1 || parts.Info->biBitCount == 8 ||
                   parts.Info->biBitCount == 24) &&
                  parts.Info->biCompression == BI_RGB && parts.Info->biHeight > 0 &&
                  DibFitsBlock(parts);
    if (!usable) {
      LastImage = nullptr;
      ++RejectedImages;
      WriteDebugLog("   Image rejected: not a usable bitmap\n");
      return false;
    }
    BITMAPINFOHEADER* info = parts.Info;
    // The rule goes by the depth, not by biClrUsed 2: a black-and-white page
    // whose header leaves biClrUsed 0 (two colours implied) is turned as well,
    // and a deeper page that happens to list two colours is not.
    if (info->biBitCount == 1 && parts.Colors && parts.NumColors >= 2 &&
        ReadSettingInt("FilePage", "ScanInverted", 0) != 0) {
      for (int i = 0; i < 2; ++i) {
        parts.Colors[i].rgbBlue = static_cast<BYTE>(~parts.Colors[i].rgbBlue);
        parts.Colors[i].rgbGreen = static_cast<BYTE>(~parts.Colors[i].rgbGreen);
        parts.Colors[i].rgbRed = static_cast<BYTE>(~parts.Colors[i].rgbRed);
      }
    }
    ResolutionFromImage = -1;
    CalculatedResolutionFromImage = -1;
    dpi = static_cast<int>(static_cast<double>(info->biXPelsPerMeter) * 2.54 * 0.01);
    // Without a page size the width in pixels says nothing about resolution.
    if (PageWidth > 0.0f)
      CalculatedResolutionFromImage = static_cast<int>(static_cast<float>(info->biWidth) / PageWidth);
  }
  ResolutionFromImage = SnapDpi(dpi);
  Images.push_back({std::move(owned), GetScannedDPI()});
  return true;
}

int TTwain::GetScannedDPI()
{
  WriteDebugLog(Format("GetScannedDPI - ScanResolution: %d, CurrentResolution: %d, ResolutionFromImage: %d, "
                       "CalculatedResolutionFromImage: %d\n",
                       ScanResolution, CurrentResolution, ResolutionFromImage,
                       CalculatedResolutionFromImage).c_str());
  // The source's own word for this transfer comes first: with its interface
  // shown, the user may have chosen another resolution than the one set.
  if (TransferResolution > 0) return TransferResolution;
  int result;
  if (ScanResolution == ResolutionFromImage || ScanResolution == CurrentResolution)
    result = ScanResolution;
  else if (ResolutionFromImage == CurrentResolution)
    result = CurrentResolution;
  else
    result = ScanResolution;
  if (result <= 0) {
    if (ResolutionFromImage > 24 && ResolutionFromImage <= 1500)
      result = ResolutionFromImage;
    else if (CalculatedResolutionFromImage > 0)
      result = CalculatedResolutionFromImage;
    else if (ResolutionFromImage > 0)
      result = ResolutionFromImage;
    else
      // Nothing tells the resolution: the one the settings ask for.
      result = Settings->Depth.Resolution > 0 ? Settings->Depth.Resolution : 200;
  }
  return result;
}

bool TTwain::RetrieveCurrentResolution()
{
  TTwainCapability cap(ICAP_XRESOLUTION, TWON_DONTCARE16);
  if (QueryCapability(MSG_GETCURRENT, cap) != TWRC_SUCCESS) {
    WriteDebugLog("   Error RetrieveCurrentResolution\n");
    return false;
  }
  auto* bytes = cap.As<TW_UINT8>();
  if (!bytes) {
    WriteDebugLog("   Error RetrieveCurrentResolution\n");
    return false;
  }
  std::string log = "   RetrieveCurrentResolution - ";
  switch (cap.ConType()) {
  case TWON_ONEVALUE: {
    auto* one = reinterpret_cast<TW_ONEVALUE*>(bytes);
    CurrentResolution = TwainItemToInt(one->ItemType, one->Item);
    log += "TWON_ONEVALUE: ";
    break;
  }
  case TWON_ENUMERATION: {
    auto* e = reinterpret_cast<TW_ENUMERATION*>(bytes);
    if (e->CurrentIndex < e->NumItems)
      CurrentResolution = TwainListItemToInt(e->ItemList, e->ItemType, e->CurrentIndex);
    log += "TWON_ENUMERATION: ";
    break;
  }
  case TWON_ARRAY: {
    auto* a = reinterpret_cast<TW_ARRAY*>(bytes);
    if (a->NumItems > 0) CurrentResolution = TwainListItemToInt(a->ItemList, a->ItemType, 0);
    log += "TWON_ARRAY: ";
    break;
  }
  case TWON_RANGE: {
    auto* r = reinterpret_cast<TW_RANGE*>(bytes);
    CurrentResolution = TwainItemToInt(r->ItemType, r->CurrentValue);
    log += Format("TWON_RANGE:  Min:%d Max:%d", TwainItemToInt(r->ItemType, r->MinValue),
                  TwainItemToInt(r->ItemType, r->MaxValue));
    break;
  }
  default:
    break;
  }
  log += Format(" Current: %d\n", CurrentResolution);
  WriteDebugLog(log.c_str());
  return true;
}

TTWAINImageStruct TTwain::GetPicture()
{
  if (Images.empty()) return {nullptr, 0};
  TTWAINImageStruct oldest{Images.front().Image.Release(), Images.front().Dpi};
  Images.erase(Images.begin());
  return oldest;
}

int TTwain::PictureAvailable()
{
  int n = static_cast<int>(Images.size());
  Trace->Write("PictureAvailable, number=", std::to_string(n).c_str());
  return n;
}

TW_UINT16 TTwain::QueryCapability(TW_UINT16 msg, TTwainCapability& capability)
{
  TW_UINT16 rc = CallSource(DG_CONTROL, DAT_CAPABILITY, msg, capability.ForRequest());
  // A source may hand back a container even with a failure: it is ours to free.
  capability.Adopt();
  return rc;
}

TW_UINT16 TTwain::SendCapability(TTwainCapability& request)
{
  return CallSource(DG_CONTROL, DAT_CAPABILITY, MSG_SET, request.ForRequest());
}
