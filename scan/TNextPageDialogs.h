// The prompts after a scanned batch: whether to scan a further page into the
// same document (answers No by itself after 16 seconds), and to place that
// page on the scanner.
#pragma once
#include "owl/Handles.h"
#include "base/TCenterDialog.h"

namespace owl { class TModule; }

// IDYES or IDNO. Every answer stores the check box in
// "General"/"AskForScanNextPage" (1: do not ask again).
class TScanNextPageDialog : public TCenterDialog {
public:
  TScanNextPageDialog(owl::TWindow* parent, owl::TModule* strings);
  ~TScanNextPageDialog() override;
  void SetupWindow() override;

  // One second of the countdown; the 16th answers No.
  void EvTimer(UINT timerId);
  HBRUSH EvCtlColor(HDC dc, HWND control, UINT kind);
  void CmYes();
  void CmNo();
  // Esc and the close box answer No.
  void CmCancel() override;

  static const int Seconds = 15;

  DECLARE_RESPONSE_TABLE(TScanNextPageDialog);

private:
  void Answer(int result);

  owl::TModule* Strings;
  owl::TGdiObject TitleFont;
  UINT_PTR TimerId = 0;
  int Ticks = 0;
};

// IDOK to scan the next page, IDCANCEL (Stop) to end.
class TPlaceNextPageDialog : public TCenterDialog {
public:
  TPlaceNextPageDialog(owl::TWindow* parent, owl::TModule* strings);
  ~TPlaceNextPageDialog() override;
  void SetupWindow() override;
  HBRUSH EvCtlColor(HDC dc, HWND control, UINT kind);

  DECLARE_RESPONSE_TABLE(TPlaceNextPageDialog);

private:
  owl::TModule* Strings;
  owl::TGdiObject TitleFont;
};
