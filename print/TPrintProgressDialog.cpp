/*
 * Shows a centred dialog whose text control holds the job title, put into that control's own
 * template text.
 */
#include "print/TPrintProgressDialog.h"
#include <cstdio>
#include "base/TextFormat.h"
#include "resources/LanguageIds.h"

TPrintProgressDialog::TPrintProgressDialog(owl::TWindow* parent, owl::TModule* languageModule, const char* title)
  : TCenterDialog(parent, IDD_PRINT_PROGRESS, languageModule)
{
  // A null title is stored as empty, and a longer title is cut to the 259 characters that Title
  // holds.
  std::snprintf(Title, sizeof Title, "%s", title ? title : "");
}

void TPrintProgressDialog::SetupWindow()
{
  TCenterDialog::SetupWindow();
  // The base SetupWindow runs first so that the control exists, and its text from the template
  // serves as the format.
  char format[260] = "";
  ::GetDlgItemTextA(GetHandle(), IDC_PRINT_PROGRESS_TEXT, format, sizeof format);
  char text[520];
  FormatText(text, sizeof text, format, "s", Title);
  ::SetDlgItemTextA(GetHandle(), IDC_PRINT_PROGRESS_TEXT, text);
}
