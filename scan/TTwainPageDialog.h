// Scanner settings page: page size and orientation.
#pragma once
#include "base/TSettingsPage.h"
#include "scan/TTWAINSettingStruct.h"

namespace owl { class TComboBox; class TRadioButton; }

class TTwainPageDialog : public TSettingsPage {
public:
  TTwainPageDialog(owl::TPropertySheet* sheet, TTWAINSettingStruct* record, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  // The page's part into the record and "ScannerSettings" (after OK).
  void Commit();
  const TTWAINPageStruct& GetCopy() const { return Copy; }
  // The orientation picture: 15 portrait, 16 landscape, 0 none.
  UINT SampleBitmap() const;

  DECLARE_RESPONSE_TABLE(TTwainPageDialog);

private:
  void RepaintSample();
  void EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item);

  TTWAINSettingStruct* Record;
  TTWAINPageStruct Copy;
  owl::TRadioButton* Portrait;
  owl::TRadioButton* Landscape;
  owl::TComboBox* PageSize;
};
