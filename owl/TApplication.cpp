#include "owl/TApplication.h"
#include <algorithm>
#include "owl/Exceptions.h"
#include "owl/TMDIClient.h"
#include "owl/TMDIFrame.h"
#include "owl/TBoxOwner.h"
#include "owl/THandlerScope.h"

namespace owl {

TApplication* TApplication::Instance = nullptr;

TApplication::TApplication(const char* name)
  : TModule(name, ::GetModuleHandleA(nullptr))
{
  Instance = this;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  ::GetStartupInfoA(&si);
  if (si.dwFlags & STARTF_USESHOWWINDOW)
    nCmdShow = si.wShowWindow;
}

TApplication::~TApplication()
{
  delete MainWindow;
  MainWindow = nullptr;
  HeldWork.clear();
  SettleAtOutermost();
  if (Instance == this)
    Instance = nullptr;
}

TFrameWindow* TApplication::SetMainWindow(TFrameWindow* window)
{
  TFrameWindow* old = MainWindow;
  MainWindow = window;
  return old;
}

void TApplication::InitInstance()
{
  InitMainWindow();
  if (!MainWindow)
    throw TXOwl("no main window");
  if (!MainWindow->Create())
    throw TXInvalidWindow("main window");
  MainWindowCreated();
  MainWindow->ShowWindow(nCmdShow);
  MainWindow->UpdateWindow();
}

int TApplication::Run()
{
  InitInstance();
  return MessageLoop();
}

namespace {

bool IsDialogClass(HWND hwnd)
{
  char cls[16] = "";
  ::GetClassNameA(hwnd, cls, sizeof cls);
  return lstrcmpA(cls, "#32770") == 0;
}

// A key that a text field takes for its own editing: the clipboard's and
// undo's Ctrl keys, Delete, Backspace and Insert. It is the field's, not
// an accelerator of the frame.
bool IsTextFieldKey(const MSG& msg)
{
  if (msg.message != WM_KEYDOWN || !msg.hwnd)
    return false;
  char cls[16] = "";
  ::GetClassNameA(msg.hwnd, cls, sizeof cls);
  if (lstrcmpiA(cls, "Edit") != 0)
    return false;
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  switch (msg.wParam) {
  case 'A': case 'C': case 'V': case 'X': case 'Y': case 'Z':
    return ctrl;
  case VK_DELETE: case VK_BACK: case VK_INSERT:
    return true;
  default:
    return false;
  }
}

} // namespace

// A sheet rather than its page, so that Tab moves through the whole of it.
HWND TApplication::OutermostDialog(HWND hwnd)
{
  HWND dialog = nullptr;
  for (HWND h = hwnd; h; h = (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) ? ::GetParent(h) : nullptr)
    if (IsDialogClass(h))
      dialog = h;
  return dialog;
}

bool TApplication::ProcessAppMsg(MSG& msg)
{
  // A disabled frame is the program's modal state: none of its keys (a
  // document's Ctrl+F4 either) while a loop of ours runs a job.
  const bool frameTakesKeys = !MainWindow || !MainWindow->GetHandle() || ::IsWindowEnabled(MainWindow->GetHandle());
  if (auto* mdi = dynamic_cast<TMDIFrame*>(MainWindow); mdi && frameTakesKeys) {
    TMDIClient* client = mdi->GetClientWindow();
    if (client && client->GetHandle() && ::TranslateMDISysAccel(client->GetHandle(), &msg))
      return true;
  }
  if (Accelerators && MainWindow && MainWindow->GetHandle() && frameTakesKeys && !IsTextFieldKey(msg)
      && ::TranslateAcceleratorA(MainWindow->GetHandle(), Accelerators, &msg))
    return true;
  // Modeless dialogs get their keyboard handling: a top-level one, and one
  // that lives inside a window of the program (a panel on a bar), whose
  // Tab, arrow keys and mnemonics would otherwise reach only its focused
  // control. The frame's accelerators came first, so a key that the dialog
  // does not use still reaches them.
  if (HWND dialog = OutermostDialog(msg.hwnd))
    if (::IsDialogMessageA(dialog, &msg))
      return true;
  return false;
}

bool TApplication::IdleAction(long idleCount)
{
  return MainWindow && MainWindow->GetHandle()
         && MainWindow->IdleAction(idleCount);
}

int TApplication::MessageLoop()
{
  MSG msg{};
  long idleCount = 0;
  for (;;) {
    // The queue is empty: idle work (command enablers of the bars) first.
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (IdleAction(idleCount++))
        continue;
    }
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1)
      break;
    idleCount = 0;
    if (!ProcessAppMsg(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    SettleAtOutermost();
  }
  SettleAtOutermost();
  return static_cast<int>(msg.message == WM_QUIT ? msg.wParam : 0);
}

void TApplication::PumpWaitingMessages()
{
  // Called from outside any handler, after a message sent straight to a
  // window: what that handler held runs first, even when a loop inside it
  // took the wake-up message, and also with nothing queued.
  SettleAtOutermost();
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!ProcessAppMsg(msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    SettleAtOutermost();
  }
}

bool TApplication::IsNested()
{
  return THandlerScope::Depth() > 1;
}

void TApplication::RunWhenOutermost(std::function<void()> work)
{
  if (!IsNested()) {
    work();
    return;
  }
  HeldWork.push_back(std::move(work));
  // Wakes the outermost loop should it wait in GetMessage when the nested
  // loop ends.
  ::PostMessageA(nullptr, WM_NULL, 0, 0);
}

bool TApplication::CanClose()
{
  return MainWindow ? MainWindow->CanClose() : true;
}

int TApplication::MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
  return ::MessageBoxA(TBoxOwner(owner), text, caption ? caption : GetName(), type);
}

HWND TApplication::BoxOwner(HWND owner)
{
  if (owner)
    return owner;
  TFrameWindow* main = Instance ? Instance->MainWindow : nullptr;
  HWND frame = main ? main->GetHandle() : nullptr;
  if (!frame || !::IsWindow(frame) || ::GetWindowThreadProcessId(frame, nullptr) != ::GetCurrentThreadId())
    return nullptr;
  if (!::IsWindowEnabled(frame)) {
    HWND popup = ::GetLastActivePopup(frame);
    if (popup && popup != frame && ::IsWindowEnabled(popup) && ::IsWindowVisible(popup))
      return popup;
  }
  return frame;
}

void TApplication::Condemn(TWindow* window)
{
  if (std::find(Condemned.begin(), Condemned.end(), window) == Condemned.end())
    Condemned.push_back(window);
}

void TApplication::Forget(TWindow* window)
{
  Condemned.erase(std::remove(Condemned.begin(), Condemned.end(), window), Condemned.end());
}

// Windows closed inside a nested loop are deleted only here: the handler
// that runs the loop may still use them.
void TApplication::SettleAtOutermost()
{
  if (THandlerScope::Depth() > 0)
    return;
  while (!Condemned.empty()) {
    TWindow* w = Condemned.back();
    Condemned.pop_back();
    delete w;
  }
  // Work held while a nested loop ran; work it holds in turn waits for the
  // next settle.
  std::vector<std::function<void()>> work;
  work.swap(HeldWork);
  for (auto& w : work) {
    // As a handler the outermost loop dispatched: a loop it runs is nested.
    THandlerScope handler;
    w();
  }
  while (!Condemned.empty()) {
    TWindow* w = Condemned.back();
    Condemned.pop_back();
    delete w;
  }
}

} // namespace owl
