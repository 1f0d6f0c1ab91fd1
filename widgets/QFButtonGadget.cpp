/*
 * A flat tool-bar button gadget that gets its glyph from its own one-cel array or from the gadget
 * window's shared cels, centres it, and paints it with a border that depends on hover, press and
 * state. Type and state share the byte TypeState (type in the high nibble, state in the low). A
 * click runs LButtonDown (capture and BeginPressed), then MouseMove (which drops or restores the
 * pressed look), then LButtonUp, which calls Activate only while still pressed. Activate changes
 * the state according to the type and posts WM_COMMAND. An attached popup menu takes the place of
 * that whole press cycle.
 */
#include "widgets/QFButtonGadget.h"
#include "widgets/QFButtonGadgetEnabler.h"
#include "owl/Handles.h"
#include "owl/TCelArray.h"
#include "owl/TModule.h"
#include "owl/TPopupMenu.h"
#include "owl/TUIFace.h"

// Packing example: type NonExclusive (2) with state Down (1) gives 0x21; GetButtonType shifts it
// right by 4 and GetButtonState masks it with 0x0F.
QFButtonGadget::QFButtonGadget(int glyph, int commandId, TType type, bool enabled, TState state, bool sharedGlyph)
  : owl::TGadget(commandId, WellSet), Glyph(glyph),
    TypeState(static_cast<unsigned char>((type << 4) | state)), SharedGlyph(sharedGlyph)
{
  Enabled = enabled;
  WantMouse = true;
  // A shared glyph number is used directly as the index into the window's shared cels; -1 means no
  // cels are built yet, which GetDesiredSize checks before building them.
  GlyphIndex = sharedGlyph ? glyph : -1;
  // The same borders on every system: the shadow style on the right and bottom.
  Borders.Left = 2;
  Borders.Top = 2;
  // With ShadowStyle 2 the right and bottom borders are 3 pixels, one more than the left and top.
  Borders.Right = ShadowStyle + 1;
  Borders.Bottom = ShadowStyle + 1;
}

QFButtonGadget::~QFButtonGadget()
{
  delete CelArray;
  delete PopupMenu;
}

owl::TCelArray* QFButtonGadget::CelsInUse() const
{
  // The gadget's own array comes first, then the window's shared cels; with no window and no own
  // array the result is null.
  if (CelArray)
    return CelArray;
  return Window ? Window->GetSharedCels() : nullptr;
}

HBITMAP QFButtonGadget::GetGlyphDib()
{
  if (SharedGlyph)
    return nullptr;
  // The executable's resources are tried first; the window's module is tried only if that finds
  // nothing.
  owl::TModule* module = Window ? Window->GetModule() : nullptr;
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  HBITMAP dib = owl::TCelArray::LoadButtonBitmap(instance, Glyph);
  if (!dib && module)
    dib = owl::TCelArray::LoadButtonBitmap(module->GetHandle(), Glyph);
  return dib;
}

void QFButtonGadget::ReleaseGlyphDib(HBITMAP glyph)
{
  // The handle is wrapped in a TGdiObject that goes out of scope at once, so the wrapper's
  // destructor disposes of it.
  owl::TGdiObject release(glyph);
}

void QFButtonGadget::BuildCelArray()
{
  HBITMAP dib = GetGlyphDib();
  owl::TCelArray* shared = Window ? Window->GetSharedCels() : nullptr;
  if (dib && SharedGlyph && shared) {
    BITMAP bm{};
    ::GetObjectA(dib, sizeof bm, &bm);
    // Only a bitmap exactly the shared cel size goes into the shared array; a valid GlyphIndex
    // replaces that cel in place, otherwise the bitmap is appended and its new index kept.
    if (bm.bmWidth == shared->CelSize().cx && bm.bmHeight == shared->CelSize().cy) {
      if (GlyphIndex >= 0 && GlyphIndex < shared->NumCels())
        shared->Replace(GlyphIndex, dib);
      else
        GlyphIndex = shared->Add(dib);
      ReleaseGlyphDib(dib);
      return;
    }
  }
  // Otherwise the gadget gets a one-cel array of its own and stops using the shared one. Without a
  // dib nothing changes, GlyphIndex stays -1, and Paint draws no glyph.
  if (dib) {
    delete CelArray;
    CelArray = new owl::TCelArray(dib, 1); // takes the bitmap
    GlyphIndex = 0;
    SharedGlyph = false;
  }
}

void QFButtonGadget::GetDesiredSize(owl::TSize& size)
{
  // Built only on the first size query; a shared index or an already built array skips this step.
  if (!CelArray && GlyphIndex < 0)
    BuildCelArray();
  owl::TCelArray* cels = CelsInUse();
  // With no cels a 16x16 placeholder is assumed, so with borders 2, 2, 3 and 3 the gadget asks for
  // 21x21.
  const owl::TSize cel = cels ? cels->CelSize() : owl::TSize(16, 16);
  size = owl::TSize(Borders.Left + Borders.Right + cel.cx, Borders.Top + Borders.Bottom + cel.cy);
}

int QFButtonGadget::GetDesiredWidth() const
{
  owl::TCelArray* cels = CelsInUse();
  return Borders.Left + Borders.Right + (cels ? cels->CelSize().cx : 16);
}

void QFButtonGadget::SetBounds(const owl::TRect& bounds)
{
  owl::TGadget::SetBounds(bounds);
  const owl::TRect inner = GetInnerRect();
  owl::TCelArray* cels = CelsInUse();
  const owl::TSize cel = cels ? cels->CelSize() : owl::TSize(16, 16);
  // Centres the glyph in the inner rect; for example, an inner width of 20 and a cel width of 16
  // put the bitmap 2 pixels right of inner.left.
  BitmapOrigin = owl::TPoint(inner.left + (inner.Width() - cel.cx) / 2, inner.top + (inner.Height() - cel.cy) / 2);
}

void QFButtonGadget::CommandEnable()
{
  if (!Window || !Window->GetHandle())
    return;
  // The enabler sends the program's Enable and SetCheck answers for this command back to this
  // gadget.
  QFButtonGadgetEnabler enabler(Window->GetHandle(), *this);
  Window->EvCommandEnable(enabler);
}

void QFButtonGadget::PaintBorder(HDC dc)
{
  owl::TRect r = Bounds;
  // Sunken while being pressed or while Down or Indeterminate; raised only when hot, enabled and
  // Up.
  if (Pressed || GetButtonState() != Up)
    ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  else if (Hot && Enabled)
    ::DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
}

void QFButtonGadget::Paint(HDC dc)
{
  owl::TRect r = Bounds;
  ::SetBkColor(dc, ::GetSysColor(COLOR_3DFACE));
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  // The background is cleared to the face colour by an opaque ExtTextOut with no text.
  if ((Hot && Enabled) || GetButtonState() != Up || Pressed)
    PaintBorder(dc);
  // A swatch shows SwatchColor inside a black one-pixel outline instead of the glyph; a disabled
  // swatch button draws its glyph instead.
  if (SwatchMode && Enabled) {
    const owl::TRect inner = GetInnerRect();
    owl::TGdiObject pen(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    owl::TGdiObject brush(::CreateSolidBrush(SwatchColor));
    owl::TSelectObject usePen(dc, pen.Get());
    owl::TSelectObject useBrush(dc, brush.Get());
    ::Rectangle(dc, inner.left, inner.top, inner.right, inner.bottom);
    return;
  }
  owl::TCelArray* cels = CelsInUse();
  if (!cels || GlyphIndex < 0)
    return;
  owl::TUIFace face(Bounds, *cels, GlyphIndex);
  owl::TUIFace::TState state = owl::TUIFace::Normal;
  // The pushed-in offset applies only to an enabled button being pressed. Disabled overrides every
  // other look, and Down is shown only while not being pressed, so the pressed look follows the
  // mouse.
  bool offset = Pressed;
  if (!Enabled) {
    state = owl::TUIFace::Disabled;
    offset = false;
  } else if (GetButtonState() == Indeterminate) {
    state = owl::TUIFace::Indeterm;
  } else if (GetButtonState() == Down && !Pressed) {
    state = owl::TUIFace::Down;
  }
  face.Paint(dc, BitmapOrigin, state, offset);
}

void QFButtonGadget::MouseEnter(UINT, const owl::TPoint&)
{
  // With EnterHints the hint follows hovering; PressHints is handled in BeginPressed and
  // CancelPressed, and -1 clears the hint.
  if (Window && Window->GetHintMode() == owl::TGadgetWindow::EnterHints)
    Window->SetHintCommand(Id);
  Hot = true;
  Invalidate(false);
}

void QFButtonGadget::MouseLeave(UINT, const owl::TPoint&)
{
  Hot = false;
  Invalidate(true);
  if (Window && Window->GetHintMode() == owl::TGadgetWindow::EnterHints)
    Window->SetHintCommand(-1);
}

// The gadget window hands a disabled gadget the mouse too (it tracks the
// mouse for its hot edge): a grayed button takes no click.
void QFButtonGadget::LButtonDown(UINT, const owl::TPoint&)
{
  if (!Enabled)
    return;
  if (PopupMenu) {
    // The drop-down opens below the button and sends nothing itself.
    POINT p = {Bounds.left, Bounds.bottom};
    if (Window && Window->GetHandle())
      ::ClientToScreen(Window->GetHandle(), &p);
    // Commands go to PopupTarget when it has a window, otherwise to the gadget window; no capture
    // or press starts.
    HWND target = PopupTarget && PopupTarget->GetHandle() ? PopupTarget->GetHandle()
                                                          : (Window ? Window->GetHandle() : nullptr);
    PopupMenu->TrackPopupMenu(TPM_LEFTBUTTON, p.x, p.y, target);
    return;
  }
  // Capture lets MouseMove and LButtonUp reach this gadget even after the cursor leaves its
  // bounds.
  if (Window)
    Window->GadgetSetCapture(*this);
  BeginPressed();
}

void QFButtonGadget::MouseMove(UINT, const owl::TPoint& point)
{
  const bool inside = Bounds.Contains(point);
  // Dragging out drops the pressed look and dragging back in restores it while the capture lasts,
  // so releasing outside sends no command.
  if (Pressed && !inside)
    CancelPressed();
  else if (!Pressed && inside && Enabled && Window && Window->GetCapture() == this)
    BeginPressed();
}

void QFButtonGadget::LButtonUp(UINT, const owl::TPoint& point)
{
  if (Window)
    Window->GadgetReleaseCapture(*this);
  // Disabled while it was held down: released without its command.
  if (Pressed && Enabled)
    Activate();
  else if (Pressed)
    CancelPressed();
  // If the cursor ends up outside the button, the hot look is cleared here.
  if (!Bounds.Contains(point) && Hot) {
    Hot = false;
    Invalidate(true);
  }
}

void QFButtonGadget::BeginPressed()
{
  Pressed = true;
  Invalidate(false);
  Update();
  if (Window && Window->GetHintMode() == owl::TGadgetWindow::PressHints)
    Window->SetHintCommand(Id);
}

void QFButtonGadget::CancelPressed()
{
  Pressed = false;
  Invalidate(true);
  Update();
  if (Window && Window->GetHintMode() == owl::TGadgetWindow::PressHints)
    Window->SetHintCommand(-1);
}

void QFButtonGadget::Activate()
{
  if (!Enabled) {
    if (Pressed)
      CancelPressed();
    return;
  }
  // Exclusive only ever goes Down on a click, NonExclusive toggles, SemiExclusive goes Up or
  // selects exclusively, and Command keeps its state.
  switch (GetButtonType()) {
  case Exclusive:
    if (GetButtonState() != Down)
      SelectExclusive();
    break;
  case NonExclusive:
    StoreState(GetButtonState() == Up ? Down : Up);
    break;
  case SemiExclusive:
    if (GetButtonState() == Down)
      StoreState(Up);
    else
      SelectExclusive();
    break;
  default:
    break;
  }
  CancelPressed();
  const TType type = GetButtonType();
  // Exclusive and SemiExclusive buttons send their command only when they end Down, so a click
  // that raises a SemiExclusive button posts nothing.
  if ((type == Exclusive || type == SemiExclusive) && GetButtonState() != Down)
    return;
  // The command is queued with PostMessage rather than sent; a button with a popup menu posts
  // nothing.
  if (!PopupMenu && Window && Window->GetHandle())
    ::PostMessageA(Window->GetHandle(), WM_COMMAND, MAKEWPARAM(Id, 0), 0);
}

void QFButtonGadget::SetButtonState(TState state)
{
  if (state == GetButtonState())
    return;
  const TType type = GetButtonType();
  // Setting Down on an exclusive kind goes through SelectExclusive so that the group's other
  // buttons go Up.
  if (state == Down && (type == Exclusive || type == SemiExclusive))
    SelectExclusive();
  else
    StoreState(state);
  Invalidate(false);
  Update();
}

void QFButtonGadget::SelectExclusive()
{
  if (GetButtonState() == Down)
    return;
  if (Window) {
    auto exclusive = [](owl::TGadget* g) {
      auto* b = dynamic_cast<QFButtonGadget*>(g);
      return b && b->GetButtonType() == Exclusive ? b : nullptr;
    };
    // The group is the longest run of adjacent Exclusive buttons on each side; for example, with
    // gadgets 3 to 6 Exclusive and this one at 5, gadgets 3 to 6 are scanned and any other Down
    // button is raised.
    const int me = Window->IndexOf(this);
    int first = me, last = me;
    while (first > 0 && exclusive(Window->GetGadget(first - 1)))
      --first;
    while (last + 1 < Window->GadgetCount() && exclusive(Window->GetGadget(last + 1)))
      ++last;
    for (int i = first; i <= last; ++i) {
      auto* b = dynamic_cast<QFButtonGadget*>(Window->GetGadget(i));
      if (b && b != this && b->GetButtonState() == Down) {
        b->StoreState(Up);
        b->Invalidate(true);
        b->Update();
      }
    }
  }
  // Without a window there is no group, and only this button's state is stored.
  StoreState(Down);
}

void QFButtonGadget::RestoreColor()
{
  // Brings back the colour saved by RememberColor and repaints the swatch.
  SwatchColor = SavedColor;
  Invalidate(false);
}

void QFButtonGadget::AttachPopupMenu(HMENU menu, owl::TWindow* target)
{
  // Any previous menu is deleted before the new one is built from the handle.
  delete PopupMenu;
  PopupMenu = new owl::TPopupMenu(menu);
  PopupTarget = target;
}
