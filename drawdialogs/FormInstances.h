// The one instance of each option dialog, null except while it is shown.
// Exported under their own names for callers that look for them; the
// program does not use them.
#pragma once

class TLineThickness;
class TTMyColorDialog;
class TTTextDialog;

extern "C" {
extern TLineThickness* LineThickness;
extern TTMyColorDialog* TMyColorDialog;
extern TTTextDialog* TTextDialog;
}
