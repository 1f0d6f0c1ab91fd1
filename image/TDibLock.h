// Holds one lock on a PackedDib block for its lifetime and exposes its parts.
// Never frees the block: its owner does that after this lock is gone.
#pragma once
#include "image/PackedDib.h"

class TDibLock {
public:
  explicit TDibLock(HGLOBAL block) : Parts(LockDibParts(block)) {}
  ~TDibLock() { if (Parts.Info) ::GlobalUnlock(Parts.Handle); }
  TDibLock(const TDibLock&) = delete;
  TDibLock& operator=(const TDibLock&) = delete;

  explicit operator bool() const { return Parts.Info != nullptr; }
  // ResizeDibMemory may renew the handle and pointers; the lock follows them.
  TDibParts& Get() { return Parts; }
  const TDibParts& Get() const { return Parts; }

private:
  TDibParts Parts;
};
