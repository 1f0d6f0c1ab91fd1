/*
 * Default printout behaviour: stores the job's context and page size, and offers just one page.
 */
#include "owl/TPrintout.h"

namespace owl {

TPrintout::TPrintout(const char* title) : Title(title ? title : "") {}

void TPrintout::SetPrintParams(TPrintDC* dc, TSize pageSize)
{
  DC = dc;
  PageSize = pageSize;
}

void TPrintout::GetDialogInfo(int& minPage, int& maxPage, int& selFromPage, int& selToPage)
{
  // Pages 1..1 match HasPage, which answers true only for page 1.
  minPage = 1;
  maxPage = 1;
  selFromPage = selToPage = 0;
}

void TPrintout::BeginDocument(int, int, unsigned) {}

void TPrintout::PrintPage(int, TRect&, unsigned) {}

} // namespace owl
