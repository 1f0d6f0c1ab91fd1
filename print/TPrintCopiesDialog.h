// Print settings page: zoom, copies, filling the sheet, four pages per sheet.
#pragma once
#include <string>
#include "base/TSettingsPage.h"
#include "print/TPropertyStruct.h"

namespace owl { class TCheckBox; class TEdit; class TUpDown; }

class TPrintCopiesDialog : public TSettingsPage {
public:
  TPrintCopiesDialog(owl::TPropertySheet* sheet, const TPrintCopyStruct& settings, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  // The whole copy part (JobCopies too) into the record; the four stored values to "PrintPage".
  void SaveSettings(TPrintCopyStruct& settings);
  const TPrintCopyStruct& GetCopy() const { return Copy; }
  UINT ZoomPreviewBitmap() const;
  UINT CopyPreviewBitmap() const;

  // The number that the text's leading digits make; 0 without digits.
  static int LeadingNumber(const std::string& text);

  DECLARE_RESPONSE_TABLE(TPrintCopiesDialog);

private:
  void ZoomChanged(UINT code);
  void CopiesChanged(UINT code);
  void CmMultiImages();
  void CmMultiPage();
  void CopiesDisplay();
  void EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item);

  TPrintCopyStruct Copy;
  owl::TEdit* Zoom;
  owl::TUpDown* ZoomSpin;
  owl::TEdit* Copies;
  owl::TUpDown* CopiesSpin;
  owl::TCheckBox* MultiImages;
  owl::TCheckBox* MultiPage;
};
