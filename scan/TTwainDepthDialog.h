// Scanner settings page: resolution and colour mode. Resolutions above
// 400 dpi go only with black and white.
#pragma once
#include <string>
#include "base/TSettingsPage.h"
#include "scan/TTWAINSettingStruct.h"

namespace owl { class TComboBox; }

class TTwainDepthDialog : public TSettingsPage {
public:
  TTwainDepthDialog(owl::TPropertySheet* sheet, TTWAINDepthStruct* record, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  void Commit();
  const TTWAINDepthStruct& GetCopy() const { return Copy; }
  UINT ColorSampleBitmap() const;
  UINT ResolutionSampleBitmap() const;

  DECLARE_RESPONSE_TABLE(TTwainDepthDialog);

private:
  void ColorChanged();
  void ResolutionChanged();
  int SelectedResolution() const;
  // 1, 2 or 3 for the selected colour mode's name; 0 for any other text.
  int SelectedMode() const;
  bool BlackWhiteSelected() const;
  std::string ModeName(int stringId) const;
  void EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item);

  TTWAINDepthStruct* Record;
  TTWAINDepthStruct Copy;
  owl::TComboBox* Color;
  owl::TComboBox* Resolution;
};
