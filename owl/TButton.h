// A push button control: made by the object, or bound to a dialog's control
// of the same id when the dialog is set up. An owner-drawn button draws
// itself in ODADrawEntire, called from its parent's WM_DRAWITEM.
#pragma once
#include "owl/TWindow.h"

namespace owl {

class TButton : public TWindow {
public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
          bool isDefault = false, TModule* module = nullptr);
  // The control with this id in the parent dialog's template.
  TButton(TWindow* parent, int resourceId, TModule* module = nullptr);

  const char* GetClassName() override { return "BUTTON"; }
  bool Create() override;
  int GetId() const { return static_cast<int>(Attr.Id); }

  // Owner drawing: the whole button.
  virtual void ODADrawEntire(DRAWITEMSTRUCT& drawInfo) { (void)drawInfo; }
  // Hands a parent's WM_DRAWITEM to the owner-drawn button it names; false
  // when the item is not such a button.
  static bool DispatchDrawItem(DRAWITEMSTRUCT& drawInfo);

protected:
  bool FromResource = false;
};

} // namespace owl
