// The window base: owns its HWND and its child window objects, and
// dispatches the window's messages through its response table.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "owl/Geometry.h"
#include "owl/ResponseTable.h"

namespace owl {

class TApplication;
class TModule;
class TCommandEnabler;
LRESULT CALLBACK StdWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK StdDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

struct TWindowAttr {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = CW_USEDEFAULT;
  int Y = 0;
  int W = CW_USEDEFAULT;
  int H = 0;
  UINT_PTR Id = 0;       // child id, or the menu handle of a top-level window
  void* Param = nullptr; // lpParam of CreateWindowEx
};

class TWindow : public TEventHandler {
public:
  TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  // Destroys the window if it still exists and deletes the child objects.
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // Makes the window (and the children that exist as objects); false on failure.
  virtual bool Create();
  // Called once the window exists (WM_CREATE, WM_INITDIALOG): creates the children.
  virtual void SetupWindow();
  // Called just before the window is destroyed.
  virtual void CleanupWindow() {}
  virtual bool CanClose();
  // Work done while the message queue is empty; idleCount counts the calls
  // since the last message (0 first). True asks for more idle calls.
  virtual bool IdleAction(long idleCount);
  // Asks CanClose (the application's for the main window), then destroys.
  virtual void CloseWindow(int retVal = 0);
  virtual void Destroy(int retVal = 0);

  virtual const char* GetClassName() { return "OwlWindow"; }
  virtual void GetWindowClass(WNDCLASSA& wc);

  // All messages come here; the response table decides, else DefaultProcessing.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultProcessing();
  // The system's handling of a message (DefWindowProc or the subclassed proc).
  virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

  // WM_COMMAND: controls' notifications and menu or accelerator commands.
  virtual LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode);
  virtual LRESULT EvNotify(UINT ctlId, NMHDR& hdr);
  // Routes a command enabler like its command; false when nobody answered.
  virtual bool EvCommandEnable(TCommandEnabler& enabler);
  // Runs the command enablers of a popup's items; an item that no enabler
  // answers is available exactly when its command is handled.
  void EnableMenuItems(HMENU popup);
  // Whether this window's response table handles the command.
  bool HandlesCommand(UINT id);

  HWND GetHandle() const { return HWindow; }
  operator HWND() const { return HWindow; }
  TWindow* GetParent() const { return Parent; }
  // Moves this object under another parent object (before the window exists).
  void SetParent(TWindow* newParent);
  HWND GetParentH() const { return Parent ? Parent->HWindow : nullptr; }
  TModule* GetModule() const { return Module; }
  void SetModule(TModule* module) { Module = module; }
  TApplication* GetApplication() const;
  const std::vector<TWindow*>& GetChildren() const { return Children; }
  const char* GetCaption() const { return Title.c_str(); }
  void SetCaption(const char* title);
  bool IsWindow() const { return HWindow && ::IsWindow(HWindow); }
  bool IsMainWindow() const;

  // Marks the object to be deleted once its window has been destroyed.
  void SetDeleteOnClose(bool on = true) { DeleteOnClose = on; }

  // The object behind a window made by this layer, or null.
  static TWindow* GetWindowPtr(HWND hWnd);

  // Thin forwards to the window functions.
  LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::SendMessageA(HWindow, msg, wp, lp); }
  bool PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const { return ::PostMessageA(HWindow, msg, wp, lp) != FALSE; }
  bool ShowWindow(int cmd) const { return ::ShowWindow(HWindow, cmd) != FALSE; }
  bool IsWindowVisible() const { return ::IsWindowVisible(HWindow) != FALSE; }
  bool IsIconic() const { return ::IsIconic(HWindow) != FALSE; }
  bool IsZoomed() const { return ::IsZoomed(HWindow) != FALSE; }
  bool EnableWindow(bool enable) const { return ::EnableWindow(HWindow, enable) != FALSE; }
  void Invalidate(bool erase = true) const { ::InvalidateRect(HWindow, nullptr, erase); }
  void InvalidateRect(const TRect& r, bool erase = true) const { ::InvalidateRect(HWindow, &r, erase); }
  void UpdateWindow() const { ::UpdateWindow(HWindow); }
  TRect GetClientRect() const { TRect r; ::GetClientRect(HWindow, &r); return r; }
  TRect GetWindowRect() const { TRect r; ::GetWindowRect(HWindow, &r); return r; }
  bool MoveWindow(const TRect& r, bool repaint = true) const
  { return ::MoveWindow(HWindow, r.left, r.top, r.Width(), r.Height(), repaint) != FALSE; }
  bool SetWindowPos(HWND after, int x, int y, int w, int h, UINT flags) const
  { return ::SetWindowPos(HWindow, after, x, y, w, h, flags) != FALSE; }
  HWND SetFocus() const { return ::SetFocus(HWindow); }
  UINT_PTR SetTimer(UINT_PTR id, UINT ms) const { return ::SetTimer(HWindow, id, ms, nullptr); }
  bool KillTimer(UINT_PTR id) const { return ::KillTimer(HWindow, id) != FALSE; }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(HWindow, id); }
  int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK) const;
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(HWindow, GWL_STYLE)); }

  TWindowAttr Attr;

  // Default handlers of the cracked messages: the system's handling.
  // A derived class lists EV_WM_xxx in its table and overrides the one it needs.
  LRESULT EvCreate(CREATESTRUCTA&) { return DefaultProcessing(); }
  void EvClose();
  void EvDestroy();
  void EvSize(UINT, const TSize&) { DefaultProcessing(); }
  void EvMove(const TPoint&) { DefaultProcessing(); }
  void EvPaint();
  bool EvEraseBkgnd(HDC) { return DefaultProcessing() != 0; }
  void EvTimer(UINT) { DefaultProcessing(); }
  void EvSetFocus(HWND) { DefaultProcessing(); }
  void EvKillFocus(HWND) { DefaultProcessing(); }
  void EvDropFiles(TDropInfo) { DefaultProcessing(); }
  void EvSysCommand(UINT, const TPoint&) { DefaultProcessing(); }
  void EvGetMinMaxInfo(MINMAXINFO&) { DefaultProcessing(); }
  void EvKeyDown(UINT, UINT, UINT) { DefaultProcessing(); }
  void EvKeyUp(UINT, UINT, UINT) { DefaultProcessing(); }
  void EvChar(UINT, UINT, UINT) { DefaultProcessing(); }
  void EvLButtonDown(UINT, const TPoint&) { DefaultProcessing(); }
  void EvLButtonUp(UINT, const TPoint&) { DefaultProcessing(); }
  void EvLButtonDblClk(UINT, const TPoint&) { DefaultProcessing(); }
  void EvRButtonDown(UINT, const TPoint&) { DefaultProcessing(); }
  void EvRButtonUp(UINT, const TPoint&) { DefaultProcessing(); }
  void EvMouseMove(UINT, const TPoint&) { DefaultProcessing(); }
  bool EvSetCursor(HWND, UINT, UINT) { return DefaultProcessing() != 0; }
  void EvHScroll(UINT, int, HWND) { DefaultProcessing(); }
  void EvVScroll(UINT, int, HWND) { DefaultProcessing(); }
  void EvMouseWheel(UINT, int, const TPoint&) { DefaultProcessing(); }
  void EvMDIActivate(HWND, HWND) { DefaultProcessing(); }
  void EvActivate(UINT, bool, HWND) { DefaultProcessing(); }
  // A popup menu that this window shows (not a control's own menu): each
  // item enabled as the response table answers its command.
  void EvInitMenuPopup(HMENU popup, UINT index, bool sysMenu);
  void EvMenuSelect(UINT, UINT, HMENU) { DefaultProcessing(); }
  void EvMeasureItem(UINT, MEASUREITEMSTRUCT&) { DefaultProcessing(); }
  void EvDrawItem(UINT, DRAWITEMSTRUCT&) { DefaultProcessing(); }
  HBRUSH EvCtlColor(HDC, HWND, UINT) { return reinterpret_cast<HBRUSH>(DefaultProcessing()); }
  bool EvQueryEndSession() { return DefaultProcessing() != 0; }
  void EvChangeCBChain(HWND, HWND) { DefaultProcessing(); }

  DECLARE_RESPONSE_TABLE(TWindow);

  // Painting for windows that list EV_WM_PAINT without their own EvPaint.
  virtual void Paint(HDC dc, bool erase, TRect& rect) { (void)dc; (void)erase; (void)rect; }

protected:
  // Makes the HWND; the frame and MDI classes replace it.
  virtual HWND PerformCreate();
  // Binds an HWND made elsewhere (a dialog, a control) to this object.
  void Attach(HWND hWnd);
  void Detach();
  // Replaces a system class's window procedure with ours, keeping theirs.
  void SubclassWindow();
  bool IsOwnClass();
  void AddChild(TWindow* child);
  void RemoveChild(TWindow* child);

  friend LRESULT CALLBACK StdWndProc(HWND, UINT, WPARAM, LPARAM);
  friend INT_PTR CALLBACK StdDlgProc(HWND, UINT, WPARAM, LPARAM);
  // Wraps WindowProc with the bookkeeping of creation and destruction.
  LRESULT ReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  HWND HWindow = nullptr;
  TWindow* Parent = nullptr;
  TModule* Module = nullptr;
  std::string Title;
  std::vector<TWindow*> Children;
  WNDPROC DefaultProc = nullptr; // the system class's procedure when subclassed
  TEventInfo* CurrentEvent = nullptr;
  bool DeleteOnClose = false;
  bool SetupDone = false;
  bool DefaultUsed = false; // for dialogs: the message went to the system
};

} // namespace owl
