// Print settings page: where the image goes on the sheet.
#pragma once
#include "base/TSettingsPage.h"
#include "print/TPropertyStruct.h"

namespace owl { class TRadioButton; }

class TPrintAlignDialog : public TSettingsPage {
public:
  TPrintAlignDialog(owl::TPropertySheet* sheet, const TPrintAlignStruct& settings, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  // The page's values into the record and "PrintPage" (after OK).
  void SaveSettings(TPrintAlignStruct& settings);
  const TPrintAlignStruct& GetCopy() const { return Copy; }
  // The preview for the checked pair; 0 when a row or a column has none.
  UINT PreviewBitmap() const;

  DECLARE_RESPONSE_TABLE(TPrintAlignDialog);

private:
  void Repaint();
  void EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item);

  TPrintAlignStruct Copy;
  owl::TRadioButton* Horizontal[3]; // left, centre, right
  owl::TRadioButton* Vertical[3];   // top, centre, bottom
};
