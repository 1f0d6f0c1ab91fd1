// The PDF save worker: loads qv_pdf for the job, adds every page, saves once,
// releases the writer and frees the library again.
#pragma once
#include "imagefile/TJobThread.h"
#include "owl/Handles.h"
#include "pdfwriter/QvPdf.h"
#include <string>
#include <vector>

// The library in the program's own folder; never found through the search
// path, where another file of that name could be picked up.
std::string DefaultPdfLibraryPath();

class TSavePDFThread : public TJobThread {
public:
  // libraryPath: the full path of qv_pdf.dll (the program's folder when empty).
  TSavePDFThread(const char* fileName, int pageCount, std::vector<ImageCharacteristics> pages, int quality,
                 owl::TModule* strings, const std::string& libraryPath = std::string());
  ~TSavePDFThread() override;

  // done x 100 / page count.
  int GetPercent() const override;

  // Loads the library and makes the writer; true when a writer exists. A
  // missing library or export is shown with the system's text, "GetLastError".
  bool LoadPDFWriter();
  // Releases the writer, then frees the library; a library the system does
  // not free is shown with the system's text, "GetLastError".
  void FreePDFWriter();

protected:
  int Run() override;
  void ReportFailure() override;

private:
  const char* FileName;
  ImagefileCharacteristics Pages;
  int Quality;
  std::string LibraryPath;
  // The writer's code lives in the library: the writer is declared after it,
  // so it always goes first.
  owl::TLibraryHandle Library;
  owl::TReleasePtr<QvPDF> Writer;
};
