// Options sheet page: the scanner switches of the settings record (show the
// scanner's interface, report errors, trace, what to negotiate and use).
#pragma once
#include "base/TSettingsPage.h"
#include "print/TPropertyStruct.h"

namespace owl { class TCheckBox; }

class TTwainSetDialog : public TSettingsPage {
public:
  TTwainSetDialog(owl::TPropertySheet* sheet, const TPropertyStruct* settings, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  // The fifteen switches into the record and the registry (after OK).
  void SaveSettings(TPropertyStruct* settings);
  const TPropertyStruct& GetCopy() const { return Copy; }

  DECLARE_RESPONSE_TABLE(TTwainSetDialog);

private:
  void UpdateUseBoxes();
  owl::TCheckBox* Box(int id) const;

  TPropertyStruct Copy;
  owl::TCheckBox* Boxes[15];
};
