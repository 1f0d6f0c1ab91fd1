// The MDI client under a bitmap-menu frame: it reaches the frame's engine.
#pragma once
#include "owl/TMDIClient.h"

class TBmpMenu;

class TBmpMenuMDIClient : public owl::TMDIClient {
public:
  explicit TBmpMenuMDIClient(owl::TModule* module = nullptr) : owl::TMDIClient(module) {}
  ~TBmpMenuMDIClient() override;
  // The frame's engine, or none.
  TBmpMenu* GetBmpMenu() const;
};
