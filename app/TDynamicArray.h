// A growable array of fixed-size records in one movable global memory block,
// locked for the array's whole life: the tool bars' tooltip table.
#pragma once
#include <windows.h>
#include <memory>
#include "owl/Handles.h"

class TDynamicArray {
public:
  TDynamicArray(int recordSize, int growthStep);
  ~TDynamicArray();
  TDynamicArray(const TDynamicArray&) = delete;
  TDynamicArray& operator=(const TDynamicArray&) = delete;

  // Appends a copy of the record; its index, -1 when the array cannot grow.
  int Add(const void* record);
  // Copies record index out; false when there is none.
  bool Get(int index, void* record) const;
  int GetCount() const { return Count; }

private:
  int Count = 0;
  owl::TGlobalHandle Block;
  std::unique_ptr<owl::TGlobalLock<BYTE>> Lock;
  int Capacity = 0;
  int Free = 0;
  int RecordSize;
  int GrowthStep;
};
