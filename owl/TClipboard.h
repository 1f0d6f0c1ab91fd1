// The clipboard, open for one window from construction until Close or the
// end of the object, on every way out.
#pragma once
#include <windows.h>

namespace owl {

class TClipboard {
public:
  explicit TClipboard(HWND owner) : Open(::OpenClipboard(owner) != FALSE) {}
  ~TClipboard() { Close(); }
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;
  void Close()
  {
    if (Open)
      ::CloseClipboard();
    Open = false;
  }
  explicit operator bool() const { return Open; }
  bool EmptyClipboard() const { return Open && ::EmptyClipboard() != FALSE; }
  // The clipboard owns block once this answers true.
  bool SetClipboardData(UINT format, HANDLE block) const
  {
    return Open && ::SetClipboardData(format, block) != nullptr;
  }

private:
  bool Open;
};

} // namespace owl
