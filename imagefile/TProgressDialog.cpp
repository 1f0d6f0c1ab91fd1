#include "imagefile/TProgressDialog.h"
#include "base/TextFormat.h"
#include "imagefile/JobResources.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"
#include <commctrl.h>
#include <cstdio>

namespace {

UINT TemplateOf(int mode)
{
  return mode == TProgressDialog::OperationMode ? IDD_PROGRESS_OPERATION : IDD_PROGRESS_FILE;
}

const char* ClipOf(int mode)
{
  switch (mode) {
  case TProgressDialog::OperationMode: return "AVI_PROGRESS";
  case TProgressDialog::LoadMode: return "AVI_LOADFILE";
  default: return "AVI_SAVEFILE";
  }
}

} // namespace

TProgressDialog::TProgressDialog(owl::TWindow* parent, const char* text, int mode, owl::TModule* strings)
  // The templates are the program's own resources, not the language library's.
  : TCenterDialog(parent, TemplateOf(mode)), Text(text ? text : ""), Mode(mode), Strings(strings)
{
  // The templates hold an animation control.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_ANIMATE_CLASS};
  ::InitCommonControlsEx(&controls);
}

TProgressDialog::~TProgressDialog()
{
  if (Timer && GetHandle())
    ::KillTimer(GetHandle(), Timer);
}

void TProgressDialog::SetupWindow()
{
  TCenterDialog::SetupWindow();
  Timer = ::SetTimer(GetHandle(), TimerId, PollMs, nullptr);
  if (Mode == OperationMode) {
    char caption[50] = "";
    if (Strings)
      Strings->LoadString(IDS_PROGRESS_CAPTION, caption, sizeof caption);
    SetCaption(caption);
    ::SetDlgItemTextA(GetHandle(), IDC_PROGRESS_TEXT, Text);
  } else {
    SetCaption(Text);
  }
  // The clip is the program's; without it the dialog simply shows none.
  ::SendDlgItemMessageA(GetHandle(), IDC_PROGRESS_CLIP, ACM_OPENA, 0,
                        reinterpret_cast<LPARAM>(ClipOf(Mode)));
  ShowPercent(0);
}

void TProgressDialog::ShowPercent(int n)
{
  char format[50] = "";
  if (Strings)
    Strings->LoadString(IDS_PROGRESS_LABEL, format, sizeof format);
  char label[80];
  if (FormatTakes(format, "d"))
    std::snprintf(label, sizeof label, format, n);
  else
    std::snprintf(label, sizeof label, "%d", n);
  ::SetDlgItemTextA(GetHandle(), IDC_PROGRESS_LABEL, label);
  // An operation's steps keep its queue full of step messages, which come
  // before paint messages: the dialog paints what waits here.
  ::UpdateWindow(GetHandle());
}

void TProgressDialog::EndWork(int result)
{
  WorkEnded = true;
  TCenterDialog::Destroy(result);
}

void TProgressDialog::Destroy(int retVal)
{
  // CmOk, CmCancel and the close box all end a dialog here.
  if (WorkEnded)
    TCenterDialog::Destroy(retVal);
}
