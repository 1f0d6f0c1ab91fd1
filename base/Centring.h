// Centring a dialog over its parent window (both rectangles in screen
// coordinates, frames included). The position is not kept on the screen.
#pragma once
#include <windows.h>

// The top left corner that centres self over parent; integer division
// truncating toward zero, as a larger dialog extends past both sides.
POINT CenteredOrigin(const RECT& parent, const RECT& self);
// Moves window over its parent, keeping its size, z-order and activation.
void CenterOverParent(HWND window, HWND parent);
