// A document window inside the MDI client.
#pragma once
#include "owl/TFrameWindow.h"

namespace owl {

class TMDIClient;

class TMDIChild : public TFrameWindow {
public:
  TMDIChild(TMDIClient& parent, const char* title = nullptr, TWindow* clientWnd = nullptr,
            bool shrinkToClient = false, TModule* module = nullptr);

  const char* GetClassName() override { return "OwlMDIChild"; }
  void GetWindowClass(WNDCLASSA& wc) override;
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void Destroy(int retVal = 0) override;
  // Commands of a document window go to its focus chain first, then to itself.
  HWND GetCommandTarget() override;
  // Once this window is active or renamed, the frame sets its caption anew.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  HWND PerformCreate() override;
};

} // namespace owl
