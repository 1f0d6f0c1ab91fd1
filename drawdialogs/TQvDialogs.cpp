#include "drawdialogs/TQvDialogs.h"
#include "drawdialogs/FileDialogs.h"

void TQvDialogs::Release()
{
  delete this;
}

bool TQvDialogs::LineThicknessDialog(HWND, int, HINSTANCE, const unsigned short*)
{
  return false;
}

bool TQvDialogs::ColorDialog(HWND, HINSTANCE, const unsigned short*)
{
  return false;
}

bool TQvDialogs::TextDialog(HWND, HINSTANCE, const unsigned short*)
{
  return false;
}

bool TQvDialogs::OpenFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  return RunFileDialog(false, owner, filter, filterIndex, fileName);
}

bool TQvDialogs::SaveFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName)
{
  return RunFileDialog(true, owner, filter, filterIndex, fileName);
}
