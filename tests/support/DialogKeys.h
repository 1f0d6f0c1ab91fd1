// The ways a user, or the dialog manager on the user's behalf, tells a modal
// dialog to end, and a progress dialog that sends itself one of them while
// its work runs, through the modal loop like a real key press.
#pragma once
#include <windows.h>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace testing_support {

struct TDialogKey {
  const char* Name;
  // What is posted to the dialog.
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
  // What reaches the dialog's procedure in the end: WM_CLOSE, or WM_COMMAND
  // with this command id.
  UINT Arrives;
  UINT Command;
};

// gtest names a case by its key.
inline void PrintTo(const TDialogKey& key, std::ostream* os)
{
  *os << key.Name;
}

// The scan code in bits 16..23; bit 29 says Alt is down.
inline LPARAM KeyData(UINT scanCode, bool alt = false)
{
  return static_cast<LPARAM>(1 | (scanCode << 16) | (alt ? 1u << 29 : 0u));
}

inline const std::vector<TDialogKey>& DialogEndingKeys()
{
  static const std::vector<TDialogKey> keys = {
    // With no default button the dialog manager makes Enter IDOK.
    {"Enter", WM_KEYDOWN, VK_RETURN, KeyData(0x1C), WM_COMMAND, IDOK},
    {"Escape", WM_KEYDOWN, VK_ESCAPE, KeyData(0x01), WM_COMMAND, IDCANCEL},
    {"IDOK", WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0, WM_COMMAND, IDOK},
    {"IDCANCEL", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0, WM_COMMAND, IDCANCEL},
    {"WM_CLOSE", WM_CLOSE, 0, 0, WM_CLOSE, 0},
    {"AltF4", WM_SYSKEYDOWN, VK_F4, KeyData(0x3E, true), WM_CLOSE, 0},
    {"OtherCommand", WM_COMMAND, MAKEWPARAM(0x7123, 0), 0, WM_COMMAND, 0x7123},
  };
  return keys;
}

// A progress dialog (TDialogClass) that posts itself the key once it has
// handled its first step message (a job's first poll, an operation's first
// step): the dialog is shown by then and its work runs, and the key comes
// next through the modal loop. OnArrival runs on the dialog's thread when
// the key reaches the dialog's procedure, before the dialog handles it.
template <class TDialogClass>
class TKeyedDialog : public TDialogClass {
public:
  template <class... TArgs>
  explicit TKeyedDialog(const TDialogKey& key, TArgs&&... args)
    : TDialogClass(std::forward<TArgs>(args)...), Key(key)
  {
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
  {
    if (!Arrived && msg == Key.Arrives && (msg != WM_COMMAND || LOWORD(wParam) == Key.Command)) {
      Arrived = true;
      if (OnArrival)
        OnArrival();
    }
    const LRESULT result = TDialogClass::WindowProc(msg, wParam, lParam);
    if (!Posted && msg == TDialogClass::StepMessage) {
      Posted = true;
      this->PostMessage(Key.Message, Key.WParam, Key.LParam);
    }
    return result;
  }

  std::function<void()> OnArrival;
  bool Arrived = false;

private:
  TDialogKey Key;
  bool Posted = false;
};

} // namespace testing_support
