// Opens a frame's menu for real, as Alt and a letter would, and runs a test's
// steps inside the menu's own modal loop (where the test's code is otherwise
// never reached while the menu is open).
#pragma once
#include <windows.h>
#include <functional>

namespace testing_support {

// Opens the popup of frame's menu bar whose mnemonic is key and calls step on
// every tick of the menu's loop while a popup is shown, until it returns true
// (the menu is then closed) or the menu closes by itself, for at most ms.
// True when a popup was shown and the menu loop ended before the deadline.
bool RunInOpenMenu(HWND frame, char key, const std::function<bool()>& step, DWORD ms = 10000);

// The position of the highlighted entry of menu, -1 when none is.
int HighlightedEntry(HMENU menu);

// Sends a key to the open menu as the keyboard would: a press, and for a
// character key its character.
void PressMenuKey(HWND frame, UINT virtualKey);
void TypeMenuChar(HWND frame, char character);

} // namespace testing_support
