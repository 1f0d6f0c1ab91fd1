// A top-level window with a menu and a client window. Menu and accelerator
// commands go first to the window with the focus and its parents, then to
// the frame, and for the main window last to the application. A command
// that reaches the frame while a loop holds it disabled waits for the loop's
// end.
#pragma once
#include "owl/TWindow.h"

namespace owl {

class TFrameWindow : public TWindow {
public:
  TFrameWindow(TWindow* parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
               bool shrinkToClient = false, TModule* module = nullptr);
  ~TFrameWindow() override;

  const char* GetClassName() override { return "OwlFrameWindow"; }
  void GetWindowClass(WNDCLASSA& wc) override;
  void SetupWindow() override;

  TWindow* GetClientWindow() const { return ClientWnd; }
  virtual TWindow* SetClientWindow(TWindow* clientWnd);

  // The menu: a resource of a module, loaded when the window is made.
  bool AssignMenu(UINT menuResId, TModule* fromModule = nullptr);
  // A menu handle made elsewhere; the frame owns it from now on.
  virtual bool SetMenu(HMENU menu);
  HMENU GetMenu() const { return HWindow ? ::GetMenu(HWindow) : MenuHandle; }
  bool SetIcon(TModule* module, UINT iconResId);

  LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;

  enum THintText { HintStatus = 1, HintToolTip = 2 };
  // The hint of a command for the status line or a tool tip; its length, 0 none.
  virtual int GetHintText(UINT id, char* buffer, int size, int hintKind) const;

  // The window whose chain commands start at: the focus window inside the frame.
  virtual HWND GetCommandTarget();

  void EvSize(UINT sizeType, const TSize& size);
  void EvSetFocus(HWND lostFocus);
  void EvInitMenuPopup(HMENU popup, UINT index, bool sysMenu);

  DECLARE_RESPONSE_TABLE(TFrameWindow);

protected:
  // Walks from target up to (not including) this frame; true when handled.
  bool RouteToChain(HWND target, TEventInfo& info);
  // Searches the frame's own table, then the application's for the main window.
  bool FindOwnOrApp(TEventInfo& info);

  TWindow* ClientWnd = nullptr;
  HMENU MenuHandle = nullptr; // until the window exists; then the window's
  HICON IconHandle = nullptr;
};

} // namespace owl
