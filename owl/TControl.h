// A control of a dialog template, bound to its window by id when the dialog
// is set up; it may take part in the dialog's transfer record.
#pragma once
#include "owl/TWindow.h"

namespace owl {

enum class TTransferDirection { GetData, SetData };

class TControl : public TWindow {
public:
  TControl(TWindow* parent, int resId, TModule* module = nullptr);

  // Binds the object to the parent dialog's control of its id.
  bool Create() override;

  int GetId() const { return ResId; }

  // Copies the control's value from (SetData) or into (GetData) the record at
  // buffer; answers the bytes it takes in the record, 0 for none.
  virtual UINT Transfer(void* buffer, TTransferDirection direction);
  void EnableTransfer() { TransferEnabled = true; }
  void DisableTransfer() { TransferEnabled = false; }
  bool IsTransferEnabled() const { return TransferEnabled; }

protected:
  int ResId;
  bool TransferEnabled = false;
};

// A control's text in a record field of textLimit bytes, zero included.
UINT TransferText(HWND control, char* field, UINT textLimit, TTransferDirection direction);

} // namespace owl
