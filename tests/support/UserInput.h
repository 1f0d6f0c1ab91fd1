// Input as the user gives it, through the system's input queue, so that a
// press activates and focuses what it lands on: mouse events at a point of
// the screen, and keys.
#pragma once
#include <windows.h>
#include <functional>
#include <vector>
#include "tests/support/TestSupport.h"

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

// Two left clicks at a point of the screen, given at once: well within the
// system's double-click time and distance, so the second press comes as
// the system's double click.
inline std::vector<INPUT> LeftDoubleClickAt(POINT screen)
{
  std::vector<INPUT> in = LeftClickAt(screen);
  in.push_back(MouseAt(screen, MOUSEEVENTF_LEFTDOWN));
  in.push_back(MouseAt(screen, MOUSEEVENTF_LEFTUP));
  return in;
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

// A key pressed and let go while modifier (VK_CONTROL, VK_SHIFT, VK_MENU) is held.
inline std::vector<INPUT> KeyChord(WORD modifier, WORD key)
{
  std::vector<INPUT> in = KeyPress(key);
  std::vector<INPUT> held = KeyPress(modifier);
  in.insert(in.begin(), held[0]);
  in.push_back(held[1]);
  return in;
}

inline void SendUserInput(std::vector<INPUT> in)
{
  ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof in[0]);
}

// The releases (mouse buttons, keys) that this thread's loops took from the
// queue while TakeUserInput waits.
inline int UserReleasesTaken = 0;

inline LRESULT CALLBACK CountUserReleases(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* m = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE
      && (m->message == WM_LBUTTONUP || m->message == WM_RBUTTONUP || m->message == WM_KEYUP
          || m->message == WM_SYSKEYUP))
    ++UserReleasesTaken;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Gives the input and runs pump until the program's loop has taken every
// release in it (a modifier's included); false when it never arrived.
inline bool TakeUserInput(std::vector<INPUT> in, const std::function<void()>& pump, DWORD ms = 10000)
{
  int releases = 0;
  for (const INPUT& i : in)
    if ((i.type == INPUT_MOUSE && (i.mi.dwFlags & (MOUSEEVENTF_LEFTUP | MOUSEEVENTF_RIGHTUP)))
        || (i.type == INPUT_KEYBOARD && (i.ki.dwFlags & KEYEVENTF_KEYUP)))
      ++releases;
  HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, CountUserReleases, nullptr, ::GetCurrentThreadId());
  UserReleasesTaken = 0;
  SendUserInput(std::move(in));
  const bool taken = WaitUntil([releases] { return UserReleasesTaken >= releases; }, ms, pump);
  ::UnhookWindowsHookEx(hook);
  pump();
  return taken;
}

} // namespace testing_support
