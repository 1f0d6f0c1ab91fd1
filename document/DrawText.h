// The text tool's settings from "Draw", clamped to what GDI takes, and the
// seam through which the text tool asks the user for its text and font.
#pragma once
#include <windows.h>
#include <string>

namespace owl { class TModule; }

struct TDrawTextSettings {
  char FontName[LF_FACESIZE] = "Times New Roman";
  int FontSize = 24;    // points, 1 .. MaxFontSize
  bool Bold = false;    // only 1 in the registry counts
  bool Italic = false;
  bool Underline = false;
  bool Strikeout = false;
  std::string Text = " "; // as many characters as the text dialog keeps
};

constexpr int MaxFontSize = 1638;
constexpr int MaxPenWidth = 1000;

// Read each time text is drawn.
TDrawTextSettings ReadDrawTextSettings();
// A pen width GDI draws: 1 .. MaxPenWidth.
int ClampPenWidth(int width);

// Asks for the text and font, which the answer leaves in "Draw"; true when
// the user confirmed. Without a connected dialog: the dialogs library is
// looked for and reported missing.
using TTextDialogFunction = bool (*)(HWND owner, owl::TModule* strings);
bool AskForDrawText(HWND owner, owl::TModule* strings);
// The text dialog that AskForDrawText shows from now on (null: none).
void SetTextDialogFunction(TTextDialogFunction dialog);
