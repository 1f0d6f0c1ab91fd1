// The device mode and device names blocks of a print or page setup dialog
// record (PRINTDLGA, PAGESETUPDLGA). The dialog may free the blocks it was
// given and put new ones in their place, so the record itself holds them
// while the dialog runs and this guard frees whatever it holds at the end.
#pragma once
#include <windows.h>
#include "owl/Handles.h"

namespace owl {

template <class TRecord>
class TDeviceBlocks {
public:
  // The record takes both blocks over.
  TDeviceBlocks(TRecord& record, TGlobalHandle devMode, TGlobalHandle devNames) : Record(record)
  {
    Record.hDevMode = devMode.Release();
    Record.hDevNames = devNames.Release();
  }
  ~TDeviceBlocks()
  {
    TGlobalHandle devMode(Record.hDevMode), devNames(Record.hDevNames);
    Record.hDevMode = Record.hDevNames = nullptr;
  }
  TDeviceBlocks(const TDeviceBlocks&) = delete;
  TDeviceBlocks& operator=(const TDeviceBlocks&) = delete;

  HGLOBAL DevMode() const { return Record.hDevMode; }
  HGLOBAL DevNames() const { return Record.hDevNames; }

private:
  TRecord& Record;
};

} // namespace owl
