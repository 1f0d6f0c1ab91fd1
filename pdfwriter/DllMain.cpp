// Entry of qv_pdf.dll and its two exports (named _MakePDF and _ReleasePDF
// in qv_pdf.def).
#include <windows.h>
#include <new>
#include "pdfwriter/TQvPDF.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
  return TRUE;
}

extern "C" QvPDF* MakePDF()
{
  return new (std::nothrow) TQvPDF;
}

extern "C" void ReleasePDF(QvPDF* writer)
{
  if (writer)
    writer->Release();
}
