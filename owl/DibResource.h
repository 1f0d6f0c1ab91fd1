// Owner-drawn pictures from a module's bitmap resources: the bitmap's rows
// copied straight to the device with its own palette selected and realized.
#pragma once
#include <windows.h>

namespace owl {

// Draws bitmap resource resId of module at (x, y) in its own size; false,
// with nothing drawn, when the module has no such bitmap.
bool DrawDibResource(HDC dc, HINSTANCE module, UINT resId, int x, int y);
// The size of that bitmap; false when there is none.
bool DibResourceSize(HINSTANCE module, UINT resId, SIZE& size);

} // namespace owl
