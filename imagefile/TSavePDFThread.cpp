#include "imagefile/TSavePDFThread.h"
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "resources/LanguageIds.h"

std::string DefaultPdfLibraryPath()
{
  char folder[MAX_PATH] = "";
  return std::string(GetProgramFolder(folder)) + "qv_pdf.dll";
}

TSavePDFThread::TSavePDFThread(const char* fileName, int pageCount, std::vector<ImageCharacteristics> pages,
                               int quality, owl::TModule* strings, const std::string& libraryPath)
  : TJobThread(strings), FileName(fileName), Pages(LimitedPageList(pageCount, std::move(pages))),
    Quality(quality), LibraryPath(libraryPath.empty() ? DefaultPdfLibraryPath() : libraryPath)
{
}

TSavePDFThread::~TSavePDFThread()
{
  StopAndWait();
  FreePDFWriter();
}

int TSavePDFThread::GetPercent() const
{
  const int count = static_cast<int>(Pages.PageCount);
  return count > 0 ? Progress.Done * 100 / count : 0;
}

bool TSavePDFThread::LoadPDFWriter()
{
  FreePDFWriter();
  // By full path: the job binds the library afresh and only the program's own.
  Library.Reset(::LoadLibraryExA(LibraryPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  FARPROC make = Library ? ::GetProcAddress(Library.Get(), QV_PDF_MAKE_EXPORT) : nullptr;
  if (!make) {
    ShowLastErrorMessage();
    return false;
  }
  Writer.Reset(reinterpret_cast<TMakePDF>(reinterpret_cast<void (*)()>(make))());
  return static_cast<bool>(Writer);
}

void TSavePDFThread::FreePDFWriter()
{
  // Released, not left to the unloading: its pages stay on the process heap
  // after the library goes. Its code lives in the library: it goes first.
  Writer.Reset();
  if (!owl::FreeLibraryNow(Library))
    ShowLastErrorMessage();
}

int TSavePDFThread::Run()
{
  if (!LoadPDFWriter()) {
    FreePDFWriter();
    Status = -1;
    return 0;
  }
  Progress.Total = static_cast<int>(Pages.PageCount);
  bool ok = true;
  for (std::uint32_t i = 0; i < Pages.PageCount && ok; ++i) {
    // A page without its image would make a file that only looks saved.
    ok = Writer->AddPage(Pages.Pages[i].Dib, Quality);
    Progress.Done = static_cast<int>(i + 1);
  }
  // Nothing is written for an empty list or a failed page; an existing file stays.
  ok = ok && Writer->SaveToFile(FileName);
  FreePDFWriter();
  if (!ok) {
    Report->FileMessage(IDS_CANNOT_CREATE_FILE, FileName);
    Status = -1;
  }
  return 0;
}

void TSavePDFThread::ReportFailure()
{
  Report->FileMessage(IDS_CANNOT_CREATE_FILE, FileName);
}
