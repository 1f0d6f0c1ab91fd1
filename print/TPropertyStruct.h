// The one settings record of the program: print, file and scanner settings.
// Byte-packed; it owns nothing. Every writer also writes the registry value
// (except JobCopies), so record and registry agree.
#pragma once
#include <cstdint>

#pragma pack(push, 1)

struct TPrintAlignStruct {
  bool HLeft;
  bool HCenter;
  bool HRight;
  bool VTop;
  bool VCenter;
  bool VBottom;
};

struct TPrintClipStruct {
  bool LargeStretch;
  bool LargeClip;
  bool SmallStretch;
};

struct TPrintCopyStruct {
  int32_t Zoom;
  bool MultiImages;
  bool MultiPage;
  int32_t Copies;
  int32_t JobCopies; // copies of a command-line copy; never stored
};

struct TPropertyStruct {
  TPrintAlignStruct PrintAlign;
  TPrintClipStruct PrintClip;
  TPrintCopyStruct PrintCopy;
  bool ScanInverted;
  int32_t JPEGCompression;
  bool AssumeDPI;
  bool Warning;
  int32_t AssumedDPI;
  bool TWAINError;
  bool DoTrace;
  bool AlwaysShowInterface;
  bool NegRes;
  bool NegBri;
  bool NegCon;
  bool NegOri;
  bool NegCol;
  bool NegPage;
  bool UsePage;
  bool UseRes;
  bool UseBri;
  bool UseCon;
  bool UseOri;
  bool UseCol;
};

#pragma pack(pop)

// The one range of the print zoom and of the copy count, for the settings
// page, the simple-mode panel and the loader alike: what the record holds is
// what the status line shows and what a print makes.
constexpr int32_t MaxPrintZoom = 999;
constexpr int32_t MaxPrintCopies = 250;
int32_t ZoomInRange(long long zoom);
int32_t CopiesInRange(long long copies);
// AssumedDPI outside 1 to MaxAssumedDpi loads as DefaultAssumedDpi.
constexpr int32_t MaxAssumedDpi = 4800;
constexpr int32_t DefaultAssumedDpi = 200;

void LoadPrintAlignStruct(TPrintAlignStruct& align);
void LoadPrintClipStruct(TPrintClipStruct& clip);
// JobCopies is left as it is; Zoom and Copies come within their ranges.
void LoadPrintCopyStruct(TPrintCopyStruct& copy);
void LoadPropertyStruct(TPropertyStruct& settings);

// The registry half of the record's writers (the settings pages on OK).
void SavePrintAlignStruct(const TPrintAlignStruct& align);
void SavePrintClipStruct(const TPrintClipStruct& clip);
void SavePrintCopyStruct(const TPrintCopyStruct& copy);
// ScanInverted, AssumeDPI, Warning, AssumedDPI, JPEGCompression.
void SaveFileSettings(const TPropertyStruct& settings);
// AlwaysShowInterface, TWAINError, DoTrace and the twelve "TWPage" flags.
void SaveScannerSettings(const TPropertyStruct& settings);
