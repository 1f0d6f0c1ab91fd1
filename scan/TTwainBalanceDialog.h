// Scanner settings page: brightness and contrast, each an edit and a slider
// that follow each other.
#pragma once
#include "base/TSettingsPage.h"
#include "scan/TTWAINSettingStruct.h"

namespace owl { class TEdit; class TTrackBar; }

class TTwainBalanceDialog : public TSettingsPage {
public:
  TTwainBalanceDialog(owl::TPropertySheet* sheet, TTWAINBalanceStruct* record, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  // A text that is no whole number keeps the page; one out of -100..100 is
  // brought to the nearer end.
  bool CanLeave() override;
  void Commit();
  const TTWAINBalanceStruct& GetCopy() const { return Copy; }

  // A slider position as the edit shows it: position - 100, "+" for 0 and up.
  static std::string BalanceText(int position);

  DECLARE_RESPONSE_TABLE(TTwainBalanceDialog);

private:
  void EvHScroll(UINT code, int position, HWND slider);
  void BrightnessChanged(UINT code);
  void ContrastChanged(UINT code);
  void EditChanged(owl::TEdit& edit, owl::TTrackBar& slider);
  bool CheckEdit(owl::TEdit& edit);

  TTWAINBalanceStruct* Record;
  TTWAINBalanceStruct Copy;
  owl::TEdit* Brightness;
  owl::TEdit* Contrast;
  owl::TTrackBar* BrightnessBar;
  owl::TTrackBar* ContrastBar;
};
