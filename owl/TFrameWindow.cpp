#include "owl/TFrameWindow.h"
#include <cstring>
#include "owl/TApplication.h"
#include "owl/TCommandEnabler.h"
#include "owl/TModule.h"

namespace owl {

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* clientWnd,
                           bool, TModule* module)
  : TWindow(parent, title, module)
{
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  Attr.X = Attr.W = CW_USEDEFAULT;
  Attr.Y = Attr.H = 0;
  if (clientWnd)
    SetClientWindow(clientWnd);
}

TFrameWindow::~TFrameWindow()
{
  if (MenuHandle && (!HWindow || ::GetMenu(HWindow) != MenuHandle))
    ::DestroyMenu(MenuHandle);
}

void TFrameWindow::GetWindowClass(WNDCLASSA& wc)
{
  TWindow::GetWindowClass(wc);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
}

TWindow* TFrameWindow::SetClientWindow(TWindow* clientWnd)
{
  TWindow* old = ClientWnd;
  ClientWnd = clientWnd;
  if (clientWnd)
    clientWnd->SetParent(this); // the client may have been made without one
  if (ClientWnd) {
    ClientWnd->Attr.Style |= WS_CHILD | WS_VISIBLE;
    if (HWindow && !ClientWnd->GetHandle())
      ClientWnd->Create();
  }
  return old;
}

bool TFrameWindow::AssignMenu(UINT menuResId, TModule* fromModule)
{
  TModule* m = fromModule ? fromModule : GetModule();
  HMENU menu = m ? m->LoadMenu(menuResId) : nullptr;
  return menu ? SetMenu(menu) : false;
}

bool TFrameWindow::SetMenu(HMENU menu)
{
  HMENU old = GetMenu();
  MenuHandle = menu;
  if (HWindow) {
    ::SetMenu(HWindow, menu);
    ::DrawMenuBar(HWindow);
  }
  if (old && old != menu)
    ::DestroyMenu(old);
  return true;
}

bool TFrameWindow::SetIcon(TModule* module, UINT iconResId)
{
  IconHandle = module ? module->LoadIcon(iconResId) : nullptr;
  if (HWindow && IconHandle) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconHandle));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(IconHandle));
  }
  return IconHandle != nullptr;
}

void TFrameWindow::SetupWindow()
{
  if (MenuHandle && ::GetMenu(HWindow) != MenuHandle)
    ::SetMenu(HWindow, MenuHandle);
  if (IconHandle) {
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconHandle));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(IconHandle));
  }
  TWindow::SetupWindow();
}

int TFrameWindow::GetHintText(UINT id, char* buffer, int size, int) const
{
  // The string of the command's id, up to its first line break.
  if (!buffer || size <= 0)
    return 0;
  buffer[0] = '\0';
  TModule* m = GetModule();
  if (!m || m->LoadString(id, buffer, size) <= 0)
    return 0;
  if (char* nl = std::strchr(buffer, '\n'))
    *nl = '\0';
  return static_cast<int>(std::strlen(buffer));
}

HWND TFrameWindow::GetCommandTarget()
{
  HWND focus = ::GetFocus();
  if (focus && ::IsChild(HWindow, focus))
    return focus;
  return ClientWnd ? ClientWnd->GetHandle() : nullptr;
}

bool TFrameWindow::RouteToChain(HWND target, TEventInfo& info)
{
  for (HWND h = target; h && h != HWindow; h = ::GetParent(h)) {
    TWindow* w = GetWindowPtr(h);
    if (!w)
      continue;
    if (info.Msg == WM_OWL_COMMAND_ENABLE) {
      if (w->TWindow::EvCommandEnable(*info.Enabler))
        return true;
    } else if (w->Find(info)) {
      return true;
    }
  }
  return false;
}

bool TFrameWindow::FindOwnOrApp(TEventInfo& info)
{
  if (Find(info))
    return true;
  TApplication* app = GetApplication();
  return IsMainWindow() && app && app->Find(info);
}

LRESULT TFrameWindow::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
  if (hWndCtl)
    return TWindow::EvCommand(id, hWndCtl, notifyCode);
  // The frame is disabled while a loop of the program runs (a box, a dialog,
  // a job): a command that reaches it meanwhile was posted by a bar or the
  // panel just before the loop began and taken by the loop. It waits until
  // the loop is over, as the user saw it given.
  TApplication* app = GetApplication();
  if (app && HWindow && !::IsWindowEnabled(HWindow) && TApplication::IsNested()) {
    const HWND frame = HWindow;
    const WPARAM command = MAKEWPARAM(id, notifyCode);
    app->RunWhenOutermost([frame, command] {
      if (::IsWindow(frame))
        ::SendMessageA(frame, WM_COMMAND, command, 0);
    });
    return 0;
  }
  // A key runs its command only while the command is on, whether or not a
  // menu shows it (the system checks only the entries of the menu).
  if (notifyCode == 1) {
    TCommandEnabler enabler(id, HWindow);
    EvCommandEnable(enabler);
    if (!enabler.IsEnabled())
      return 0;
  }
  TEventInfo info(WM_COMMAND, MAKEWPARAM(id, notifyCode), 0);
  info.Id = id;
  info.Code = notifyCode;
  if (RouteToChain(GetCommandTarget(), info) || FindOwnOrApp(info))
    return info.Result;
  return DefaultProcessing();
}

bool TFrameWindow::EvCommandEnable(TCommandEnabler& enabler)
{
  TEventInfo info(WM_OWL_COMMAND_ENABLE, 0, 0);
  info.Id = enabler.GetId();
  info.Enabler = &enabler;
  if (RouteToChain(GetCommandTarget(), info) || FindOwnOrApp(info))
    return true;
  // Nobody enables it: available exactly when somebody handles the command.
  TEventInfo probe(WM_COMMAND, enabler.GetId(), 0);
  probe.Id = enabler.GetId();
  probe.Probe = true;
  bool handled = RouteToChain(GetCommandTarget(), probe) || FindOwnOrApp(probe);
  enabler.Enable(handled);
  return handled;
}

void TFrameWindow::EvInitMenuPopup(HMENU popup, UINT, bool sysMenu)
{
  if (sysMenu) {
    DefaultProcessing();
    return;
  }
  EnableMenuItems(popup);
}

void TFrameWindow::EvSize(UINT sizeType, const TSize& size)
{
  DefaultProcessing();
  if (ClientWnd && ClientWnd->GetHandle() && sizeType != SIZE_MINIMIZED)
    ::MoveWindow(ClientWnd->GetHandle(), 0, 0, size.cx, size.cy, TRUE);
}

void TFrameWindow::EvSetFocus(HWND)
{
  if (ClientWnd && ClientWnd->GetHandle())
    ::SetFocus(ClientWnd->GetHandle());
  else
    DefaultProcessing();
}

DEFINE_RESPONSE_TABLE1(TFrameWindow, TWindow)
  EV_WM_SIZE,
  EV_WM_SETFOCUS,
  EV_WM_INITMENUPOPUP,
END_RESPONSE_TABLE;

} // namespace owl
