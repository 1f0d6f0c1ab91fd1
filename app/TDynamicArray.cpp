#include "app/TDynamicArray.h"
#include <cstring>

TDynamicArray::TDynamicArray(int recordSize, int growthStep)
  : RecordSize(recordSize > 0 ? recordSize : 1), GrowthStep(growthStep > 0 ? growthStep : 1)
{
}

// The lock goes before the block.
TDynamicArray::~TDynamicArray()
{
  Lock.reset();
}

int TDynamicArray::Add(const void* record)
{
  if (Free == 0) {
    const SIZE_T bytes = static_cast<SIZE_T>(Capacity + GrowthStep) * static_cast<SIZE_T>(RecordSize);
    if (!Block) {
      owl::TGlobalHandle fresh(::GlobalAlloc(GMEM_MOVEABLE, bytes));
      if (!fresh)
        return -1;
      auto lock = std::make_unique<owl::TGlobalLock<BYTE>>(fresh.Get());
      if (!*lock)
        return -1;
      Block = std::move(fresh);
      Lock = std::move(lock);
    } else {
      // Unlocked for the reallocation, locked again whatever its outcome.
      Lock.reset();
      HGLOBAL grown = ::GlobalReAlloc(Block.Get(), bytes, GMEM_MOVEABLE);
      if (grown) {
        Block.Release();
        Block.Reset(grown);
      }
      Lock = std::make_unique<owl::TGlobalLock<BYTE>>(Block.Get());
      if (!grown || !*Lock)
        return -1;
    }
    Capacity += GrowthStep;
    Free += GrowthStep;
  }
  std::memcpy(Lock->Get() + static_cast<std::size_t>(Count) * static_cast<std::size_t>(RecordSize), record,
              static_cast<std::size_t>(RecordSize));
  --Free;
  return Count++;
}

bool TDynamicArray::Get(int index, void* record) const
{
  if (index < 0 || index >= Count || !Lock || !*Lock)
    return false;
  std::memcpy(record, Lock->Get() + static_cast<std::size_t>(index) * static_cast<std::size_t>(RecordSize),
              static_cast<std::size_t>(RecordSize));
  return true;
}
