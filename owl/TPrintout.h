// What a print job prints: the printer asks it for its pages and calls it
// once per page with the printer's device context.
#pragma once
#include <string>
#include "owl/Geometry.h"

namespace owl {

class TPrintDC;

class TPrintout {
public:
  explicit TPrintout(const char* title);
  virtual ~TPrintout() = default;
  TPrintout(const TPrintout&) = delete;
  TPrintout& operator=(const TPrintout&) = delete;

  // The context and page size (device pixels) of the coming job.
  virtual void SetPrintParams(TPrintDC* dc, TSize pageSize);
  // Pages the dialog offers; selFrom 0 means no selection.
  virtual void GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage);
  virtual void BeginPrinting() {}
  virtual void BeginDocument(int startPage, int endPage, unsigned flags);
  virtual bool HasPage(int page) { return page == 1; }
  virtual void PrintPage(int page, TRect& rect, unsigned flags);
  virtual void EndDocument() {}
  virtual void EndPrinting() {}

  const char* GetTitle() const { return Title.c_str(); }
  TPrintDC* GetPrintDC() const { return DC; }
  TSize GetPageSize() const { return PageSize; }
  bool WantBanding() const { return Banding; }

protected:
  std::string Title;
  TPrintDC* DC = nullptr;
  TSize PageSize;
  bool Banding = false;
};

} // namespace owl
