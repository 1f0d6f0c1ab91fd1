// The MDI client window of an MDI frame (the system's MDICLIENT class).
#pragma once
#include "owl/TWindow.h"

namespace owl {

class TMDIChild;

class TMDIClient : public TWindow {
public:
  explicit TMDIClient(TModule* module = nullptr);

  const char* GetClassName() override { return "MDICLIENT"; }
  // The active document window, or null.
  TMDIChild* GetActiveMDIChild() const;
  HWND GetActiveMDIChildHandle() const;
  // The Window menu position for the list of document windows.
  void SetWindowMenu(HMENU menu) { WindowMenu = menu; }

protected:
  HWND PerformCreate() override;
  HMENU WindowMenu = nullptr;
};

} // namespace owl
