/*
 * Binds window objects to their HWNDs through a process-wide map under a reader-writer lock, and
 * routes every message of those windows through StdWndProc to the object's ReceiveMessage and
 * WindowProc. For a class registered here with StdWndProc, Create puts the object in a
 * thread-local slot so the first message, which arrives before CreateWindowEx returns, attaches
 * it. For a system class, Create attaches and subclasses after creation and keeps the old
 * procedure in DefaultProc. WindowProc asks the response table, then the application for the main
 * window, then the system's handling. Child objects join their parent at construction, get their
 * windows in SetupWindow and are deleted before the parent's window goes.
 */
#include "owl/TWindow.h"
#include <algorithm>
#include <unordered_map>
#include "owl/TApplication.h"
#include "owl/TCommandEnabler.h"
#include "owl/Exceptions.h"
#include "owl/TFrameWindow.h"
#include "owl/THandlerScope.h"

namespace owl {

namespace {
// The objects of the attached windows. Every message looks its window up:
// a window property would cost a round trip to the Wine server each time.
struct TWindowObjects {
  // Taken shared for lookups and exclusive for Attach and Detach, so many threads may look up at
  // once.
  SRWLOCK Lock = SRWLOCK_INIT;
  std::unordered_map<HWND, TWindow*> Of;
};
// A function-local static is built on first use, whichever thread or static initializer asks
// first.
TWindowObjects& WindowObjects()
{
  static TWindowObjects objects;
  return objects;
}
// The object whose CreateWindowEx is running on this thread: its first
// messages arrive before the HWND is known to it.
thread_local TWindow* CreatingWindow = nullptr;
}

TEventInfo::TEventInfo(UINT msg, WPARAM wp, LPARAM lp) : Msg(msg), WParam(wp), LParam(lp)
{
}

// Module comes from the argument, else the parent's, else the current application; a child starts
// as a visible child window with a zero rectangle, a top-level one with the attribute defaults.
TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
  : Parent(parent), Module(module), Title(title ? title : "")
{
  if (!Module) {
    if (parent)
      Module = parent->Module;
    if (!Module)
      Module = TApplication::Current();
  }
  if (parent) {
    // The parent's destructor deletes every child pointer it holds, so a child object must be made
    // with new.
    parent->AddChild(this);
    Attr.Style = WS_CHILD | WS_VISIBLE;
    Attr.X = Attr.Y = Attr.W = Attr.H = 0;
  } else {
    Attr.Style = WS_OVERLAPPEDWINDOW;
  }
}

TWindow::~TWindow()
{
  // Children first, while their parent window still exists.
  while (!Children.empty()) {
    // Always the last one: each delete shrinks Children through RemoveChild, so an iterator would
    // be invalidated.
    TWindow* child = Children.back();
    delete child; // removes itself from Children
  }
  if (HWindow && ::IsWindow(HWindow)) {
    HWND h = HWindow;
    // Detached first so the messages of destruction, which come while the derived parts are
    // already gone, reach the system procedure or DefWindowProcA instead of this object.
    Detach();
    ::DestroyWindow(h);
  }
  if (Parent)
    Parent->RemoveChild(this);
  if (TApplication* app = TApplication::Current())
    app->Forget(this);
}

void TWindow::AddChild(TWindow* child)
{
  Children.push_back(child);
}

void TWindow::RemoveChild(TWindow* child)
{
  // Takes out every copy of the pointer; an absent child changes nothing.
  Children.erase(std::remove(Children.begin(), Children.end(), child), Children.end());
}

void TWindow::SetParent(TWindow* newParent)
{
  // Only the object links change; an existing HWND keeps its parent window.
  if (Parent == newParent)
    return;
  if (Parent)
    Parent->RemoveChild(this);
  Parent = newParent;
  if (Parent)
    Parent->AddChild(this);
}

TApplication* TWindow::GetApplication() const
{
  return TApplication::Current();
}

bool TWindow::IsMainWindow() const
{
  TApplication* app = GetApplication();
  return app && app->GetMainWindow() == this;
}

TWindow* TWindow::GetWindowPtr(HWND hWnd)
{
  if (!hWnd)
    return nullptr;
  TWindowObjects& objects = WindowObjects();
  ::AcquireSRWLockShared(&objects.Lock);
  const auto found = objects.Of.find(hWnd);
  TWindow* w = found != objects.Of.end() ? found->second : nullptr;
  ::ReleaseSRWLockShared(&objects.Lock);
  return w;
}

void TWindow::Attach(HWND hWnd)
{
  HWindow = hWnd;
  TWindowObjects& objects = WindowObjects();
  ::AcquireSRWLockExclusive(&objects.Lock);
  // A second Attach of the same HWND replaces the earlier object in the map.
  objects.Of[hWnd] = this;
  ::ReleaseSRWLockExclusive(&objects.Lock);
}

void TWindow::Detach()
{
  if (HWindow) {
    TWindowObjects& objects = WindowObjects();
    ::AcquireSRWLockExclusive(&objects.Lock);
    const auto found = objects.Of.find(HWindow);
    // Erased only when the entry still names this object, so another object attached to the same
    // HWND later keeps its entry.
    if (found != objects.Of.end() && found->second == this)
      objects.Of.erase(found);
    ::ReleaseSRWLockExclusive(&objects.Lock);
    // Putting back the system procedure keeps later messages of the control away from StdWndProc.
    if (DefaultProc && ::IsWindow(HWindow))
      ::SetWindowLongPtrA(HWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefaultProc));
  }
  HWindow = nullptr;
}

void TWindow::GetWindowClass(WNDCLASSA& wc)
{
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = StdWndProc;
  wc.cbClsExtra = 0;
  wc.cbWndExtra = 0;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hIcon = nullptr;
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  // A system colour index plus one is how a class gives a system colour as its background brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszMenuName = nullptr;
  wc.lpszClassName = GetClassName();
}

// A class of ours is registered by this program with StdWndProc; any other
// (a system control, MDICLIENT) is subclassed after creation.
bool TWindow::IsOwnClass()
{
  WNDCLASSA wc{};
  HINSTANCE self = ::GetModuleHandleA(nullptr);
  // A class this module already registered is ours only when its procedure is StdWndProc.
  if (::GetClassInfoA(self, GetClassName(), &wc))
    return wc.lpfnWndProc == StdWndProc;
  if (::GetClassInfoA(nullptr, GetClassName(), &wc))
    return false; // a system class
  WNDCLASSA mine{};
  GetWindowClass(mine);
  // Unknown to both this module and the system: registered now from GetWindowClass, which a
  // derived class may give another procedure, hence the check of its result.
  if (!::RegisterClassA(&mine))
    throw TXInvalidWindow(std::string("cannot register class ") + GetClassName());
  return mine.lpfnWndProc == StdWndProc;
}

HWND TWindow::PerformCreate()
{
  HWND parent = Parent ? Parent->HWindow : nullptr;
  // Through the hMenu parameter: the child id for a child window, the menu handle for a top-level
  // one.
  HMENU menuOrId = reinterpret_cast<HMENU>(Attr.Id);
  return ::CreateWindowExA(Attr.ExStyle, GetClassName(), Title.c_str(), Attr.Style,
                           Attr.X, Attr.Y, Attr.W, Attr.H, parent, menuOrId,
                           ::GetModuleHandleA(nullptr), Attr.Param);
}

bool TWindow::Create()
{
  if (HWindow)
    return true;
  bool own = IsOwnClass();
  // The outer value is saved and put back so a window created while another is being created, such
  // as a child made during WM_CREATE, leaves the outer slot intact.
  TWindow* outer = CreatingWindow;
  CreatingWindow = own ? this : nullptr;
  HWND h = PerformCreate();
  CreatingWindow = outer;
  // On failure the object stays without an HWND and may be created again.
  if (!h)
    return false;
  // A system class sent its creation messages to its own procedure, so attach, subclassing and
  // SetupWindow happen here; for our own class ReceiveMessage runs SetupWindow after WM_CREATE.
  if (!own) {
    Attach(h);
    SubclassWindow();
    SetupWindow();
  }
  return true;
}

void TWindow::SubclassWindow()
{
  DefaultProc = reinterpret_cast<WNDPROC>(
    ::SetWindowLongPtrA(HWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StdWndProc)));
}

void TWindow::SetupWindow()
{
  SetupDone = true;
  // Children made as objects before this window existed come to life now.
  std::vector<TWindow*> pending = Children;
  // Iterates a copy since a child's Create runs handlers that may change Children; only children
  // without a window are created, so a second call makes none twice.
  for (TWindow* child : pending)
    if (!child->HWindow)
      child->Create();
}

bool TWindow::CanClose()
{
  // Only children with a window are asked, and the first refusal ends the search.
  for (TWindow* child : Children)
    if (child->HWindow && !child->CanClose())
      return false;
  return true;
}

void TWindow::CloseWindow(int retVal)
{
  TApplication* app = GetApplication();
  // Reads as (IsMainWindow() && app) ? app->CanClose() : CanClose().
  bool ok = IsMainWindow() && app ? app->CanClose() : CanClose();
  if (ok)
    Destroy(retVal);
}

void TWindow::Destroy(int)
{
  // The destruction then runs through WM_DESTROY and WM_NCDESTROY in ReceiveMessage; retVal is not
  // used here.
  if (HWindow && ::IsWindow(HWindow))
    ::DestroyWindow(HWindow);
}

void TWindow::SetCaption(const char* title)
{
  Title = title ? title : "";
  if (HWindow)
    ::SetWindowTextA(HWindow, Title.c_str());
}

int TWindow::MessageBox(const char* text, const char* caption, UINT type) const
{
  TApplication* app = GetApplication();
  return app ? app->MessageBox(HWindow, text, caption, type)
             : ::MessageBoxA(HWindow, text, caption, type);
}

void TWindow::EvClose()
{
  CloseWindow();
}

void TWindow::EvDestroy()
{
  // Destroying the main window ends the message loop with exit code 0.
  if (IsMainWindow())
    ::PostQuitMessage(0);
  DefaultProcessing();
}

void TWindow::EvPaint()
{
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(HWindow, &ps);
  TRect rect(ps.rcPaint);
  Paint(dc, ps.fErase != FALSE, rect);
  ::EndPaint(HWindow, &ps);
}

bool TWindow::HandlesCommand(UINT id)
{
  // A WM_COMMAND event marked as a probe, with the id in both WParam and Id; the answer is what
  // Find returns for it.
  TEventInfo probe(WM_COMMAND, id, 0);
  probe.Id = id;
  probe.Probe = true;
  return Find(probe);
}

void TWindow::EnableMenuItems(HMENU popup)
{
  const int count = ::GetMenuItemCount(popup);
  for (int pos = 0; pos < count; ++pos) {
    const UINT id = ::GetMenuItemID(popup, pos);
    if (id == 0 || id == 0xFFFFFFFFu) // separator or submenu
      continue;
    // The system's own items (a window menu, the MDI window list) keep
    // the states the system gives them.
    if (id >= SC_SIZE)
      continue;
    // The enabler handlers come first; only when none answered and the enabler was not marked
    // handled is the item enabled exactly when a command handler exists, so an item 101 with a
    // handler but no enabler comes out enabled.
    TMenuItemEnabler enabler(popup, id, HWindow, pos);
    if (!EvCommandEnable(enabler) && !enabler.WasHandled())
      enabler.Enable(HandlesCommand(id));
  }
}

void TWindow::EvInitMenuPopup(HMENU popup, UINT, bool sysMenu)
{
  // A control's own menus (an edit box's) keep the control's states.
  if (sysMenu || DefaultProc) {
    // A non-null DefaultProc means this object is a subclassed system control.
    DefaultProcessing();
    return;
  }
  EnableMenuItems(popup);
}

DEFINE_RESPONSE_TABLE1(TWindow, TEventHandler)
  EV_WM_CLOSE,
  EV_WM_DESTROY,
  EV_WM_INITMENUPOPUP,
END_RESPONSE_TABLE;

LRESULT TWindow::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  // A subclassed procedure is called through CallWindowProcA, not directly.
  if (DefaultProc)
    return ::CallWindowProcA(DefaultProc, HWindow, msg, wParam, lParam);
  return ::DefWindowProcA(HWindow, msg, wParam, lParam);
}

LRESULT TWindow::DefaultProcessing()
{
  // Marked even outside a message, where the result is 0.
  DefaultUsed = true;
  if (!CurrentEvent)
    return 0;
  return DefWindowProc(CurrentEvent->Msg, CurrentEvent->WParam, CurrentEvent->LParam);
}

bool TWindow::IdleAction(long idleCount)
{
  bool more = false;
  const std::vector<TWindow*> children = Children; // a child may go meanwhile
  for (TWindow* child : children)
    if (std::find(Children.begin(), Children.end(), child) != Children.end())
      more = child->IdleAction(idleCount) || more;
  return more;
}

LRESULT TWindow::EvCommand(UINT id, HWND hWndCtl, UINT notifyCode)
{
  TEventInfo info(WM_COMMAND, MAKEWPARAM(id, notifyCode), reinterpret_cast<LPARAM>(hWndCtl));
  // Id and Code let the table match by command id and notification code.
  info.Id = id;
  info.Code = notifyCode;
  if (Find(info))
    return info.Result;
  return DefaultProcessing();
}

LRESULT TWindow::EvNotify(UINT ctlId, NMHDR& hdr)
{
  TEventInfo info(WM_NOTIFY, ctlId, reinterpret_cast<LPARAM>(&hdr));
  // The id comes from the header, not from wParam.
  info.Id = static_cast<UINT>(hdr.idFrom);
  info.Code = hdr.code;
  if (Find(info))
    return info.Result;
  return DefaultProcessing();
}

bool TWindow::EvCommandEnable(TCommandEnabler& enabler)
{
  TEventInfo info(WM_OWL_COMMAND_ENABLE, 0, 0);
  info.Id = enabler.GetId();
  // Table entries for this private message match on Id and reach the enabler through this pointer.
  info.Enabler = &enabler;
  return Find(info);
}

LRESULT TWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  TEventInfo info(msg, wParam, lParam);
  TEventInfo* outer = CurrentEvent;
  CurrentEvent = &info;
  // The guard puts back the outer event on every exit, exceptions included, so a message sent to
  // this window from inside a handler leaves the outer event for DefaultProcessing.
  struct Restore { TWindow* w; TEventInfo* e; ~Restore() { w->CurrentEvent = e; } } restore{this, outer};

  // WM_COMMAND and WM_NOTIFY go straight to their virtuals, so the application fallback never sees
  // them here.
  if (msg == WM_COMMAND)
    return EvCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
  if (msg == WM_NOTIFY)
    return EvNotify(static_cast<UINT>(wParam), *reinterpret_cast<NMHDR*>(lParam));
  if (Find(info))
    return info.Result;
  // What the main window does not handle, the application may.
  if (IsMainWindow())
    if (TApplication* app = GetApplication(); app && app->Find(info))
      return info.Result;
  return DefaultProcessing();
}

LRESULT TWindow::ReceiveMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_NCDESTROY) {
    // The last message: handled first, then detached so no later lookup finds the object, which
    // when marked DeleteOnClose goes to the application instead of being deleted inside its own
    // handler.
    LRESULT r = WindowProc(msg, wParam, lParam);
    Detach();
    if (DeleteOnClose)
      if (TApplication* app = GetApplication())
        app->Condemn(this);
    return r;
  }
  // Runs before the table's WM_DESTROY handler, while the HWND is still attached.
  if (msg == WM_DESTROY && HWindow)
    CleanupWindow();
  LRESULT r = WindowProc(msg, wParam, lParam);
  // A WM_CREATE result of -1 refuses creation; SetupDone keeps SetupWindow to one call.
  if (msg == WM_CREATE && r != -1 && !SetupDone)
    SetupWindow();
  return r;
}

LRESULT CALLBACK StdWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  TWindow* w = TWindow::GetWindowPtr(hWnd);
  // An unknown HWND is claimed by the object being created on this thread; the slot is cleared so
  // no later window attaches to the same object, and with no such object the message goes to
  // DefWindowProcA.
  if (!w) {
    w = CreatingWindow;
    if (!w)
      return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    CreatingWindow = nullptr;
    w->Attach(hWnd);
  }
  THandlerScope handler;
  try {
    return w->ReceiveMessage(msg, wParam, lParam);
  } catch (const std::exception& e) {
    // One place for every window: the user learns what failed, the program goes on.
    ::MessageBoxA(nullptr, e.what(), "Error", MB_ICONHAND | MB_OK | MB_TASKMODAL);
  } catch (...) {
    ::MessageBoxA(nullptr, "Unexpected error", "Error", MB_ICONHAND | MB_OK | MB_TASKMODAL);
  }
  // After an exception the result is 0, which for WM_CREATE lets creation go on.
  return 0;
}

} // namespace owl
