// The scanner values set before a scan without the scanner's own interface,
// with what the current device offers. Stored under "ScannerSettings".
#pragma once
#include <windows.h>
#include "owl/TComboBoxData.h"

struct TTWAINPageStruct {
  BYTE OrientationSettable = 0;
  BYTE PageSettable = 0;
  WORD Portrait = 1;
  WORD Landscape = 0;
  int PageIndex = 0; // 0 the scanner's default, 1 A4, 2 A5, 3 Letter, 4 Legal
  WORD OrientationConType = 0;
  WORD OrientationItemType = 0;
};

struct TTWAINBalanceStruct {
  BYTE BrightnessSettable = 0;
  BYTE ContrastSettable = 0;
  char Brightness[5] = "+0"; // -100 to 100 as text
  char Contrast[5] = "+0";
  int BrightnessMin = 0, BrightnessMax = 0, BrightnessStep = 0;
  int ContrastMin = 0, ContrastMax = 0, ContrastStep = 0;
  WORD BrightnessConType = 0, BrightnessItemType = 0;
  WORD ContrastConType = 0, ContrastItemType = 0;
};

struct TTWAINDepthStruct {
  BYTE ResolutionSettable = 0;
  BYTE ColorSettable = 0;
  int Resolution = 200; // 0: none chosen
  int ColorMode = 0;    // 0 none chosen, 1 black and white, 2 gray, 3 colour
  owl::TComboBoxData ResolutionList;
  owl::TComboBoxData ColorList;
  WORD ResolutionConType = 0, ResolutionItemType = 0;
  WORD ColorConType = 0, ColorItemType = 0;
};

struct TTWAINSettingStruct {
  TTWAINPageStruct Page;
  TTWAINBalanceStruct Balance;
  TTWAINDepthStruct Depth;
};

// A record read from "ScannerSettings"; the capability fields start empty.
TTWAINSettingStruct* CreateTwainSettings();
// The colour mode into the record and "ScannerSettings"/"Depth".
void StoreColorMode(TTWAINDepthStruct& depth, int mode);
// The resolution into the record and "ScannerSettings"/"XResolution".
void StoreScanResolution(TTWAINDepthStruct& depth, int dpi);
