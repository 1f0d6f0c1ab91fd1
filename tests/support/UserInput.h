// Input as the user gives it, through the system's input queue, so that a
// press activates and focuses what it lands on: mouse events at a point of
// the screen, and keys.
#pragma once
#include <windows.h>
#include <vector>

namespace testing_support {

// A mouse event at a point of the screen, with the move there.
inline INPUT MouseAt(POINT screen, DWORD flags)
{
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}

// A left click at a point of the screen.
inline std::vector<INPUT> LeftClickAt(POINT screen)
{
  return {MouseAt(screen, 0), MouseAt(screen, MOUSEEVENTF_LEFTDOWN), MouseAt(screen, MOUSEEVENTF_LEFTUP)};
}

// A key pressed and let go.
inline std::vector<INPUT> KeyPress(WORD key)
{
  std::vector<INPUT> in(2);
  for (INPUT& i : in) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = key;
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return in;
}

inline void SendUserInput(std::vector<INPUT> in)
{
  ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof in[0]);
}

} // namespace testing_support
