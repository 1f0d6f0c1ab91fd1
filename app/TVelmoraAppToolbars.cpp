// The tool bars of the main frame: what they carry, where they are put at
// start-up, and their placement kept per bar under "General\ToolBar\" + title.
#include <cstdio>
#include "app/TEasyBar.h"
#include "app/TMyDecoratedMDIFrame.h"
#include "app/TMyDockableControlBar.h"
#include "app/TVelmoraApp.h"
#include "widgets/QFButtonGadget.h"
#include "base/SettingsStore.h"
#include "widgets/TBmpMenu.h"
#include "widgets/TFlatSeparatorGadget.h"
#include "widgets/TGripGadget.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "document/TVelmoraClient.h"
#include "owl/TControlGadget.h"
#include "owl/TDockingSlip.h"
#include "owl/TFloatingSlip.h"
#include "owl/THarbor.h"
#include "owl/TModule.h"
#include "owl/TPopupMenu.h"
#include "owl/Handles.h"
#include "resources/BitmapIds.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"

namespace {

// One gadget of a bar's table: a button, or a separator (command 0).
struct TBarEntry {
  // Bitmap id of the button's picture. In the view and main tables most entries use the command id
  // as the bitmap id.
  int Glyph;
  int Command;
  // Command buttons act on a click. Exclusive ones are the choices of a group, such as the drawing
  // tools or the two views.
  QFButtonGadget::TType Type;
  int ToolTip;
  // The button's enabled state when it is made. Only the freehand tool starts enabled.
  bool Enabled;
  // The starting press state. Down marks the exclusive choice selected at start-up: the image view
  // and the selection tool.
  QFButtonGadget::TState State;
};

// Short aliases keep each table row on one line.
constexpr QFButtonGadget::TType Cmd = QFButtonGadget::Command;
constexpr QFButtonGadget::TType Excl = QFButtonGadget::Exclusive;
constexpr QFButtonGadget::TState Up = QFButtonGadget::Up;
constexpr QFButtonGadget::TState Down = QFButtonGadget::Down;
// FillBar tests only Command == 0, so this entry becomes a separator whatever its other fields
// hold.
const TBarEntry Separator = {0, 0, Cmd, 0, false, Up};

// The view bar goes on the left edge at start-up. Separators split the rotations, flip/mirror and
// crop.
const TBarEntry ViewBar[] = {
  {CM_ROTATE_90, CM_ROTATE_90, Cmd, 0, false, Up},
  {CM_ROTATE_180, CM_ROTATE_180, Cmd, 0, false, Up},
  {CM_ROTATE_270, CM_ROTATE_270, Cmd, 0, false, Up},
  Separator,
  {IDB_FLIP, CM_FLIP_IMAGE, Cmd, 0, false, Up},
  {IDB_MIRROR, CM_MIRROR_IMAGE, Cmd, 0, false, Up},
  Separator,
  {CM_CROP_SELECTION, CM_CROP_SELECTION, Cmd, 0, false, Up},
};

const TBarEntry DrawingBar[] = {
  {IDB_COLOR, CM_CHANGE_COLOR, Cmd, IDS_TIP_CHANGE_COLOR, false, Up},
  {IDB_PEN_SIZE, CM_CHANGE_PEN_SIZE, Cmd, IDS_TIP_CHANGE_PEN_SIZE, false, Up},
  Separator,
  {IDB_DRAW_PIPETTE, CM_DRAW_PIPETTE, Excl, IDS_TIP_DRAW_PIPETTE, false, Up},
  {IDB_DRAW_FREEHAND, CM_DRAW_FREEHAND, Excl, IDS_TIP_DRAW_FREEHAND, true, Up},
  {IDB_DRAW_LINE, CM_DRAW_LINE, Excl, IDS_TIP_DRAW_LINE, false, Up},
  {IDB_DRAW_RECTANGLE, CM_DRAW_RECTANGLE, Excl, IDS_TIP_DRAW_RECTANGLE, false, Up},
  {IDB_DRAW_ELLIPSE, CM_DRAW_ELLIPSE, Excl, IDS_TIP_DRAW_ELLIPSE, false, Up},
  {IDB_DRAW_TEXT, CM_DRAW_TEXT, Excl, IDS_TIP_DRAW_TEXT, false, Up},
  Separator,
  {IDB_UNDO, CM_UNDO, Cmd, IDS_TIP_UNDO, false, Up},
};

// The main bar holds CM_TOOL_ZOOM twice: an exclusive zoom tool and, last, a command button for
// the drop-down. KeepClientButton tells the two apart by type.
const TBarEntry MainBar[] = {
  {CM_ACQUIRE_MENU, CM_ACQUIRE_MENU, Cmd, 0, false, Up},
  {CM_FILE_OPEN, CM_FILE_OPEN, Cmd, 0, false, Up},
  {CM_SAVE_FILE, CM_SAVE_FILE, Cmd, 0, false, Up},
  Separator,
  {CM_PRINT_MENU, CM_PRINT_MENU, Cmd, 0, false, Up},
  Separator,
  {CM_COPY_SELECTION, CM_COPY_SELECTION, Cmd, 0, false, Up},
  {CM_PASTE, CM_PASTE, Cmd, 0, false, Up},
  Separator,
  {IDB_VIEW_PREVIEW, CM_VIEW_PREVIEW, Excl, IDS_TIP_VIEW_PREVIEW, false, Up},
  {IDB_VIEW_IMAGE, CM_VIEW_IMAGE, Excl, IDS_TIP_VIEW_IMAGE, false, Down},
  Separator,
  {IDB_TOOL_SELECTION, CM_TOOL_SELECTION, Excl, IDS_TIP_TOOL_SELECTION, false, Down},
  {IDB_TOOL_DRAW, CM_TOOL_DRAW, Excl, IDS_TIP_TOOL_DRAW, false, Up},
  {IDB_TOOL_ZOOM, CM_TOOL_ZOOM, Excl, IDS_TIP_TOOL_ZOOM, false, Up},
  {IDB_DROP_DOWN, CM_TOOL_ZOOM, Cmd, 0, false, Up}, // the drop-down of menu 3
};

const TBarEntry CopyBar[] = {
  {IDB_SCAN, CM_ACQUIRE, Cmd, IDS_TIP_SCAN, false, Up},
  {IDB_PRINT, CM_PRINT_BUTTON, Cmd, IDS_TIP_PRINT, false, Up},
  {IDB_FAX, CM_FAX_BUTTON, Cmd, IDS_TIP_FAX, false, Up},
  Separator,
  {IDB_COPY, CM_SCAN_AND_PRINT, Cmd, IDS_SCAN_AND_PRINT_TIP, false, Up},
};

// Bitmap ids run from IDB_QUICK_FIRST in table order, so the bitmaps must follow that same order.
const TBarEntry QuickBar[] = {
  {IDB_QUICK_FIRST + 0, CM_QUICK_SCANNER, Cmd, IDS_TIP_QUICK_SCANNER, false, Up},
  {IDB_QUICK_FIRST + 1, CM_QUICK_PRINT, Cmd, IDS_TIP_QUICK_PRINT, false, Up},
  {IDB_QUICK_FIRST + 2, CM_QUICK_PRINT2, Cmd, IDS_ZOOM_CAPTION, false, Up},
  {IDB_QUICK_FIRST + 3, CM_QUICK_RESOLUTION, Cmd, IDS_TIP_QUICK_RES, false, Up},
  {IDB_QUICK_FIRST + 4, CM_QUICK_RESOLUTION2, Cmd, IDS_TIP_QUICK_RES2, false, Up},
  {IDB_QUICK_FIRST + 5, CM_QUICK_COLOR, Cmd, IDS_COLOUR_MODE_CAPTION, false, Up},
  {IDB_QUICK_FIRST + 6, CM_QUICK_COLOR2, Cmd, IDS_RESOLUTION_CAPTION, false, Up},
};

// The slots of the toggle commands' bars.
enum { MainSlot, ViewSlot, CopySlot, QuickSlot, DrawingSlot, SimpleSlot };

// The client drives the tool buttons of the page views.
void KeepClientButton(TVelmoraClient* Client, QFButtonGadget* button)
{
  // With no client, buttons are still made, but none is handed to it.
  if (!Client)
    return;
  switch (button->GetId()) {
  case CM_VIEW_PREVIEW: Client->PreviewButton = button; break;
  case CM_VIEW_IMAGE: Client->ImageViewButton = button; break;
  case CM_TOOL_SELECTION: Client->SelectionButton = button; break;
  // Only the exclusive zoom button goes to the client. The drop-down button with the same id is a
  // Command button and is skipped.
  case CM_TOOL_ZOOM:
    if (button->GetButtonType() == QFButtonGadget::Exclusive)
      Client->ZoomButton = button;
    break;
  case CM_DRAW_PIPETTE: case CM_DRAW_FREEHAND: case CM_DRAW_LINE: case CM_DRAW_RECTANGLE: case CM_DRAW_ELLIPSE:
    // The index relies on the five draw command ids being consecutive from CM_DRAW_PIPETTE. For
    // example, CM_DRAW_LINE lands in slot 2.
    Client->DrawingToolButtons[button->GetId() - CM_DRAW_PIPETTE] = button;
    break;
  case CM_TOOL_DRAW: Client->DrawButton = button; break;
  case CM_CHANGE_COLOR:
    Client->ColorButton = button;
    // The colour button is handed over first, so that the client can paint the current colour onto
    // it at once.
    Client->ShowColorOnButton();
    break;
  case CM_DRAW_TEXT: Client->TextToolButton = button; break;
  default: break;
  }
}


void FillBar(TMyDockableControlBar* bar, const TBarEntry* entries, int count, TVelmoraClient* client)
{
  // Entries are taken in table order, so the gadgets follow the rows from top to bottom.
  for (int i = 0; i < count; ++i) {
    const TBarEntry& e = entries[i];
    if (e.Command == 0) {
      // Each separator is a flat gadget 10 wide.
      bar->Insert(new TFlatSeparatorGadget(10));
      continue;
    }
    // The last argument is always false for table buttons.
    auto* button = new QFButtonGadget(e.Glyph, e.Command, e.Type, e.Enabled, e.State, false);
    bar->AddToolTip(button, e.ToolTip);
    // Buttons with ids the client does not drive fall through the switch untouched.
    KeepClientButton(client, button);
  }
}

// The screen point of the frame's client origin as it was before the frame
// was minimized: normal or maximized (the maximized frame's borders lie
// outside the work area).
POINT RestoredClientOrigin(HWND frame)
{
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ::GetWindowPlacement(frame, &wp);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ::GetMonitorInfoA(::MonitorFromRect(&wp.rcNormalPosition, MONITOR_DEFAULTTOPRIMARY), &mi);
  // The minimize and maximize bits are masked off, so the borders are measured for a frame that is
  // neither.
  const auto style = static_cast<DWORD>(::GetWindowLongPtrA(frame, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_MINIMIZE | WS_MAXIMIZE));
  const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrA(frame, GWL_EXSTYLE));
  // Adjusting a zero rectangle leaves the border sizes in it. Left and top come out negative,
  // right and bottom positive, for example {-8,-31,8,8}.
  RECT edges = {0, 0, 0, 0};
  ::AdjustWindowRectEx(&edges, style, ::GetMenu(frame) != nullptr, exStyle);
  POINT window;
  // A maximized frame puts its borders just outside the work area. With a work area at 0,0 and
  // edges {-8,-31,8,8}, the window sits at -8,-8 and its client origin at 0,23.
  if (wp.flags & WPF_RESTORETOMAXIMIZED) {
    window.x = mi.rcWork.left - edges.right;
    window.y = mi.rcWork.top - edges.bottom;
  } else {
    // The normal rectangle is in workspace coordinates.
    window.x = wp.rcNormalPosition.left + mi.rcWork.left - mi.rcMonitor.left;
    window.y = wp.rcNormalPosition.top + mi.rcWork.top - mi.rcMonitor.top;
  }
  // Subtracting the negative left and top edges adds the frame border and caption to the window
  // corner. For example, a normal window at 140,100 with those edges has its client origin at
  // 148,131.
  return POINT{window.x - edges.left, window.y - edges.top};
}

// A docked bar's screen rectangle. While the frame is minimized its docked
// bars keep their places in its client area, which the system has moved
// with the icon: the rectangle is the one they had in the frame the user saw.
owl::TRect DockedBarRect(HWND bar)
{
  RECT r;
  ::GetWindowRect(bar, &r);
  HWND frame = ::GetAncestor(bar, GA_ROOT);
  // Bars with no root, bars that are their own root and bars whose frame is not minimized keep
  // their current screen rectangle.
  if (!frame || frame == bar || !::IsIconic(frame))
    return owl::TRect(r);
  ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&r), 2);
  // The rectangle, now relative to the minimized frame's client area, is moved onto the client
  // origin of the restored frame.
  const POINT origin = RestoredClientOrigin(frame);
  ::OffsetRect(&r, origin.x, origin.y);
  return owl::TRect(r);
}

} // namespace

TMyDockableControlBar* TVelmoraApp::MakeBar(UINT titleId, bool grip)
{
  auto* bar = new TMyDockableControlBar(Frame, LanguageModule);
  // The title stays empty when there is no language module. Longer titles are cut to fit 30
  // characters.
  char title[30] = "";
  if (LanguageModule)
    LanguageModule->LoadString(titleId, title, sizeof title);
  bar->SetCaption(title);
  bar->SetHarbor(Harbor);
  // The grip is inserted before anything else, so it is the bar's first gadget and FillBar's
  // gadgets follow it.
  if (grip)
    bar->Insert(new TGripGadget());
  return bar;
}

void TVelmoraApp::InitToolbar(owl::THarbor* harbor)
{
  TTraceScope scope(Trace, "InitToolbar");
  // The harbor is kept for HideToolbar and MoveToolbars, which use this member rather than a
  // parameter.
  Harbor = harbor;

  TMyDockableControlBar* view = MakeBar(IDS_VIEW_BAR_TITLE, true);
  FillBar(view, ViewBar, static_cast<int>(sizeof ViewBar / sizeof ViewBar[0]), Client);
  harbor->Insert(*view, owl::alLeft);

  TMyDockableControlBar* drawing = MakeBar(IDS_DRAWING_BAR_TITLE, true);
  FillBar(drawing, DrawingBar, static_cast<int>(sizeof DrawingBar / sizeof DrawingBar[0]), Client);
  // Only the colour button paints as a swatch. The cast fails quietly if no such gadget exists.
  if (auto* color = dynamic_cast<QFButtonGadget*>(drawing->GadgetWithId(CM_CHANGE_COLOR)))
    color->SwatchMode = true;
  // The drawing and main bars both dock at the top at this origin. The main bar is inserted
  // second.
  const owl::TPoint origin(0, 0);
  harbor->Insert(*drawing, owl::alTop, &origin);

  TMyDockableControlBar* main = MakeBar(IDS_MAIN_BAR_TITLE, true);
  FillBar(main, MainBar, static_cast<int>(sizeof MainBar / sizeof MainBar[0]), Client);
  // The last button opens menu 3 of the language library.
  auto* drop = dynamic_cast<QFButtonGadget*>(main->GetGadget(main->GadgetCount() - 1));
  if (drop && LanguageModule) {
    owl::TMenuHandle menu(LanguageModule->LoadMenu(IDM_SCAN_AND_PRINT_DROP));
    if (menu) {
      // If the menu has a popup, its first popup is attached; otherwise the loaded menu itself is.
      HMENU popup = ::GetSubMenu(menu.Get(), 0);
      drop->AttachPopupMenu(popup ? popup : menu.Get(), main);
      // The bitmap-menu engine prepares the attached popup only when the frame has one and the
      // attach produced a popup.
      if (TBmpMenu* engine = Frame->GetBmpMenu())
        if (drop->GetPopupMenu())
          engine->PrepareMenu(drop->GetPopupMenu()->GetHandle(), false);
    }
  }
  harbor->Insert(*main, owl::alTop, &origin);

  TMyDockableControlBar* copy = MakeBar(IDS_COPY_BAR_TITLE, true);
  FillBar(copy, CopyBar, static_cast<int>(sizeof CopyBar / sizeof CopyBar[0]), Client);
  // The copy and quick bars both dock at the bottom, the copy bar first.
  harbor->Insert(*copy, owl::alBottom);

  TMyDockableControlBar* quick = MakeBar(IDS_QUICK_BAR_TITLE, true);
  FillBar(quick, QuickBar, static_cast<int>(sizeof QuickBar / sizeof QuickBar[0]), Client);
  harbor->Insert(*quick, owl::alBottom);

  // The panel's window comes first, so that the bar finds it when it is made.
  EasyBar = new TEasyBar(Frame, Client, LanguageModule);
  EasyBar->SetSettings(Settings);
  TMyDockableControlBar* simple = MakeBar(IDS_SIMPLE_BAR_TITLE, false);
  simple->Insert(new owl::TControlGadget(*EasyBar, owl::TGadget::None));
  // The simple bar has no grip; its only gadget is the panel window.
  harbor->Insert(*simple, owl::alRight);

  // The slots match the enum, so the toggle commands, SaveToolbars and MoveToolbars all find each
  // bar by the same index.
  Bars[MainSlot] = main;
  Bars[ViewSlot] = view;
  Bars[CopySlot] = copy;
  Bars[QuickSlot] = quick;
  Bars[DrawingSlot] = drawing;
  Bars[SimpleSlot] = simple;
}

int TVelmoraApp::GetToolbarLocation(TMyDockableControlBar* bar)
{
  // A bar that is null or has no slip counts as docked at the top.
  owl::TDockingSlip* slip = bar ? bar->GetSlip() : nullptr;
  return slip ? slip->GetLocation() : owl::alTop;
}

void TVelmoraApp::MoveToolbar(owl::THarbor* harbor, TMyDockableControlBar* bar)
{
  TTraceScope scope(Trace, "MoveToolbar");
  if (!harbor || !bar)
    return;
  const std::string section = bar->PlacementSection();
  // Visible defaults to 1: a bar never saved counts as shown.
  const int visible = ReadSettingInt(section.c_str(), "Visible", 1);
  int location = ReadSettingInt(section.c_str(), "Location", 255);
  // 255 is the marker for a Location that was never stored.
  if (location == 255) {
    // Never stored: only the copy bar moves, to float over the frame.
    if (bar == Bars[CopySlot] && Frame && Frame->GetHandle()) {
      const owl::TRect r = Frame->GetWindowRect();
      const owl::TPoint at(r.left + 50, r.top + 100);
      harbor->Move(*bar, owl::alNone, &at);
    }
    return;
  }
  // A bar saved as hidden is not moved and stays where InitToolbar put it.
  if (visible != 1)
    return;
  // Location is known to be stored here, so the default of 1 never takes effect.
  location = ReadSettingInt(section.c_str(), "Location", 1);
  // Reading Left with two different defaults tells whether it is stored. A missing value gives 254
  // against 255; a stored value gives the same number twice.
  const bool stored = ReadSettingInt(section.c_str(), "Left", 254) == ReadSettingInt(section.c_str(), "Left", 255);
  const owl::TPoint at(ReadSettingInt(section.c_str(), "Left", 255), ReadSettingInt(section.c_str(), "Top", 255));
  // A damaged value names no docking area: the bar docks at the top rather than nowhere.
  if (location < owl::alNone || location > owl::alRight)
    location = owl::alTop;
  // Without a stored Left, the harbor picks the position within the area.
  harbor->Move(*bar, static_cast<owl::TAbsLocation>(location), stored ? &at : nullptr);
}

void TVelmoraApp::SaveToolbarPlacement(TMyDockableControlBar* bar)
{
  if (!bar || !bar->GetHandle())
    return;
  const std::string section = bar->PlacementSection();
  // A hidden bar records only Visible = 0. Its last Location and rectangle stay as they were.
  if (!bar->IsShown()) {
    WriteSettingInt(section.c_str(), "Visible", 0);
    return;
  }
  WriteSettingInt(section.c_str(), "Location", GetToolbarLocation(bar));
  // The docked rectangle is the one shown in the restored frame even while the frame is minimized.
  // The floating slip's window rectangle replaces it when the bar floats.
  owl::TRect r = DockedBarRect(bar->GetHandle());
  if (auto* floating = dynamic_cast<owl::TFloatingSlip*>(bar->GetSlip()))
    if (floating->GetHandle())
      r = floating->GetWindowRect();
  WriteSettingInt(section.c_str(), "Left", r.left);
  WriteSettingInt(section.c_str(), "Top", r.top);
  WriteSettingInt(section.c_str(), "Width", r.Width());
  WriteSettingInt(section.c_str(), "Height", r.Height());
  // Visible is written last, after the placement it describes.
  WriteSettingInt(section.c_str(), "Visible", 1);
}

void TVelmoraApp::ToggleToolbar(TMyDockableControlBar* bar, owl::THarbor* harbor)
{
  if (!bar || !bar->GetHandle())
    return;
  // Whether the bar is shown decides the direction of the toggle.
  if (bar->IsShown())
    HideToolbar(bar);
  else
    ShowToolbar(bar, harbor);
}

void TVelmoraApp::HideToolbar(TMyDockableControlBar* bar)
{
  // Placement is saved while the bar is still shown, so Location and the rectangle are written,
  // not just Visible = 0.
  SaveToolbarPlacement(bar);
  if (Harbor)
    Harbor->Remove(*bar);
}

void TVelmoraApp::ShowToolbar(TMyDockableControlBar* bar, owl::THarbor* harbor)
{
  // Showing always docks at the top. The stored placement is not read again here.
  if (harbor)
    harbor->Insert(*bar, owl::alTop);
}

void TVelmoraApp::SaveToolbars()
{
  // Five of the six slots: the simple bar's placement is neither saved here nor restored by
  // MoveToolbars.
  for (int slot : {MainSlot, ViewSlot, QuickSlot, CopySlot, DrawingSlot})
    SaveToolbarPlacement(Bars[slot]);
}

void TVelmoraApp::MoveToolbars()
{
  // Each bar is moved through the member Harbor. MoveToolbar returns at once when InitToolbar has
  // not set it.
  for (int slot : {MainSlot, ViewSlot, CopySlot, QuickSlot, DrawingSlot})
    MoveToolbar(Harbor, Bars[slot]);
}
