// The MDI client window of an MDI frame (the system's MDICLIENT class).
#pragma once
#include <vector>
#include "owl/Geometry.h"
#include "owl/TWindow.h"

namespace owl {

class TMDIChild;

class TMDIClient : public TWindow {
public:
  // The command id of the first document window's entry in the Window menu's
  // list; the next ones follow it. Above the system's command ids (SC_SIZE
  // and up), which the menu enablers leave alone, so that the entries keep
  // the state and the check mark that MDI gives them: below, as 32001, they
  // would be grayed as commands that no window handles.
  enum { FirstChildId = 0xFF00 };

  explicit TMDIClient(TModule* module = nullptr);

  const char* GetClassName() override { return "MDICLIENT"; }
  // The active document window, or null.
  TMDIChild* GetActiveMDIChild() const;
  HWND GetActiveMDIChildHandle() const;
  // The Window menu position for the list of document windows.
  void SetWindowMenu(HMENU menu) { WindowMenu = menu; }

  // Window > Tile (WM_MDITILE, MDITILE_VERTICAL or MDITILE_HORIZONTAL, with
  // MDITILE_SKIPDISABLED): the system's arrangement, every window moved
  // before any is drawn.
  void TileChildren(UINT how);
  // Window > Cascade (WM_MDICASCADE, with MDITILE_SKIPDISABLED): the system's
  // arrangement, drawn in the same way.
  void CascadeChildren(UINT how);

protected:
  HWND PerformCreate() override;
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  HMENU WindowMenu = nullptr;

private:
  // The windows to arrange, top of the Z order first: shown, not owned, not
  // minimized (icons tells whether any is), enabled when how asks for it;
  // area is the client's. Restores a maximized window first. False when
  // there is nothing to arrange.
  bool WindowsToArrange(UINT how, std::vector<HWND>& windows, bool& icons, RECT& area);
  // Puts the windows in their places with drawing off, lines up the icons,
  // and draws everything once.
  void MoveWindows(const std::vector<HWND>& windows, const std::vector<TRect>& places, bool icons);
};

} // namespace owl
