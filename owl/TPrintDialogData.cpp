/*
 * Holds copies of a device mode as raw bytes and of the driver, device and output names,
 * converting them to and from the movable global blocks that PrintDlg and PageSetupDlg take and
 * return.
 */
#include "owl/TPrintDialogData.h"
#include <algorithm>
#include <cstring>

namespace owl {

const DEVMODEA* TPrintDialogData::GetDevMode() const
{
  return DevMode.empty() ? nullptr : reinterpret_cast<const DEVMODEA*>(DevMode.data());
}

DEVMODEA* TPrintDialogData::GetDevMode()
{
  return DevMode.empty() ? nullptr : reinterpret_cast<DEVMODEA*>(DevMode.data());
}

void TPrintDialogData::SetDevMode(const DEVMODEA* mode)
{
  // A null record or one with zero size clears the held mode, so GetDevMode then returns null.
  if (!mode || mode->dmSize == 0) {
    DevMode.clear();
    return;
  }
  // A driver may hand out a shorter (older) record: keep at least a whole
  // DEVMODEA so that every field can be read and set.
  size_t bytes = static_cast<size_t>(mode->dmSize) + mode->dmDriverExtra;
  // Example: a record with dmSize 156 and no driver extra, shorter than DEVMODEA, gets a buffer of
  // the full DEVMODEA size with its tail zeroed.
  std::vector<BYTE> copy(std::max(bytes, sizeof(DEVMODEA)), 0);
  std::memcpy(copy.data(), mode, bytes);
  DevMode.swap(copy);
}

void TPrintDialogData::SetDevModeFromBlock(HGLOBAL block)
{
  if (!block)
    return;
  TGlobalLock<DEVMODEA> mode(block);
  // A block smaller than this minimum is ignored and the held mode is kept.
  if (mode && ::GlobalSize(block) >= sizeof(WORD) * 2 + CCHDEVICENAME)
    SetDevMode(mode.Get());
}

void TPrintDialogData::SetDevNamesFromBlock(HGLOBAL block)
{
  if (!block)
    return;
  TGlobalLock<BYTE> p(block);
  if (!p)
    return;
  const DEVNAMES* names = reinterpret_cast<const DEVNAMES*>(p.Get());
  const char* base = reinterpret_cast<const char*>(p.Get());
  // DEVNAMES offsets count bytes from the block's start.
  SetDevNames(base + names->wDriverOffset, base + names->wDeviceOffset, base + names->wOutputOffset);
}

TGlobalHandle TPrintDialogData::MakeDevModeBlock() const
{
  const DEVMODEA* mode = GetDevMode();
  if (!mode)
    return TGlobalHandle();
  // Only dmSize plus dmDriverExtra bytes are copied, not any zero padding SetDevMode added.
  SIZE_T bytes = static_cast<SIZE_T>(mode->dmSize) + mode->dmDriverExtra;
  TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
  if (block) {
    TGlobalLock<BYTE> p(block.Get());
    if (p)
      std::memcpy(p.Get(), mode, bytes);
  }
  return block;
}

TGlobalHandle TPrintDialogData::MakeDevNamesBlock() const
{
  // With no device name there are no names to give, so an empty handle is returned.
  if (Device.empty())
    return TGlobalHandle();
  size_t driver = Driver.size() + 1, device = Device.size() + 1, output = Output.size() + 1;
  size_t bytes = sizeof(DEVNAMES) + driver + device + output;
  TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
  if (!block)
    return block;
  TGlobalLock<BYTE> p(block.Get());
  if (!p)
    return block;
  DEVNAMES* names = reinterpret_cast<DEVNAMES*>(p.Get());
  char* base = reinterpret_cast<char*>(p.Get());
  names->wDriverOffset = static_cast<WORD>(sizeof(DEVNAMES));
  // The strings follow the header one after another: with the 8-byte DEVNAMES and driver
  // "winspool" (9 bytes with its zero), the device starts at offset 17.
  names->wDeviceOffset = static_cast<WORD>(names->wDriverOffset + driver);
  names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + device);
  names->wDefault = 0;
  std::memcpy(base + names->wDriverOffset, Driver.c_str(), driver);
  std::memcpy(base + names->wDeviceOffset, Device.c_str(), device);
  std::memcpy(base + names->wOutputOffset, Output.c_str(), output);
  return block;
}

void TPrintDialogData::SetDevNames(const char* driver, const char* device, const char* output)
{
  Driver = driver ? driver : "";
  Device = device ? device : "";
  Output = output ? output : "";
}

} // namespace owl
