// Print settings page: what happens to an image larger or smaller than the
// printable area.
#pragma once
#include "base/TSettingsPage.h"
#include "print/TPropertyStruct.h"

namespace owl { class TCheckBox; class TRadioButton; }

class TPrintClipDialog : public TSettingsPage {
public:
  TPrintClipDialog(owl::TPropertySheet* sheet, const TPrintClipStruct& settings, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  void SaveSettings(TPrintClipStruct& settings);
  const TPrintClipStruct& GetCopy() const { return Copy; }
  // The previews of a too large and of a small image.
  UINT LargePreviewBitmap() const;
  UINT SmallPreviewBitmap() const;

  DECLARE_RESPONSE_TABLE(TPrintClipDialog);

private:
  void RepaintLarge();
  void RepaintSmall();
  void EvDrawItem(UINT ctlId, DRAWITEMSTRUCT& item);

  TPrintClipStruct Copy;
  owl::TRadioButton* Shrink;
  owl::TRadioButton* Clip;
  owl::TCheckBox* Enlarge;
};
