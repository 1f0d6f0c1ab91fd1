// The base of the library's option dialogs: a modal dialog without a
// template of its own, whose controls are made at their pixel places when
// it is set up, centred on its owner, with texts from the caller's strings.
#pragma once
#include <windows.h>
#include <string>
#include "owl/Handles.h"

// The frame of a form: a fixed dialog frame with the system menu, or a
// resizable frame without border icons (no system menu, no close box).
enum class TFormBorder { Dialog, SizeableNoIcons };

class TFormDialog {
public:
  // clientWidth, clientHeight: the client area in pixels.
  TFormDialog(HWND owner, HINSTANCE strings, int clientWidth, int clientHeight,
              TFormBorder border = TFormBorder::Dialog);
  virtual ~TFormDialog();
  TFormDialog(const TFormDialog&) = delete;
  TFormDialog& operator=(const TFormDialog&) = delete;

  // Shows the dialog modally: IDOK or IDCANCEL.
  INT_PTR Execute();
  HWND GetHandle() const { return Handle; }

  // The text of string id of the caller's strings; "*" when it has none.
  std::string StringText(unsigned short id) const;

protected:
  // Makes the controls and sets their values (the window exists). A form
  // that puts the focus on one of its controls here keeps it there.
  virtual void SetupWindow() = 0;
  // WM_COMMAND from a control; true when handled.
  virtual bool EvCommand(int id, int code, HWND control) = 0;
  // Any other message; true (with result) when handled.
  virtual bool EvMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  HWND AddControl(const char* className, int id, const char* text, int x, int y, int width, int height,
                  DWORD style, DWORD exStyle = 0, HWND parent = nullptr);
  void CloseWith(INT_PTR result) { ::EndDialog(Handle, result); }
  HWND Owner;
  HINSTANCE Strings;

private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void Centre();

  HWND Handle = nullptr;
  owl::TGdiObject Font;
  int ClientWidth, ClientHeight;
  TFormBorder Border;
};
