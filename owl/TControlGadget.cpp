/*
 * Wraps an existing window as a gadget. The constructor takes the gadget id from the control's
 * Attr.Id. The desired size comes from the control's window rectangle plus the gadget borders.
 * Each SetBounds makes the control a child of the gadget window and moves it to the inner
 * rectangle's top left.
 */
#include "owl/TControlGadget.h"

namespace owl {

TControlGadget::TControlGadget(TWindow& control, TBorderStyle style)
  : TGadget(static_cast<int>(control.Attr.Id), style), Control(&control)
{
}

TControlGadget::~TControlGadget()
{
  // The control's window lives on with its own parent; it is not the bar's.
  if (Control && Control->GetHandle() && Window && ::GetParent(Control->GetHandle()) == Window->GetHandle())
    ::ShowWindow(Control->GetHandle(), SW_HIDE);
}

void TControlGadget::GetDesiredSize(TSize& size)
{
  if (Control && Control->GetHandle()) {
    const TRect r = Control->GetWindowRect();
    size = TSize(r.Width() + Borders.Left + Borders.Right, r.Height() + Borders.Top + Borders.Bottom);
  } else {
    // Before the control has a window, its requested Attr size is used, with no borders added.
    size = TSize(Control ? Control->Attr.W : 0, Control ? Control->Attr.H : 0);
  }
}

int TControlGadget::GetDesiredWidth() const
{
  // Unlike GetDesiredSize, this adds no borders, and it gives 0 until the control has a window.
  return Control && Control->GetHandle() ? Control->GetWindowRect().Width() : 0;
}

void TControlGadget::SetBounds(const TRect& bounds)
{
  TGadget::SetBounds(bounds);
  Inserted();
}

void TControlGadget::Inserted()
{
  if (!Control || !Control->GetHandle() || !Window || !Window->GetHandle())
    return;
  HWND h = Control->GetHandle();
  if (::GetParent(h) != Window->GetHandle()) {
    // Popup and caption bits go and WS_CHILD comes in before SetParent, so a modeless dialog
    // becomes a child placed in the bar's client coordinates.
    const LONG_PTR style = ::GetWindowLongPtrA(h, GWL_STYLE);
    ::SetWindowLongPtrA(h, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP | WS_CAPTION)) | WS_CHILD);
    ::SetParent(h, Window->GetHandle());
  }
  // SWP_NOSIZE: only the position follows the gadget, and the control keeps its own size.
  const TRect inner = GetInnerRect();
  ::SetWindowPos(h, nullptr, inner.left, inner.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace owl
