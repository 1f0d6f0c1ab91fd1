// The drawing colour dialog: picked from a spectrum, a gray ramp, a black or
// a white swatch, or typed and spun as red, green and blue (0 to 255);
// starts from "Draw"/"ColorRed", "ColorGreen", "ColorBlue" and stores them
// on OK.
#pragma once
#include <vector>
#include "drawdialogs/TFormDialog.h"

class TTMyColorDialog : public TFormDialog {
public:
  // stringIds: OK, Cancel, caption, the group's caption, red, blue, green.
  TTMyColorDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds);

protected:
  void SetupWindow() override;
  bool EvCommand(int id, int code, HWND control) override;
  bool EvMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

private:
  void SetColor(int red, int green, int blue);
  void Paint(HDC dc);
  void PaintBox(HDC dc, const RECT& box, const std::vector<BYTE>* pixels, int width, int height, COLORREF fill);
  // A press or a drag's move at a point of the dialog.
  void Pick(int x, int y, bool press);
  void EditChanged(int index);
  void Scrolled(int index, int code, int thumb);
  int EditValue(int index) const;

  int Color[3] = {0, 0, 0}; // red, green, blue
  bool SpectrumDrag = false, GrayDrag = false;
  bool Updating = false;
  std::vector<BYTE> Spectrum, Ramp;
  unsigned short Ids[7];
};
