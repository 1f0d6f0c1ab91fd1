#include "drawdialogs/TQvDialogs.h"
#include "drawdialogs/FileDialogs.h"
#include "drawdialogs/FormInstances.h"
#include "drawdialogs/TLineThickness.h"
#include "drawdialogs/TTMyColorDialog.h"
#include "drawdialogs/TTTextDialog.h"

void TQvDialogs::Release()
{
  delete this;
}

bool TQvDialogs::LineThicknessDialog(HWND owner, int dpi, HINSTANCE strings, const unsigned short* stringIds)
{
  TLineThickness form(owner, dpi, strings, stringIds);
  LineThickness = &form;
  const INT_PTR result = form.Execute();
  LineThickness = nullptr;
  return result == IDOK;
}

bool TQvDialogs::ColorDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds)
{
  TTMyColorDialog form(owner, strings, stringIds);
  TMyColorDialog = &form;
  const INT_PTR result = form.Execute();
  TMyColorDialog = nullptr;
  return result == IDOK;
}

bool TQvDialogs::TextDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds)
{
  TTTextDialog form(owner, strings, stringIds);
  TTextDialog = &form;
  const INT_PTR result = form.Execute();
  TTextDialog = nullptr;
  return result == IDOK;
}

bool TQvDialogs::OpenFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  return RunFileDialog(false, owner, filter, filterIndex, fileName);
}

bool TQvDialogs::SaveFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  return RunFileDialog(true, owner, filter, filterIndex, fileName);
}
