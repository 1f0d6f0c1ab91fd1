// The picture information dialog (template 7 of the language library): the
// page's name, width, height and image size, and its resolution, which the
// user may change (a whole number from 1 to 4800).
#pragma once
#include <string>
#include "base/TCenterDialog.h"

namespace owl { class TEdit; class TStatic; class TUpDown; }

class TInformationDialog : public TCenterDialog {
public:
  // The transfer record: five text fields of 50 bytes each.
  static const int FieldBytes = 50;
  struct TRecord {
    char Name[FieldBytes];
    char Width[FieldBytes];
    char Height[FieldBytes];
    char Resolution[FieldBytes];
    char Size[FieldBytes];
  };

  // parent: the main window; strings: the language library (template 7).
  TInformationDialog(owl::TWindow* parent, TRecord* record, owl::TModule* strings);

  // The base set-up, then the spin control's range.
  void SetupWindow() override;

  // "%d pixels / %.2f cm / %.2f inch"; empty when dpi is not positive.
  static std::string SideText(int pixels, int dpi);
  // "%d bytes" below 1024, "%.1f kb" below 1048576, else "%.1f Mb".
  static std::string SizeText(unsigned long bytes);
  // text into one field, cut to 49 characters.
  static void SetField(char* field, const std::string& text);

private:
  owl::TStatic* Name;
  owl::TStatic* Width;
  owl::TStatic* Height;
  owl::TEdit* Resolution;
  owl::TStatic* Size;
  owl::TUpDown* Spin;
};
