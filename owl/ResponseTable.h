// Response tables: each class lists the messages and commands it handles,
// one entry per line, each naming a member function; a message that a class
// does not list is looked up in its base class's table.
//
//   class TMyWindow : public owl::TWindow {
//     ...
//     DECLARE_RESPONSE_TABLE(TMyWindow);
//   };
//   DEFINE_RESPONSE_TABLE1(TMyWindow, owl::TWindow)
//     EV_WM_SIZE,
//     EV_COMMAND(CM_OPEN, CmOpen),
//     EV_COMMAND_ENABLE(CM_OPEN, CeOpen),
//   END_RESPONSE_TABLE;
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include "owl/Geometry.h"

namespace owl {

class TCommandEnabler;

// Not a system message: a command enabler asking who handles a command.
constexpr UINT WM_OWL_COMMAND_ENABLE = 0x7FF0;
constexpr UINT AnyId = 0xFFFFFFFFu;
// The notification code of a command entry: a menu choice, an accelerator
// or a control's click, and nothing else a control reports (a double
// click, a change of text or selection).
constexpr UINT ClickCodes = 0xFFFFFFFEu;
// Not a system message: a decorated frame tells its decorations that it was
// sized (wParam: the size type of WM_SIZE).
constexpr UINT WM_OWL_FRAMESIZE = 0x7EF5;

// One message on its way through the tables.
struct TEventInfo {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  UINT Id = 0;    // command id (WM_COMMAND), control id (WM_NOTIFY)
  UINT Code = 0;  // notification code (WM_COMMAND from a control, WM_NOTIFY)
  TCommandEnabler* Enabler = nullptr; // WM_OWL_COMMAND_ENABLE only
  bool Probe = false; // only ask whether somebody handles it; call nothing
  LRESULT Result = 0;

  TEventInfo() = default;
  TEventInfo(UINT msg, WPARAM wp, LPARAM lp);
};

template <class T>
struct TResponseEntry {
  UINT Msg;
  UINT Id;
  UINT Code;
  LRESULT (*Handler)(T& self, TEventInfo& info);
};

// A WM_COMMAND that is a command: a menu's or a control's click (code 0),
// or an accelerator (code 1, no control; a control's code 1 is a change of
// its selection).
inline bool IsClick(const TEventInfo& info)
{
  return info.Code == 0 || (info.Code == 1 && info.LParam == 0);
}

template <class T>
bool SearchEntries(const TResponseEntry<T>* entries, T& self, TEventInfo& info)
{
  for (const TResponseEntry<T>* e = entries; e->Handler; ++e) {
    if (e->Msg != info.Msg)
      continue;
    if (e->Id != AnyId && e->Id != info.Id)
      continue;
    if (e->Code == ClickCodes ? !IsClick(info) : e->Code != AnyId && e->Code != info.Code)
      continue;
    if (!info.Probe)
      info.Result = e->Handler(self, info);
    return true;
  }
  return false;
}

// Base of everything that has a response table.
class TEventHandler {
public:
  virtual ~TEventHandler() = default;
  // Looks info up in this class's table and its bases'; true when handled.
  virtual bool Find(TEventInfo& info) { (void)info; return false; }
};

// Dropped files (WM_DROPFILES), released by its receiver with DragFinish.
class TDropInfo {
public:
  explicit TDropInfo(HDROP h) : Handle(h) {}
  UINT DragQueryFileCount() const { return ::DragQueryFileA(Handle, 0xFFFFFFFF, nullptr, 0); }
  UINT DragQueryFile(UINT index, char* name, UINT chars) const { return ::DragQueryFileA(Handle, index, name, chars); }
  TPoint DragQueryPoint() const { POINT p{}; ::DragQueryPoint(Handle, &p); return TPoint(p); }
  void DragFinish() { ::DragFinish(Handle); }
  operator HDROP() const { return Handle; }
private:
  HDROP Handle;
};

} // namespace owl

#define DECLARE_RESPONSE_TABLE(cls) \
  public: bool Find(::owl::TEventInfo& info) override

#define DEFINE_RESPONSE_TABLE1(cls, base) \
  bool cls::Find(::owl::TEventInfo& info) { \
    using TMyClass = cls; \
    auto searchBases = [this](::owl::TEventInfo& i) { return base::Find(i); }; \
    static const ::owl::TResponseEntry<cls> entries[] = {

// The table under another name than Find: for a class whose own Find looks
// at each message before its table does.
#define DEFINE_NAMED_RESPONSE_TABLE1(cls, name, base) \
  bool cls::name(::owl::TEventInfo& info) { \
    using TMyClass = cls; \
    auto searchBases = [this](::owl::TEventInfo& i) { return base::Find(i); }; \
    static const ::owl::TResponseEntry<cls> entries[] = {

#define DEFINE_RESPONSE_TABLE2(cls, base1, base2) \
  bool cls::Find(::owl::TEventInfo& info) { \
    using TMyClass = cls; \
    auto searchBases = [this](::owl::TEventInfo& i) { return base1::Find(i) || base2::Find(i); }; \
    static const ::owl::TResponseEntry<cls> entries[] = {

#define END_RESPONSE_TABLE \
      { 0, 0, 0, nullptr } }; \
    if (::owl::SearchEntries(entries, *this, info)) return true; \
    return searchBases(info); }

#define OWL_ENTRY(msg, id, code, body) \
  { msg, static_cast<UINT>(id), static_cast<UINT>(code), \
    [](TMyClass& self, ::owl::TEventInfo& i) -> LRESULT { (void)self; (void)i; body } }

// Commands and their enablers. A command entry answers a click (a menu's,
// an accelerator's, a button's); a double click is two clicks, and a
// control's other notifications go to EV_CHILD_NOTIFY entries.
#define EV_COMMAND(id, method) \
  OWL_ENTRY(WM_COMMAND, id, ::owl::ClickCodes, self.method(); return 0;)
#define EV_COMMAND_AND_ID(id, method) \
  OWL_ENTRY(WM_COMMAND, id, ::owl::ClickCodes, self.method(i.Id); return 0;)
#define EV_COMMAND_ENABLE(id, method) \
  OWL_ENTRY(::owl::WM_OWL_COMMAND_ENABLE, id, ::owl::AnyId, self.method(*i.Enabler); return 0;)
// A control's notification through WM_COMMAND.
#define EV_CHILD_NOTIFY(id, code, method) \
  OWL_ENTRY(WM_COMMAND, id, code, self.method(); return 0;)
#define EV_CHILD_NOTIFY_ALL_CODES(id, method) \
  OWL_ENTRY(WM_COMMAND, id, ::owl::AnyId, self.method(i.Code); return 0;)
// WM_NOTIFY from control id with a code; method (NMHDR&) returns LRESULT.
#define EV_NOTIFY(id, code, method) \
  OWL_ENTRY(WM_NOTIFY, id, code, return self.method(*reinterpret_cast<NMHDR*>(i.LParam));)
#define EV_NOTIFY_ALL_IDS(code, method) \
  OWL_ENTRY(WM_NOTIFY, ::owl::AnyId, code, return self.method(*reinterpret_cast<NMHDR*>(i.LParam));)
#define EV_TTN_NEEDTEXT(id, method) \
  OWL_ENTRY(WM_NOTIFY, id, TTN_NEEDTEXTA, self.method(*reinterpret_cast<NMTTDISPINFOA*>(i.LParam)); return 0;)

// Any message, raw: LRESULT method(WPARAM, LPARAM).
#define EV_MESSAGE(msg, method) \
  OWL_ENTRY(msg, ::owl::AnyId, ::owl::AnyId, return self.method(i.WParam, i.LParam);)
// A registered message whose number is only known at run time cannot be a
// table entry; windows handle those in WindowProc.

// Window messages, cracked.
#define EV_WM_CREATE \
  OWL_ENTRY(WM_CREATE, ::owl::AnyId, ::owl::AnyId, return self.EvCreate(*reinterpret_cast<CREATESTRUCTA*>(i.LParam));)
#define EV_WM_CLOSE \
  OWL_ENTRY(WM_CLOSE, ::owl::AnyId, ::owl::AnyId, self.EvClose(); return 0;)
#define EV_WM_DESTROY \
  OWL_ENTRY(WM_DESTROY, ::owl::AnyId, ::owl::AnyId, self.EvDestroy(); return 0;)
#define EV_WM_SIZE \
  OWL_ENTRY(WM_SIZE, ::owl::AnyId, ::owl::AnyId, \
    self.EvSize(static_cast<UINT>(i.WParam), ::owl::TSize(LOWORD(i.LParam), HIWORD(i.LParam))); return 0;)
#define EV_WM_MOVE \
  OWL_ENTRY(WM_MOVE, ::owl::AnyId, ::owl::AnyId, \
    self.EvMove(::owl::TPoint(static_cast<short>(LOWORD(i.LParam)), static_cast<short>(HIWORD(i.LParam)))); return 0;)
#define EV_WM_PAINT \
  OWL_ENTRY(WM_PAINT, ::owl::AnyId, ::owl::AnyId, self.EvPaint(); return 0;)
#define EV_WM_ERASEBKGND \
  OWL_ENTRY(WM_ERASEBKGND, ::owl::AnyId, ::owl::AnyId, return self.EvEraseBkgnd(reinterpret_cast<HDC>(i.WParam)) ? 1 : 0;)
#define EV_WM_TIMER \
  OWL_ENTRY(WM_TIMER, ::owl::AnyId, ::owl::AnyId, self.EvTimer(static_cast<UINT>(i.WParam)); return 0;)
#define EV_WM_SETFOCUS \
  OWL_ENTRY(WM_SETFOCUS, ::owl::AnyId, ::owl::AnyId, self.EvSetFocus(reinterpret_cast<HWND>(i.WParam)); return 0;)
#define EV_WM_KILLFOCUS \
  OWL_ENTRY(WM_KILLFOCUS, ::owl::AnyId, ::owl::AnyId, self.EvKillFocus(reinterpret_cast<HWND>(i.WParam)); return 0;)
#define EV_WM_DROPFILES \
  OWL_ENTRY(WM_DROPFILES, ::owl::AnyId, ::owl::AnyId, self.EvDropFiles(::owl::TDropInfo(reinterpret_cast<HDROP>(i.WParam))); return 0;)
#define EV_WM_SYSCOMMAND \
  OWL_ENTRY(WM_SYSCOMMAND, ::owl::AnyId, ::owl::AnyId, \
    self.EvSysCommand(static_cast<UINT>(i.WParam), ::owl::TPoint(static_cast<short>(LOWORD(i.LParam)), static_cast<short>(HIWORD(i.LParam)))); return 0;)
#define EV_WM_GETMINMAXINFO \
  OWL_ENTRY(WM_GETMINMAXINFO, ::owl::AnyId, ::owl::AnyId, self.EvGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(i.LParam)); return 0;)
#define EV_WM_KEYDOWN \
  OWL_ENTRY(WM_KEYDOWN, ::owl::AnyId, ::owl::AnyId, \
    self.EvKeyDown(static_cast<UINT>(i.WParam), LOWORD(i.LParam), HIWORD(i.LParam)); return 0;)
#define EV_WM_KEYUP \
  OWL_ENTRY(WM_KEYUP, ::owl::AnyId, ::owl::AnyId, \
    self.EvKeyUp(static_cast<UINT>(i.WParam), LOWORD(i.LParam), HIWORD(i.LParam)); return 0;)
#define EV_WM_CHAR \
  OWL_ENTRY(WM_CHAR, ::owl::AnyId, ::owl::AnyId, \
    self.EvChar(static_cast<UINT>(i.WParam), LOWORD(i.LParam), HIWORD(i.LParam)); return 0;)
#define OWL_MOUSE_ENTRY(msg, method) \
  OWL_ENTRY(msg, ::owl::AnyId, ::owl::AnyId, \
    self.method(static_cast<UINT>(i.WParam), ::owl::TPoint(static_cast<short>(LOWORD(i.LParam)), static_cast<short>(HIWORD(i.LParam)))); return 0;)
#define EV_WM_LBUTTONDOWN   OWL_MOUSE_ENTRY(WM_LBUTTONDOWN, EvLButtonDown)
#define EV_WM_LBUTTONUP     OWL_MOUSE_ENTRY(WM_LBUTTONUP, EvLButtonUp)
#define EV_WM_LBUTTONDBLCLK OWL_MOUSE_ENTRY(WM_LBUTTONDBLCLK, EvLButtonDblClk)
#define EV_WM_RBUTTONDOWN   OWL_MOUSE_ENTRY(WM_RBUTTONDOWN, EvRButtonDown)
#define EV_WM_RBUTTONUP     OWL_MOUSE_ENTRY(WM_RBUTTONUP, EvRButtonUp)
#define EV_WM_MOUSEMOVE     OWL_MOUSE_ENTRY(WM_MOUSEMOVE, EvMouseMove)
#define EV_WM_SETCURSOR \
  OWL_ENTRY(WM_SETCURSOR, ::owl::AnyId, ::owl::AnyId, \
    return self.EvSetCursor(reinterpret_cast<HWND>(i.WParam), LOWORD(i.LParam), HIWORD(i.LParam)) ? TRUE : FALSE;)
#define OWL_SCROLL_ENTRY(msg, method) \
  OWL_ENTRY(msg, ::owl::AnyId, ::owl::AnyId, \
    self.method(LOWORD(i.WParam), static_cast<short>(HIWORD(i.WParam)), reinterpret_cast<HWND>(i.LParam)); return 0;)
#define EV_WM_HSCROLL OWL_SCROLL_ENTRY(WM_HSCROLL, EvHScroll)
#define EV_WM_VSCROLL OWL_SCROLL_ENTRY(WM_VSCROLL, EvVScroll)
#define EV_WM_MOUSEWHEEL \
  OWL_ENTRY(WM_MOUSEWHEEL, ::owl::AnyId, ::owl::AnyId, \
    self.EvMouseWheel(LOWORD(i.WParam), static_cast<short>(HIWORD(i.WParam)), \
      ::owl::TPoint(static_cast<short>(LOWORD(i.LParam)), static_cast<short>(HIWORD(i.LParam)))); return 0;)
#define EV_WM_MDIACTIVATE \
  OWL_ENTRY(WM_MDIACTIVATE, ::owl::AnyId, ::owl::AnyId, \
    self.EvMDIActivate(reinterpret_cast<HWND>(i.LParam), reinterpret_cast<HWND>(i.WParam)); return 0;)
#define EV_WM_ENABLE \
  OWL_ENTRY(WM_ENABLE, ::owl::AnyId, ::owl::AnyId, self.EvEnable(i.WParam != 0); return 0;)
#define EV_WM_ACTIVATE \
  OWL_ENTRY(WM_ACTIVATE, ::owl::AnyId, ::owl::AnyId, \
    self.EvActivate(LOWORD(i.WParam), HIWORD(i.WParam) != 0, reinterpret_cast<HWND>(i.LParam)); return 0;)
#define EV_WM_INITMENUPOPUP \
  OWL_ENTRY(WM_INITMENUPOPUP, ::owl::AnyId, ::owl::AnyId, \
    self.EvInitMenuPopup(reinterpret_cast<HMENU>(i.WParam), LOWORD(i.LParam), HIWORD(i.LParam) != 0); return 0;)
#define EV_WM_MENUSELECT \
  OWL_ENTRY(WM_MENUSELECT, ::owl::AnyId, ::owl::AnyId, \
    self.EvMenuSelect(LOWORD(i.WParam), HIWORD(i.WParam), reinterpret_cast<HMENU>(i.LParam)); return 0;)
#define EV_WM_MEASUREITEM \
  OWL_ENTRY(WM_MEASUREITEM, ::owl::AnyId, ::owl::AnyId, \
    self.EvMeasureItem(static_cast<UINT>(i.WParam), *reinterpret_cast<MEASUREITEMSTRUCT*>(i.LParam)); return TRUE;)
#define EV_WM_DRAWITEM \
  OWL_ENTRY(WM_DRAWITEM, ::owl::AnyId, ::owl::AnyId, \
    self.EvDrawItem(static_cast<UINT>(i.WParam), *reinterpret_cast<DRAWITEMSTRUCT*>(i.LParam)); return TRUE;)
#define EV_WM_CTLCOLORSTATIC \
  OWL_ENTRY(WM_CTLCOLORSTATIC, ::owl::AnyId, ::owl::AnyId, \
    return reinterpret_cast<LRESULT>(self.EvCtlColor(reinterpret_cast<HDC>(i.WParam), reinterpret_cast<HWND>(i.LParam), CTLCOLOR_STATIC));)
#define EV_WM_QUERYENDSESSION \
  OWL_ENTRY(WM_QUERYENDSESSION, ::owl::AnyId, ::owl::AnyId, return self.EvQueryEndSession() ? TRUE : FALSE;)
#define EV_WM_CHANGECBCHAIN \
  OWL_ENTRY(WM_CHANGECBCHAIN, ::owl::AnyId, ::owl::AnyId, \
    self.EvChangeCBChain(reinterpret_cast<HWND>(i.WParam), reinterpret_cast<HWND>(i.LParam)); return 0;)
