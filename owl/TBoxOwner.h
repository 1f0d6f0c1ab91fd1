// The owner of one message box, for the call that shows it:
//   ::MessageBoxA(owl::TBoxOwner(owner), text, caption, type);
// A box asked for without an owner gets the one TApplication::BoxOwner
// gives, so that it puts the program in its modal state. A box gives its
// owner back enabled when it ends, even one that an outer loop (a print
// job) holds disabled; such an owner is disabled again at once, before
// anything else runs.
#pragma once
#include <windows.h>
#include "owl/TApplication.h"

namespace owl {

class TBoxOwner {
public:
  explicit TBoxOwner(HWND owner)
    : Owner(TApplication::BoxOwner(owner)), HeldDisabled(Owner && !::IsWindowEnabled(Owner)) {}
  ~TBoxOwner()
  {
    if (HeldDisabled && ::IsWindow(Owner) && ::IsWindowEnabled(Owner))
      ::EnableWindow(Owner, FALSE);
  }
  TBoxOwner(const TBoxOwner&) = delete;
  TBoxOwner& operator=(const TBoxOwner&) = delete;

  operator HWND() const { return Owner; }

private:
  HWND Owner;
  bool HeldDisabled;
};

} // namespace owl
