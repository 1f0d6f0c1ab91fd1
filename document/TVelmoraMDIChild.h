// The MDI child frame around a document window.
#pragma once
#include "owl/TMDIChild.h"

class TVelmoraMDIChild : public owl::TMDIChild {
public:
  TVelmoraMDIChild(owl::TMDIClient& client, const char* title, owl::TWindow* document);
  ~TVelmoraMDIChild() override;
  void SetupWindow() override;
};
