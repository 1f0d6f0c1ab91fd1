// The interface of the WIA scanning library qv_wia.dll, shared by the
// program and any implementation of the library. The library's export
// _MakeWiaClassInstance returns a QvWia; its virtual operations are bound
// by their slot order, so nothing may be added, removed or moved here.
#pragma once
#include <windows.h>
#include <cstddef>

// The settings block exchanged with the library: 644 bytes, integers 32-bit
// little-endian, texts zero-terminated. The Reserved fields belong to the
// library and are handed over as they are.
#pragma pack(push, 1)
struct TWiaScanSettings {
  INT32 Size;                  // 644, before every call
  INT32 CanScanWithoutUI;      // capability answers from here ...
  INT32 Reserved8[2];
  INT32 BrightnessSupported;
  INT32 BrightnessMin;
  INT32 BrightnessMax;
  INT32 Reserved28;
  INT32 Brightness;            // ... values to use before a scan
  INT32 ContrastSupported;
  INT32 ContrastMin;
  INT32 ContrastMax;
  INT32 Reserved48;
  INT32 Contrast;
  INT32 PageSizeSupported;
  INT32 PageSize;              // 0 A4, 1 A5, 2 Letter, 3 Legal, -1 the device's default
  INT32 Reserved64[2];
  INT32 OrientationSupported;
  INT32 Orientation;           // 0 portrait, 1 landscape
  INT32 ColorModeSupported;
  INT32 BlackWhiteOffered;
  INT32 GrayOffered;
  INT32 ColorOffered;
  INT32 ColorMode;             // 0 black and white, 1 gray, 2 colour, -1 the device's default
  INT32 ResolutionSupported;
  INT32 ResolutionOffered[8];  // 75, 100, 150, 200, 300, 400, 600, 1200 dpi
  INT32 Resolution;            // dpi
  INT32 Reserved140;
  char cScanningDevice[250];
  char cScanningDeviceID[250];
};
#pragma pack(pop)

static_assert(sizeof(TWiaScanSettings) == 644, "the settings block is 644 bytes");
static_assert(offsetof(TWiaScanSettings, Brightness) == 32, "settings block layout");
static_assert(offsetof(TWiaScanSettings, PageSize) == 60, "settings block layout");
static_assert(offsetof(TWiaScanSettings, OrientationSupported) == 72, "settings block layout");
static_assert(offsetof(TWiaScanSettings, ColorMode) == 96, "settings block layout");
static_assert(offsetof(TWiaScanSettings, ResolutionOffered) == 104, "settings block layout");
static_assert(offsetof(TWiaScanSettings, Resolution) == 136, "settings block layout");
static_assert(offsetof(TWiaScanSettings, cScanningDevice) == 144, "settings block layout");
static_assert(offsetof(TWiaScanSettings, cScanningDeviceID) == 394, "settings block layout");

constexpr INT32 WiaSettingsSize = 644;
// The resolutions of TWiaScanSettings::ResolutionOffered, in its order.
constexpr int WiaResolutions[8] = {75, 100, 150, 200, 300, 400, 600, 1200};

// One scanned image. A 64-bit handle does not fit the record's original
// 4-byte field at 260, so the record is 272 bytes with the PackedDib handle
// at 264; bytes 0 to 263 are the library's. Whoever receives the record owns
// the block.
struct ImageStruct {
  BYTE Library[264];
  HGLOBAL hImage;
};

static_assert(sizeof(ImageStruct) == 272, "the image record is 272 bytes");
static_assert(offsetof(ImageStruct, hImage) == 264, "the image handle is at 264");

// Acquire's answers.
constexpr int WiaScanDone = 0;        // the images wait
constexpr int WiaScanIncomplete = -1; // images may or may not wait
constexpr int WiaUseTwain = -2;       // scan with TWAIN instead

class QvWia {
public:
  virtual void Release() = 0;                                             // slot 0
  virtual void Reserved1() = 0;                                           // slot 1, not called
  virtual bool GetCapabilities(TWiaScanSettings* settings) = 0;           // slot 2
  virtual int Acquire(HWND frame, TWiaScanSettings* settings) = 0;        // slot 3
  virtual bool DetermineDefaultScanner(TWiaScanSettings* settings) = 0;   // slot 4
  virtual void BeginSelectSource(TWiaScanSettings* settings) = 0;         // slot 5
  virtual void AddTwainSource(const char* productName) = 0;               // slot 6
  virtual void SelectSource() = 0;                                        // slot 7
  virtual void Reserved8() = 0;                                           // slot 8, not called
  virtual ImageStruct GetNextImage() = 0;                                 // slot 9
  virtual bool ImageAvailable() = 0;                                      // slot 10

  // The language library's instance, written by the program right after
  // the object was made.
  HINSTANCE LanguageInstance = nullptr;
};

// _MakeWiaClassInstance: a new object, or null.
using TMakeWiaClassInstance = QvWia* (*)();
