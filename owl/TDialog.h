// A dialog from a template of a module, modal (Execute) or modeless (Create).
#pragma once
#include "owl/TControl.h"
#include "owl/TWindow.h"

namespace owl {

class TDialog : public TWindow {
public:
  TDialog(TWindow* parent, UINT resId, TModule* module = nullptr);
  TDialog(TWindow* parent, const char* resName, TModule* module = nullptr);

  // Runs the dialog modally; the result of CloseWindow / EndDialog, or -1.
  virtual int Execute();
  // Makes the dialog modeless.
  bool Create() override;
  void Destroy(int retVal = 0) override;
  void CloseWindow(int retVal = IDCANCEL) override;

  // Set-up puts the record's values into the controls that take part in
  // the transfer, in the order they were made; OK reads them back.
  void SetupWindow() override;
  void SetTransferBuffer(void* buffer) { TransferBuffer = buffer; }
  void* GetTransferBuffer() const { return TransferBuffer; }
  void TransferData(TTransferDirection direction);

  bool IsModal() const { return Modal; }
  UINT GetResId() const { return ResId; }

  virtual void CmOk();
  virtual void CmCancel();
  // The title bar's close box ends the dialog as Cancel does.
  void EvClose() { CmCancel(); }

  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  DECLARE_RESPONSE_TABLE(TDialog);

protected:
  const char* TemplateName() const;

  UINT ResId = 0;
  std::string ResName;
  bool Modal = false;
  void* TransferBuffer = nullptr;
};

} // namespace owl
