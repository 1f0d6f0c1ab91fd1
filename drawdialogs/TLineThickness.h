// The pen width dialog: the width in pixels, shown and typed in pixels,
// centimetres or inches at the current page's resolution; starts from
// "Draw"/"LineType" and "LineThickness" and stores both on OK.
#pragma once
#include "drawdialogs/TFormDialog.h"

class TLineThickness : public TFormDialog {
public:
  // stringIds: OK, Cancel, caption, the label above the value.
  TLineThickness(HWND owner, int dpi, HINSTANCE strings, const unsigned short* stringIds);

protected:
  void SetupWindow() override;
  bool EvCommand(int id, int code, HWND control) override;
  bool EvMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
  void ShowThickness();
  // The edit's value in pixels; a text that is no number is said so and
  // gives the current thickness, as does a value of 0 or less.
  float ParseThickness();
  void UnitChanged();
  void Spin(bool up);

  int Thickness = 1;
  int Unit = 0;
  int Resolution;
  unsigned short Ids[4];
  char Decimal = '.';
};
