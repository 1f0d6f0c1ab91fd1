/*
 * Implements the status bar. The constructor applies its border style to the message gadget, drops
 * the highlight line for plain or embossed borders, and adds a size grip when the mask has that
 * bit. Insert keeps gadgets without a sibling ahead of the grip, which NumTrailing counts. The
 * hit-test and button-down handlers make the grip size the frame, and the frame-size handler
 * removes the grip while the frame is maximized.
 */
#include "app/TMyStatusBar.h"
#include "owl/TFont.h"
#include "owl/TSizeGripGadget.h"

TMyStatusBar::TMyStatusBar(owl::TWindow* parent, owl::TGadget::TBorderStyle borderStyle, unsigned modeIndicators,
                           owl::TFont* font, owl::TModule* module)
  : TMyMessageBar(parent, font, module), BorderStyle(borderStyle), ModeIndicators(modeIndicators)
{
  if (borderStyle == owl::TGadget::Plain || borderStyle == owl::TGadget::Embossed)
    HighlightLine = false;
  if (owl::TGadget* message = GadgetWithId(MessageGadgetId))
    message->SetBorderStyle(borderStyle);
  // No keyboard indicators, whatever the mask asks for: only the grip.
  if (ModeIndicators & SizeGripBit)
    InsertSizeGrip();
}

TMyStatusBar::~TMyStatusBar() = default;

void TMyStatusBar::InsertSizeGrip()
{
  owl::TGadget* grip = new owl::TSizeGripGadget(SizeGripId);
  // The grip goes after the last gadget, or first when there are none, and it is counted as
  // trailing.
  TMyMessageBar::Insert(grip, Gadgets.empty() ? nullptr : Gadgets.back());
  ++NumTrailing;
}

void TMyStatusBar::Insert(owl::TGadget* gadget, owl::TGadget* sibling)
{
  gadget->SetBorderStyle(BorderStyle);
  if (!sibling) {
    // With 3 gadgets and the grip trailing, before is 1, the gadget just ahead of the grip, which
    // becomes the sibling.
    const int before = GadgetCount() - NumTrailing - 1;
    sibling = before >= 0 ? GetGadget(before) : nullptr;
    if (!sibling && GadgetCount() > 0 && NumTrailing > 0) {
      // Nothing before the grip: the gadget goes first.
      gadget->SetBorderStyle(BorderStyle);
      owl::TGadgetWindow::Insert(gadget, nullptr);
      // The base call appended the gadget at the end; it is moved to the front of the list and the
      // layout is redone.
      Gadgets.pop_back();
      Gadgets.insert(Gadgets.begin(), gadget);
      LayoutGadgets();
      return;
    }
  }
  owl::TGadgetWindow::Insert(gadget, sibling);
}

LRESULT TMyStatusBar::EvNcHitTest(WPARAM, LPARAM point)
{
  LRESULT hit = DefaultProcessing();
  owl::TGadget* grip = GadgetWithId(SizeGripId);
  if (grip && IsWindowVisible()) {
    // The coordinates are signed, so points left of or above the primary screen come out negative.
    POINT p = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    ::ScreenToClient(HWindow, &p);
    if (grip->GetBounds().Contains(p))
      return HTBOTTOMRIGHT;
  }
  return hit;
}

// Dragging the grip sizes the frame, not the bar.
LRESULT TMyStatusBar::EvNcLButtonDown(WPARAM hitTest, LPARAM point)
{
  if (hitTest == HTBOTTOMRIGHT) {
    HWND frame = ::GetAncestor(HWindow, GA_ROOT);
    ::SendMessageA(frame, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, point);
    return 0;
  }
  return DefaultProcessing();
}

LRESULT TMyStatusBar::EvFrameSize(WPARAM sizeType, LPARAM)
{
  owl::TGadget* grip = GadgetWithId(SizeGripId);
  // A maximized frame cannot be sized, so the grip is deleted; on restore it comes back only if
  // the mask asked for it.
  if (sizeType == SIZE_MAXIMIZED && grip) {
    Remove(grip);
    delete grip;
    --NumTrailing;
    LayoutGadgets();
  } else if (sizeType == SIZE_RESTORED && !grip && (ModeIndicators & SizeGripBit)) {
    InsertSizeGrip();
    LayoutGadgets();
  }
  return 0;
}

DEFINE_RESPONSE_TABLE1(TMyStatusBar, owl::TGadgetWindow)
  EV_MESSAGE(WM_NCHITTEST, EvNcHitTest),
  EV_MESSAGE(WM_NCLBUTTONDOWN, EvNcLButtonDown),
  EV_MESSAGE(owl::WM_OWL_FRAMESIZE, EvFrameSize),
END_RESPONSE_TABLE;
