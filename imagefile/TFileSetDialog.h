// Options sheet page: the file part of the settings record, the question for
// a further page, the file types that open with the program and the Still
// Image registration. The last two are applied when the sheet applies its
// pages.
#pragma once
#include "base/TSettingsPage.h"
#include "print/TPropertyStruct.h"

namespace owl { class TCheckBox; class TComboBox; class TEdit; class TRadioButton; class TUpDown; }

class TFileSetDialog : public TSettingsPage {
public:
  TFileSetDialog(owl::TPropertySheet* sheet, const TPropertyStruct* settings, owl::TModule* strings);

  void SetupWindow() override;
  void CleanupWindow() override;
  void Apply() override;
  // The file part into the record and "FilePage", the question's switch (after OK).
  void SaveSettings(TPropertyStruct* settings);
  const TPropertyStruct& GetCopy() const { return Copy; }

  DECLARE_RESPONSE_TABLE(TFileSetDialog);

private:
  void UpdateDpiCombo();
  // Box for a pair of extensions: checked for both, indeterminate for one.
  void ShowPair(owl::TCheckBox& box, const char* first, const char* second);
  void ApplyPair(owl::TCheckBox& box, const char* first, const char* second);

  TPropertyStruct Copy;
  bool AskForNextPage = true;
  owl::TRadioButton* AssumeDpi;
  owl::TRadioButton* WarnDpi;
  owl::TComboBox* AssumedDpi;
  owl::TEdit* JpegQuality;
  owl::TUpDown* JpegSpin;
  owl::TCheckBox* Bmp;
  owl::TCheckBox* Pcx;
  owl::TCheckBox* ScanInverted;
  owl::TCheckBox* Jpg;
  owl::TCheckBox* Tif;
  owl::TCheckBox* AskNextPage;
  owl::TCheckBox* StillImage;
};
