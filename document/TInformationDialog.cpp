#include "document/TInformationDialog.h"
#include <cstdio>
#include "base/TextFormat.h"
#include "document/DpiRule.h"
#include "owl/TEdit.h"
#include "owl/TModule.h"
#include "owl/TStatic.h"
#include "owl/TUpDown.h"
#include "resources/LanguageIds.h"

TInformationDialog::TInformationDialog(owl::TWindow* parent, TRecord* record, owl::TModule* strings)
  : TCenterDialog(parent, IDD_PICTURE_INFORMATION, strings)
{
  // The record's fields follow the order in which the controls are made.
  Name = new owl::TStatic(this, IDC_INFO_NAME, FieldBytes);
  Name->EnableTransfer();
  Width = new owl::TStatic(this, IDC_INFO_WIDTH, FieldBytes);
  Width->EnableTransfer();
  Height = new owl::TStatic(this, IDC_INFO_HEIGHT, FieldBytes);
  Height->EnableTransfer();
  Resolution = new owl::TEdit(this, IDC_INFO_RESOLUTION, FieldBytes);
  // A typed value beyond the spin's range is refused with a word rather than
  // taken as typed: 0 or a slip such as 60000 would otherwise become the
  // page's resolution, and its file's, without the user knowing.
  char format[128] = "";
  if (strings)
    strings->LoadString(IDS_RESOLUTION_RANGE, format, sizeof format);
  char refusal[160];
  FormatText(refusal, sizeof refusal, format, "dd", MinPageDpi, MaxPageDpi);
  Resolution->SetNumericRange(MinPageDpi, MaxPageDpi, refusal);
  Size = new owl::TStatic(this, IDC_INFO_SIZE, FieldBytes);
  Size->EnableTransfer();
  Spin = new owl::TUpDown(this, IDC_INFO_SPIN, Resolution);
  SetTransferBuffer(record);
}

void TInformationDialog::SetupWindow()
{
  TCenterDialog::SetupWindow();
  Spin->SetRange(MinPageDpi, MaxPageDpi);
}

std::string TInformationDialog::SideText(int pixels, int dpi)
{
  if (dpi <= 0)
    return std::string();
  char text[96];
  std::snprintf(text, sizeof text, "%d pixels / %.2f cm / %.2f inch", pixels, pixels * 2.54 / dpi,
                static_cast<double>(pixels) / dpi);
  return text;
}

std::string TInformationDialog::SizeText(unsigned long bytes)
{
  char text[64];
  if (bytes < 1024)
    std::snprintf(text, sizeof text, "%lu bytes", bytes);
  else if (bytes < 1048576)
    std::snprintf(text, sizeof text, "%.1f kb", bytes / 1024.0);
  else
    std::snprintf(text, sizeof text, "%.1f Mb", bytes / 1048576.0);
  return text;
}

void TInformationDialog::SetField(char* field, const std::string& text)
{
  std::snprintf(field, FieldBytes, "%s", text.c_str());
}
