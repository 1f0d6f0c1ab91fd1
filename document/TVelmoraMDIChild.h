// The MDI child frame around a document window.
#pragma once
#include "widgets/TBmpMenuMDIChild.h"

class TVelmoraMDIChild : public TBmpMenuMDIChild {
public:
  TVelmoraMDIChild(owl::TMDIClient& client, const char* title, owl::TWindow* document);
  ~TVelmoraMDIChild() override;
  void SetupWindow() override;
  // While its document is in use the window stays: it goes once the
  // outermost loop is back.
  void Destroy(int retVal = 0) override;
};
