/*
 * Opens a frame's menu bar popup and runs a test's step inside the menu's modal loop.
 * RunInOpenMenu posts SC_KEYMENU and pumps messages itself; the whole menu loop runs inside the
 * dispatch of that one message. A 50 ms thread timer calls Tick, which the menu loop dispatches.
 * Tick reaches the run through the file-level Current pointer and calls the step while a popup is
 * visible. The step's true, or the deadline, ends the menu.
 */
#include "tests/support/MenuDriver.h"

namespace testing_support {

namespace {

struct TMenuRun {
  const std::function<bool()>* Step = nullptr;
  DWORD Deadline = 0;
  bool Shown = false;
  bool Expired = false;
};
// Set only while one RunInOpenMenu runs; Tick does nothing outside it, and only one run can use it
// at a time.
TMenuRun* Current = nullptr;

HWND ShownPopup()
{
  HWND popup = ::FindWindowA("#32768", nullptr);
  return popup && ::IsWindowVisible(popup) ? popup : nullptr;
}

// Runs inside the menu's loop, which dispatches the thread's timer messages.
VOID CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD now)
{
  if (!Current)
    return;
  // Signed difference, so the deadline still compares right across a GetTickCount wrap: deadline
  // 10 and now 0xFFFFFFF0 give -26, not expired.
  if (static_cast<LONG>(now - Current->Deadline) > 0) {
    Current->Expired = true;
    ::EndMenu();
    return;
  }
  // Ticks can come before the popup appears; they are skipped, not counted as the step's.
  if (!ShownPopup())
    return;
  Current->Shown = true;
  // True from the step closes the menu, which returns control to the dispatch in RunInOpenMenu's
  // loop.
  if ((*Current->Step)())
    ::EndMenu();
}

} // namespace

bool RunInOpenMenu(HWND frame, char key, const std::function<bool()>& step, DWORD ms)
{
  TMenuRun run;
  run.Step = &step;
  run.Deadline = ::GetTickCount() + ms;
  Current = &run;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Tick);
  ::SetForegroundWindow(frame);
  ::PostMessageA(frame, WM_SYSCOMMAND, SC_KEYMENU, static_cast<unsigned char>(key));
  bool ended = false;
  MSG msg;
  while (!ended && static_cast<LONG>(::GetTickCount() - run.Deadline) <= 0) {
    if (!::GetMessageA(&msg, nullptr, 0, 0))
      break;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    // The whole menu loop runs inside the dispatch of this one message.
    ended = msg.message == WM_SYSCOMMAND && msg.hwnd == frame && (msg.wParam & 0xFFF0) == SC_KEYMENU;
  }
  ::KillTimer(nullptr, timer);
  Current = nullptr;
  // Expired means the timer, not the step or the user, closed the menu.
  return run.Shown && ended && !run.Expired;
}

int HighlightedEntry(HMENU menu)
{
  const int count = ::GetMenuItemCount(menu);
  for (int pos = 0; pos < count; ++pos)
    if (::GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION) & MF_HILITE)
      return pos;
  return -1;
}

void PressMenuKey(HWND frame, UINT virtualKey)
{
  ::PostMessageA(frame, WM_KEYDOWN, virtualKey, 1);
  ::PostMessageA(frame, WM_KEYUP, virtualKey, 0xC0000001);
}

void TypeMenuChar(HWND frame, char character)
{
  ::PostMessageA(frame, WM_CHAR, static_cast<unsigned char>(character), 1);
}

} // namespace testing_support
