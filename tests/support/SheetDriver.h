// Driving a modal property sheet from a second thread: its pages' controls
// by id, as a user would change them, and its buttons.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <string>
#include "tests/support/TestSupport.h"

namespace testing_support {

// The sheet with that caption in this process, once its first page shows.
inline HWND WaitForSheet(const char* caption, DWORD ms = 15000)
{
  HWND sheet = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", caption, ms);
  for (int i = 0; sheet && i < 200 && !::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0); ++i)
    ::Sleep(20);
  return sheet;
}

inline HWND CurrentPage(HWND sheet)
{
  return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// Shows page index and answers it.
inline HWND ShowPage(HWND sheet, int index)
{
  ::SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(index), 0);
  return CurrentPage(sheet);
}

inline void Click(HWND page, int id)
{
  ::SendMessageA(::GetDlgItem(page, id), BM_CLICK, 0, 0);
}

inline bool IsChecked(HWND page, int id)
{
  return ::SendMessageA(::GetDlgItem(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

inline UINT CheckState(HWND page, int id)
{
  return static_cast<UINT>(::SendMessageA(::GetDlgItem(page, id), BM_GETCHECK, 0, 0));
}

inline std::string ItemText(HWND page, int id)
{
  char text[260] = "";
  ::GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

// Replaces an edit's text as typing would: select all, then the characters
// (the first replaces the selection).
inline void Type(HWND page, int id, const char* text)
{
  HWND edit = ::GetDlgItem(page, id);
  ::SendMessageA(edit, EM_SETSEL, 0, -1);
  if (!*text)
    ::SendMessageA(edit, WM_CHAR, VK_BACK, 0);
  for (const char* c = text; *c; ++c)
    ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)), 0);
}

// Chooses the combo box entry with that text, telling the page as the list does.
inline bool Choose(HWND page, int id, const char* text)
{
  HWND combo = ::GetDlgItem(page, id);
  LRESULT i = ::SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  if (i == CB_ERR)
    return false;
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  return true;
}

inline std::string ComboSelection(HWND page, int id)
{
  HWND combo = ::GetDlgItem(page, id);
  LRESULT i = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (i == CB_ERR)
    return "<none>";
  char text[260] = "";
  ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
  return text;
}

inline int ComboCount(HWND page, int id)
{
  return static_cast<int>(::SendMessageA(::GetDlgItem(page, id), CB_GETCOUNT, 0, 0));
}

// Moves a track bar as its user would: the position, then the notice.
inline void Slide(HWND page, int id, int position)
{
  HWND bar = ::GetDlgItem(page, id);
  ::SendMessageA(bar, TBM_SETPOS, TRUE, position);
  ::SendMessageA(page, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(bar));
}

inline int SliderPosition(HWND page, int id)
{
  return static_cast<int>(::SendMessageA(::GetDlgItem(page, id), TBM_GETPOS, 0, 0));
}

// What F1 on a page's control sends the page.
inline void AskHelp(HWND page, int id)
{
  HELPINFO info{};
  info.cbSize = sizeof info;
  info.iContextType = HELPINFO_WINDOW;
  info.iCtrlId = id;
  info.hItemHandle = ::GetDlgItem(page, id);
  ::SendMessageA(page, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// OK or Cancel of the sheet; the sheet then ends on its own thread.
inline void PressSheetButton(HWND sheet, int button)
{
  ::PostMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
  for (int i = 0; i < 250 && ::IsWindow(sheet); ++i)
    ::Sleep(20);
}

} // namespace testing_support
