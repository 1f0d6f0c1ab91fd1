/*
 * Keeps a list of decorations with their edges, and on insertion, set-up or resize walks them in
 * insertion order. Each visible one's thickness is cut off the remaining client rectangle, and the
 * MDI client gets what is left. Edge slips compute their thickness for the given length, gadget
 * windows report their desired size, and other windows keep their current extent. The frame also
 * forwards size events to the decorations, sends menu hints to a message bar it finds by id, and
 * enables or disables the floating slips it owns together with itself.
 */
#include "owl/TDecoratedMDIFrame.h"
#include "owl/TEdgeSlip.h"
#include "owl/TFloatingSlip.h"
#include "owl/TGadgetWindow.h"
#include "owl/TMDIClient.h"
#include "owl/TMessageBar.h"

namespace owl {

namespace {

// The room a decoration asks for across its edge, for a length along it.
int Thickness(TWindow& w, TAbsLocation location, int length)
{
  // Top and bottom decorations give their height as thickness; left and right ones give their
  // width.
  const bool across = location == alTop || location == alBottom;
  if (auto* slip = dynamic_cast<TEdgeSlip*>(&w))
    return slip->ComputeThickness(length);
  if (auto* bar = dynamic_cast<TGadgetWindow*>(&w)) {
    TSize s;
    bar->GetDesiredSize(s);
    return across ? s.cy : s.cx;
  }
  const TRect r = w.GetWindowRect();
  return across ? r.Height() : r.Width();
}

} // namespace

void TDecoratedMDIFrame::Insert(TWindow& decoration, TAbsLocation location)
{
  // The decoration becomes a child of the frame before Create, so its window is made inside the
  // frame.
  if (decoration.GetParent() != this)
    decoration.SetParent(this);
  Decorations.push_back({&decoration, location});
  // Before the frame has a window, only the list grows, and SetupWindow lays the decorations out
  // later.
  if (HWindow) {
    if (!decoration.GetHandle())
      decoration.Create();
    LayoutDecorations();
  }
}

void TDecoratedMDIFrame::LayoutDecorations()
{
  if (!HWindow || IsIconic())
    return;
  // Example: an 800x600 client with a top bar 30 thick, then a left slip 100 thick, leaves the MDI
  // client at left 100, top 30, 700 by 570.
  TRect room = GetClientRect();
  for (const TDecoration& d : Decorations) {
    HWND h = d.Window->GetHandle();
    // Its own visibility: the frame itself may not be shown yet.
    if (!h || !(::GetWindowLongPtrA(h, GWL_STYLE) & WS_VISIBLE))
      continue;
    const bool across = d.Location == alTop || d.Location == alBottom;
    int t = Thickness(*d.Window, d.Location, across ? room.Width() : room.Height());
    TRect place = room;
    switch (d.Location) {
    case alTop:
      place.bottom = room.top + t;
      room.top = place.bottom;
      break;
    case alBottom:
      place.top = room.bottom - t;
      room.bottom = place.top;
      break;
    case alLeft:
      place.right = room.left + t;
      room.left = place.right;
      break;
    case alRight:
      place.left = room.right - t;
      room.right = place.left;
      break;
    default:
      // alNone decorations are skipped without being placed and take no room.
      continue;
    }
    ::SetWindowPos(h, nullptr, place.left, place.top, place.Width(), place.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Decorations thicker than the client would otherwise give the MDI client a negative width or
  // height.
  if (room.right < room.left)
    room.right = room.left;
  if (room.bottom < room.top)
    room.bottom = room.top;
  if (ClientWnd && ClientWnd->GetHandle())
    ::SetWindowPos(ClientWnd->GetHandle(), nullptr, room.left, room.top, room.Width(), room.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void TDecoratedMDIFrame::SetupWindow()
{
  TMDIFrame::SetupWindow();
  LayoutDecorations();
}

void TDecoratedMDIFrame::EvSize(UINT sizeType, const TSize&)
{
  // The default handling runs before the decorations hear of the new size and before the layout.
  DefaultProcessing();
  for (const TDecoration& d : Decorations)
    if (d.Window->GetHandle())
      d.Window->SendMessage(WM_OWL_FRAMESIZE, sizeType, 0);
  if (sizeType != SIZE_MINIMIZED)
    LayoutDecorations();
}

TMessageBar* TDecoratedMDIFrame::GetMessageBar() const
{
  // Looks the bar up by its control id among the frame's children, so only a bar made with BarId
  // is found.
  HWND bar = HWindow ? ::GetDlgItem(HWindow, TMessageBar::BarId) : nullptr;
  return bar ? dynamic_cast<TMessageBar*>(GetWindowPtr(bar)) : nullptr;
}

void TDecoratedMDIFrame::EvMenuSelect(UINT item, UINT flags, HMENU menu)
{
  if (TrackMenuSelection) {
    if (TMessageBar* bar = GetMessageBar()) {
      if (flags == 0xFFFF && !menu) {
        // The menu closed.
        bar->SetHintText(nullptr);
      } else if (flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU)) {
        // Popups, separators and system menu entries have no command hint, so the bar gets an
        // empty string rather than the null used when the menu closes.
        bar->SetHintText("");
      } else {
        char hint[256] = "";
        // GetHintText fills at most sizeof hint bytes for the command id.
        GetHintText(item, hint, sizeof hint, HintStatus);
        bar->SetHintText(hint);
      }
      // Repaints the bar at once, while the menu is still being tracked.
      bar->UpdateWindow();
    }
  }
  // The default processing runs whether or not tracking is on or a bar exists.
  DefaultProcessing();
}

void TDecoratedMDIFrame::EvEnable(bool enabled)
{
  DefaultProcessing();
  // Only the floating frames of the bars: never the dialog or box whose
  // loop disabled the frame, nor another window the frame owns.
  struct TScan {
    HWND Frame;
    bool Enabled;
  } scan{HWindow, enabled};
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND h, LPARAM data) -> BOOL {
    const auto* s = reinterpret_cast<const TScan*>(data);
    if (::GetWindow(h, GW_OWNER) == s->Frame && dynamic_cast<TFloatingSlip*>(GetWindowPtr(h)))
      ::EnableWindow(h, s->Enabled);
    // TRUE keeps the enumeration going over every top-level window of the thread.
    return TRUE;
  }, reinterpret_cast<LPARAM>(&scan));
}

DEFINE_RESPONSE_TABLE1(TDecoratedMDIFrame, TMDIFrame)
  EV_WM_SIZE,
  EV_WM_MENUSELECT,
  EV_WM_ENABLE,
END_RESPONSE_TABLE;

} // namespace owl
