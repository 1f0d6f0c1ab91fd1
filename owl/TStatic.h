// A static text control; takes part in the transfer once enabled.
#pragma once
#include "owl/TControl.h"

namespace owl {

class TStatic : public TControl {
public:
  // textLimit: the record field's size in bytes, the terminating zero included.
  TStatic(TWindow* parent, int resId, UINT textLimit = 0, TModule* module = nullptr);

  UINT Transfer(void* buffer, TTransferDirection direction) override;
  UINT GetTextLimit() const { return TextLimit; }
  void SetText(const char* text) { SetCaption(text); }
  std::string GetText() const;

private:
  UINT TextLimit;
};

} // namespace owl
