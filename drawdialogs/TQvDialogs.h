// The dialogs object behind QvDialogs: no state of its own; each operation
// shows one modal dialog and answers whether the user confirmed it.
#pragma once
#include "drawdialogs/QvDialogs.h"

class TQvDialogs final : public QvDialogs {
public:
  TQvDialogs() = default;
  ~TQvDialogs() = default;

  void Release() override;
  bool LineThicknessDialog(HWND owner, int dpi, HINSTANCE strings, const unsigned short* stringIds) override;
  bool ColorDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds) override;
  bool TextDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds) override;
  bool OpenFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName) override;
  bool SaveFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName) override;
};
