// The program's one connection to scanners: the TWAIN data source manager
// and the chosen source. Images arrive by native transfer while the source
// is enabled, are queued as PackedDib blocks with their resolution, and the
// notify window gets WMU_IMAGES_RECEIVED once per batch (lParam 0), or
// lParam 1 when the source asked to be closed.
#pragma once
#include <string>
#include <windows.h>
#include <vector>
#include "owl/Handles.h"
#include "owl/TGetMessageHook.h"
#include "scan/QvWia.h"
#include "scan/TScanDevice.h"
#include "scan/TTWAINSettingStruct.h"
#include "twain/Twain.h"

namespace owl { class TModule; class TWindow; }
class TTrace;
class TTwainCapability;

// One received image: a PackedDib handle and its resolution in dots per
// inch. {null, 0} means no image.
struct TTWAINImageStruct {
  HGLOBAL hImage;
  int iDpi;
};

// "General"/"AcquireStart": 1 from the start of a scan the user asked for
// until its batch is delivered or it ended without starting, so that the
// next start after a crash meanwhile shows the scanner's interface.
void NoteAcquireStart(bool underWay);
bool AcquireStartNoted();

// Tests point the connection at another folder for TWAIN_32.DLL (null: the
// Windows folder, then the system folder).
void SetTwainManagerFolder(const char* folder);
// Tests answer whether the system offers WIA: 0 no, 1 yes, -1 ask the system
// (the library must be in its folder either way).
void SetWiaAvailableOverride(int answer);
// Tests point the connection at another folder for qv_wia.dll (null: the
// program's folder).
void SetWiaLibraryFolder(const char* folder);
// Tests make every freeing of qv_wia answer as a refusing system would, with
// that error (ERROR_SUCCESS: as the system answers).
void SetWiaLibraryFreeFailure(DWORD error);
// Whether a system of that version offers WIA (Windows ME, XP and later).
bool WiaOffered(DWORD platformId, DWORD majorVersion, DWORD minorVersion);

class TTwain {
public:
  // The data source manager's full path, as the connection loads it; empty
  // when there is none.
  static std::string ManagerPath();
  TTwain(HWND dsmParent, owl::TWindow* notifyWindow, owl::TModule* strings);
  ~TTwain();
  TTwain(const TTwain&) = delete;
  TTwain& operator=(const TTwain&) = delete;

  // Scans one batch with the device; the images arrive later through
  // ProcessMessage. Refused while a scan runs.
  void CmAcquire(TScanDevice device, bool showInterface);
  // Offers a message to the open source; true when it was the source's own
  // event (the caller must then not translate or dispatch it). While a
  // source is enabled, every message of the thread for the source's parent
  // window and the windows it owns is offered here, whatever loop takes it
  // off the queue: the source's notices must not be lost to a dialog's or
  // a menu's loop.
  bool ProcessMessage(MSG* message);
  // The oldest queued image, now owned by the caller; {null, 0} when none.
  TTWAINImageStruct GetPicture();
  int PictureAvailable();
  // The resolution the image being queued gets; the one rule for it.
  int GetScannedDPI();
  // Whether a scan runs: a source is open and waits for its pages, or a scan
  // is being started (its boxes and the WIA library's dialogs run messages).
  bool ScanRunning() const { return TWDSOpen || Acquiring; }
  // How many WMU_IMAGES_RECEIVED the connection has posted so far: a scan
  // whose acquire leaves the count as it was ended without a word.
  unsigned BatchEndsPosted() const { return EndsPosted; }
  // Whether the thread's messages are offered to a source: from a scan's
  // enable until its end, whichever end that is.
  bool SourceMessagesWatched() const { return SourceEvents.Installed(); }

  // Capabilities of the current device into the settings record, once.
  void InitScannerSet();
  // The scanner settings sheet at page startPage (0 page size, 1 brightness
  // and contrast, 2 resolution and colour mode); OK stores the pages.
  void CmScannerSettings(int startPage);
  bool NegotiateResolution();
  bool NegotiateBrightness();
  bool NegotiateContrast();
  bool NegotiateColor();
  bool NegotiatePage();
  bool NegotiateOrientation();
  void NegotiatePixelFlavor();
  void NegotiateDuplex();

  // Scanner selection and the default scanner. WIA is available when the
  // system offers it and qv_wia.dll is in its folder.
  bool WiaAvailable();
  bool UseWia();
  // The manager's default source's product name, or "???" when it names
  // none; changes no flag.
  void GetDefaultScannerID(char* text, int length);
  // The same, and DefaultSourceFound := whether the manager named one: the
  // flag changes only where a scanner is chosen or determined.
  void FindDefaultSource(char* text, int length);
  void CmSelectSource();
  bool DetermineDefaultScanner();

  TTWAINSettingStruct* GetSettings() { return Settings; }
  // Makes the device the current one, whose capabilities the next query
  // learns (they are unknown once it differs from the one before). Refused,
  // false, while a scan runs: its source stays the one it opened.
  bool SetCurrentDevice(const TScanDevice& device);

  // Whether a file qv_wia.dll is in the library's folder.
  static bool WiaLibraryInstalled();
  // Loads qv_wia and makes its object; false (after the system's message
  // when the library or its export is missing) otherwise.
  bool EnableWia();
  // Releases the object and frees the library; always true.
  bool DisableWia();
  // The scanner choice needs qv_wia on a system that offers WIA: false
  // since the library or its export was last found missing.
  bool ScannerChoiceAvailable() const { return !WiaLibraryMissing; }

  bool CapabilitiesKnown = false;
  bool TwainAvailable = false;
  bool DefaultSourceFound = true;
  // The current device: changed by SetCurrentDevice, CmAcquire and the
  // scanner selection only.
  TScanDevice oActualDevice{};
  bool LastShowInterface = false;
  bool CanScanWithoutUI = false;
  // What GetScannedDPI decides from, -1 each when not known: the resolution
  // set for the running scan, the one the last image's header gives, its
  // width over PageWidth, the source's current one after the transfer, and
  // the one the source's image information gives for the transfer.
  int ScanResolution = -1;
  int ResolutionFromImage = -1;
  int CalculatedResolutionFromImage = -1;
  // Width in inches of the page size the running scan set; 0 when it set
  // none, as the width in pixels then tells no resolution.
  float PageWidth = 0.0f;
  int CurrentResolution = -1;
  int TransferResolution = -1;

private:
  // Offers the message to the source when it is for the source's parent
  // or a window it owns.
  bool OfferToSource(MSG& message);
  struct TBalanceRange {
    WORD& ConType;
    WORD& ItemType;
    int& Min;
    int& Max;
    int& Step;
  };
  bool NegotiateBalance(const char* name, const char* stepLabel, TW_UINT16 capability, TBalanceRange range);
  bool EnableDSM();
  void DisableDSM();
  bool OpenDS();
  void DisableDS();
  void CloseDS();
  void DoTransfer();
  // What ends a transfer: the source and the manager are closed, what went
  // wrong is said, the batch's end is posted. Held until the outermost call
  // into the source or the manager has returned when the transfer ran
  // inside one (a source that runs messages inside its enable).
  void EndTransfer(bool lowMemory, bool failed);
  // The same for the source's close request.
  void EndOnCloseRequest();
  // Runs the end held for the outermost call's return.
  void RunOwedEnd();
  // Queues the image; false when the block is unusable (it is then freed).
  bool SetImageAcquired(HGLOBAL image);
  bool RetrieveCurrentResolution();
  bool TestMemory();
  bool ShowTwainErrors();
  void WriteDebugLog(const char* text);
  bool LogConditionCode(TW_UINT16 returnCode);
  // The not-enough-memory message for a source's low-memory condition;
  // true when it was shown.
  bool ShowLowMemoryIfSo(TW_UINT16 condition);
  // The one end of a scan's source: its messages no longer watched, it is
  // disabled when it was enabled and closed, and the manager closed.
  void EndScan(bool sourceEnabled);
  // What an earlier scan told of its pages does not carry over to this one.
  void ForgetEarlierScan();
  // Posts WMU_IMAGES_RECEIVED with lParam to the notify window, and counts it.
  void PostBatchEnd(LPARAM param);
  void EmptyQueue();
  void ReadDefaultDevice();
  // GetDefaultScannerID's work; true when the manager named a source.
  bool ReadDefaultSource(char* text, int length);

  // The set steps before a scan without interface.
  void SetScannerValues();
  bool SetMeasure();
  bool SetPage();
  bool SetBrightness();
  bool SetContrast();
  bool SetColor();
  bool SetResolution();
  bool SetResolutionY(int value);
  bool SetOrientation();
  bool SetOneValue(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 item);
  bool SetResolutionOn(TW_UINT16 cap, int value, const char* logName);
  void ShowSetFailure(int stringId);

  // The WIA roads of InitScannerSet, CmAcquire and the selection.
  bool WiaCapabilities();
  // True when the library asks for TWAIN instead.
  bool AcquireThroughWia(const TScanDevice& device);
  void TakeWiaImages();
  TWiaScanSettings PresetBlock(const char* defaultSourceName);
  // The source the device names; false (and nothing opened) for a WIA
  // device that the manager does not offer.
  bool ChooseSource();

  // One request to the manager (dest null) or the open source. A failure's
  // condition is fetched at once into LastCondition.
  TW_UINT16 Call(TW_IDENTITY* dest, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
  TW_UINT16 CallSource(TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
  { return Call(&SourceIdentity, dg, dat, msg, data); }
  // A capability query; the answer's container is the capability's to free.
  TW_UINT16 QueryCapability(TW_UINT16 msg, TTwainCapability& capability);
  // A set request with the container the capability carries.
  TW_UINT16 SendCapability(TTwainCapability& request);
  TW_UINT16 SendOneValue(TW_UINT16 cap, TW_UINT16 itemType, TW_UINT32 item);
  void LoadColorNames(char names[3][21]);

  owl::TModule* Strings;
  TTWAINSettingStruct* Settings = nullptr;
  // Received images, oldest first; each entry owns its block.
  struct TQueuedImage {
    owl::TGlobalHandle Image;
    int Dpi;
  };
  std::vector<TQueuedImage> Images;
  HWND DsmParent;
  TW_USERINTERFACE UserInterface{};
  bool TWDSMOpen = false;
  bool TWDSOpen = false;
  bool Acquiring = false; // inside CmAcquire
  TTrace* Trace = nullptr;
  DSMENTRYPROC DsmEntry = nullptr;
  TW_IDENTITY AppIdentity{};
  TW_IDENTITY SourceIdentity{};
  HGLOBAL LastImage = nullptr;
  owl::TLibraryHandle TwainModule;
  owl::TWindow* NotifyWindow;
  char DebugLogPath[260];
  TW_UINT16 LastCondition = TWCC_SUCCESS;
  int RejectedImages = 0;
  unsigned EndsPosted = 0;
  int CallDepth = 0; // calls into the manager or the source under way
  enum class TOwedEnd { None, Transfer, CloseRequest };
  TOwedEnd OwedEnd = TOwedEnd::None;
  bool OwedLowMemory = false;
  bool OwedFailed = false;
  // Offers the thread's messages to the source from its enable until it is
  // disabled or closed.
  owl::TGetMessageHook SourceEvents;
  bool SourceMissing = false; // OpenDS found no source for a WIA device
  bool WiaOpen = false;
  bool WiaLibraryMissing = false;
  // Declared in this order so that the object goes before its library.
  owl::TLibraryHandle WiaModule;
  owl::TReleasePtr<QvWia> WiaObject;
  TWiaScanSettings WiaSettings{};
};
