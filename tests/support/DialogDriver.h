// Driving modal dialogs and message boxes from a second thread while the
// test's main thread sits in their modal loop.
#pragma once
#include <windows.h>
#include <functional>
#include <memory>
#include <string>
#include "tests/support/TestSupport.h"

// Runs work on a thread made with CreateThread while the main thread sits in
// the modal dialog; joined by the destructor.
class TDriver {
public:
  explicit TDriver(std::function<void()> work) : Work(std::move(work))
  {
    Thread = ::CreateThread(nullptr, 0, &TDriver::Entry, this, 0, nullptr);
  }
  ~TDriver()
  {
    ::WaitForSingleObject(Thread, 30000);
    ::CloseHandle(Thread);
  }

private:
  static DWORD WINAPI Entry(void* self)
  {
    static_cast<TDriver*>(self)->Work();
    return 0;
  }
  std::function<void()> Work;
  HANDLE Thread;
};

namespace testing_support {

// A dialog or box of this process with that caption (any, when null), once
// it is shown: a dialog shows itself after WM_INITDIALOG has set it up, so
// its texts are in and what is typed into it sticks. Waited for up to ms;
// null when none was shown.
inline HWND WaitForShownDialog(const char* caption, DWORD ms)
{
  HWND shown = nullptr;
  WaitUntil([&] {
    for (HWND w : ProcessTopWindows(::GetCurrentProcessId())) {
      char cls[64] = "", text[256] = "";
      ::GetClassNameA(w, cls, sizeof cls);
      if (lstrcmpiA(cls, "#32770") != 0 || !::IsWindowVisible(w))
        continue;
      ::GetWindowTextA(w, text, sizeof text);
      if (!caption || lstrcmpA(text, caption) == 0) {
        shown = w;
        return true;
      }
    }
    return false;
  }, ms);
  return shown;
}

} // namespace testing_support

// Answers the first box with that caption, once it is shown, and returns its
// text.
class TBoxAnswer {
public:
  explicit TBoxAnswer(const char* caption, int button = IDOK, DWORD waitMs = 15000)
    : Driver(std::make_unique<TDriver>([this, caption, button, waitMs] {
        HWND box = testing_support::WaitForShownDialog(caption, waitMs);
        Text = box ? testing_support::MessageBoxText(box) : "<no box>";
        if (box)
          testing_support::PressDialogButton(box, button);
      }))
  {
  }
  std::string Wait()
  {
    Driver.reset();
    return Text;
  }

private:
  std::string Text;
  std::unique_ptr<TDriver> Driver;
};

