// A GDI bitmap's pixels as a PackedDib: for the sources whose native
// transfer hands back a bitmap handle (a DIB section) instead of a block.
#pragma once
#include <windows.h>
#include "owl/Handles.h"

// A new block with the bitmap's pixels, bottom row first. A DIB section
// keeps its depth (1, 4 or 8 bits with its own colour table, 24 bits) and
// the resolution in its header; any other depth, and a device bitmap of more
// than one bit, becomes 24 bits. Empty when the handle is no bitmap, its
// size is refused, or memory is short. The bitmap stays its owner's and is
// not selected into any DC afterwards.
owl::TGlobalHandle PackedDibFromBitmap(HBITMAP bitmap);
