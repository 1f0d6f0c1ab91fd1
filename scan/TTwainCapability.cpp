/*
 * Holds one TW_CAPABILITY record and owns its container block. ForRequest unlocks the block and
 * hands out the record. Adopt then takes over the handle the source left there and marks the
 * record answered, after which As() only locks a block that AnswerFits finds large enough.
 */
#include "scan/TTwainCapability.h"
#include <cstddef>
#include <cstdint>
#include "scan/TwainItems.h"

TTwainCapability::TTwainCapability(TW_UINT16 cap, TW_UINT16 conType)
{
  Record.Cap = cap;
  Record.ConType = conType;
  Record.hContainer = nullptr;
}

TTwainCapability::TTwainCapability(TW_UINT16 cap, TW_UINT16 conType, std::size_t containerBytes)
  : TTwainCapability(cap, conType)
{
  // GHND gives a moveable, zero-filled block; if allocation fails the handle is null and operator
  // bool reports false.
  Container.Reset(::GlobalAlloc(GHND, containerBytes));
  Record.hContainer = Container.Get();
}

TW_CAPABILITY* TTwainCapability::ForRequest()
{
  Lock.reset();
  return &Record;
}

void TTwainCapability::Adopt()
{
  Lock.reset();
  // Reset only when the source put in a different handle, so a handle already owned is not taken
  // over a second time.
  if (Record.hContainer != Container.Get()) Container.Reset(Record.hContainer);
  Answered = true;
}

bool TTwainCapability::AnswerFits()
{
  const std::uint64_t size = ::GlobalSize(Container.Get());
  std::uint64_t fixed = 0;
  std::size_t listAt = 0;
  switch (Record.ConType) {
  case TWON_ONEVALUE: fixed = sizeof(TW_ONEVALUE); break;
  case TWON_RANGE: fixed = sizeof(TW_RANGE); break;
  case TWON_ARRAY: fixed = listAt = offsetof(TW_ARRAY, ItemList); break;
  case TWON_ENUMERATION: fixed = listAt = offsetof(TW_ENUMERATION, ItemList); break;
  default: return true; // read by nobody as a container
  }
  if (size < fixed) return false;
  if (listAt == 0) return true;
  TW_UINT16 itemType;
  TW_UINT32 count;
  {
    owl::TGlobalLock<BYTE> lock(Container.Get());
    const BYTE* bytes = lock.Get();
    if (!bytes) return false;
    if (Record.ConType == TWON_ARRAY) {
      const auto* a = reinterpret_cast<const TW_ARRAY*>(bytes);
      itemType = a->ItemType;
      count = a->NumItems;
    } else {
      const auto* e = reinterpret_cast<const TW_ENUMERATION*>(bytes);
      itemType = e->ItemType;
      count = e->NumItems;
    }
  }
  const int width = TwainItemWidth(itemType);
  if (width <= 0) return count == 0;
  // Computed in 64 bits so count times width cannot wrap; e.g. an array of 3 four-byte items fits
  // when listAt + 12 <= size.
  return listAt + static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(width) <= size;
}
