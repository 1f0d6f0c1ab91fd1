// The main window of a multiple-document program: a frame around an MDI client.
#pragma once
#include "owl/TFrameWindow.h"

namespace owl {

class TMDIClient;

class TMDIFrame : public TFrameWindow {
public:
  TMDIFrame(const char* title, UINT menuResId, TMDIClient& clientWnd, TModule* module = nullptr);

  const char* GetClassName() override { return "OwlMDIFrame"; }
  TMDIClient* GetClientWindow() const;
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Commands start at the focus window when it is inside the client, else
  // at the active document window, else at the client; a hidden document
  // window is never the start.
  HWND GetCommandTarget() override;
  // The menu bar's popup that holds the MDI window commands lists the
  // document windows.
  void SetupWindow() override;
  // The caption from the frame's title, with the active document's title
  // added by the system while that window is maximized.
  void UpdateCaption();
  void EvSize(UINT sizeType, const TSize& size);

  DECLARE_RESPONSE_TABLE(TMDIFrame);

protected:
  UINT MenuResId;
};

} // namespace owl
