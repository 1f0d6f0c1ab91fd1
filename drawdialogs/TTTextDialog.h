// The text tool's dialog: on one tab the text, previewed in the chosen font
// and the drawing colour; on the other the font, its size and styles with a
// sample. Starts from "Draw" and stores the font and the text there on OK.
#pragma once
#include <string>
#include <vector>
#include "drawdialogs/TFormDialog.h"

class TTTextDialog : public TFormDialog {
public:
  // stringIds: the 14 texts of the dialog's controls.
  TTTextDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds);

  // The screen fonts as the dialog lists them: sorted, none beginning "WST_".
  static std::vector<std::string> ScreenFonts();

protected:
  void SetupWindow() override;
  bool EvCommand(int id, int code, HWND control) override;
  bool EvMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
  void AddPreview(int id, const RECT& panel);
  void ShowTab(int tab);
  void UpdateFont();
  // box: left, top, width and height of the text's box inside the panel.
  void PaintPreview(HDC dc, const RECT& panel, const RECT& box, const std::string& text, COLORREF color,
                    COLORREF background);
  std::string ItemText(int id) const;
  bool Checked(int id) const;

  owl::TGdiObject Font;
  int Red = 0, Green = 0, Blue = 0;
  unsigned short Ids[14];
};
