/*
 * Implements each QvDialogs operation by building the matching form on the stack and running it
 * modally through RunForm, or by handing file dialogs to RunFileDialog with a flag for save.
 */
#include "drawdialogs/TQvDialogs.h"
#include "drawdialogs/FileDialogs.h"
#include "drawdialogs/FormInstances.h"
#include "drawdialogs/TLineThickness.h"
#include "drawdialogs/TTMyColorDialog.h"
#include "drawdialogs/TTTextDialog.h"

void TQvDialogs::Release()
{
  // The object deletes itself, so it must have been made with new and must not be used after
  // Release.
  delete this;
}

namespace {

// Runs a form modally with its exported instance variable naming it for
// the time it is shown; true for OK.
template <class TForm>
bool RunForm(TForm& form, TForm*& instance)
{
  // The instance variable points at the stack form only while Execute runs and is cleared before
  // the form goes out of scope.
  instance = &form;
  const INT_PTR result = form.Execute();
  instance = nullptr;
  // Any result but IDOK, a failed Execute included, counts as not confirmed.
  return result == IDOK;
}

} // namespace

bool TQvDialogs::LineThicknessDialog(HWND owner, int dpi, HINSTANCE strings, const unsigned short* stringIds)
{
  TLineThickness form(owner, dpi, strings, stringIds);
  return RunForm(form, LineThickness);
}

bool TQvDialogs::ColorDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds)
{
  TTMyColorDialog form(owner, strings, stringIds);
  return RunForm(form, TMyColorDialog);
}

bool TQvDialogs::TextDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds)
{
  TTTextDialog form(owner, strings, stringIds);
  return RunForm(form, TTextDialog);
}

bool TQvDialogs::OpenFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  return RunFileDialog(false, owner, filter, filterIndex, fileName);
}

bool TQvDialogs::SaveFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  return RunFileDialog(true, owner, filter, filterIndex, fileName);
}
