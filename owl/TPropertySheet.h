// A modal property sheet holding property pages.
#pragma once
#include <vector>
#include "owl/TWindow.h"

namespace owl {

class TPropertyPage;

class TPropertySheet : public TWindow {
public:
  TPropertySheet(TWindow* parent, const char* title, UINT startPage = 0, bool isWizard = false,
                 DWORD flags = 0, TModule* module = nullptr);

  void AddPage(TPropertyPage& page);
  // Runs the sheet; IDOK when it ended with OK, else IDCANCEL.
  virtual int Execute();
  UINT GetStartPage() const { return StartPage; }
  DWORD GetFlags() const { return Flags; }

private:
  static int CALLBACK SheetCallback(HWND hWnd, UINT msg, LPARAM lParam);
  std::vector<TPropertyPage*> Pages; // owned as children
  UINT StartPage;
  bool IsWizard;
  DWORD Flags;
};

} // namespace owl
