// A document frame whose menus (its system menu) are drawn by the engine of
// the bitmap-menu frame it lives in.
#pragma once
#include "owl/TMDIChild.h"

class TBmpMenu;

class TBmpMenuMDIChild : public owl::TMDIChild {
public:
  TBmpMenuMDIChild(owl::TMDIClient& client, const char* title = nullptr, owl::TWindow* clientWnd = nullptr,
                   bool shrinkToClient = false, owl::TModule* module = nullptr)
    : owl::TMDIChild(client, title, clientWnd, shrinkToClient, module) {}
  ~TBmpMenuMDIChild() override;
  void SetupWindow() override;
  // The frame's engine through the client, or none.
  TBmpMenu* GetBmpMenu() const;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};
