// The printout of a document: one page per sheet, or four in four-up printing.
#pragma once
#include "owl/TPrintout.h"

struct TPropertyStruct;
class TVelmoraPages;

class TWindowPrintout : public owl::TPrintout {
public:
  TWindowPrintout(const char* title, TVelmoraPages* pages, TPropertyStruct* settings, bool prompt);

  // One to the number of sheets; no selection.
  void GetDialogInfo(int& minPage, int& maxPage, int& selFrom, int& selTo) override;
  bool HasPage(int sheet) override;
  void PrintPage(int sheet, owl::TRect& band, unsigned flags) override;
  void EndPrinting() override {}

  // The sheets that pageCount pages need.
  static int SheetCount(int pageCount, bool multiPage);

  int PageCount = 1;
  TVelmoraPages* Pages;
  bool Prompt;
  TPropertyStruct* Settings;
};
