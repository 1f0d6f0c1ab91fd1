// The one public face of qv_dialogs.dll, shared by the library and the
// program. The program binds _MakeDialogs by name and calls the object only
// through its table, so the order of the virtuals below is part of the
// interface. There is deliberately no virtual destructor: it would take two
// slots; the object ends through Release.
#pragma once
#include <windows.h>

class QvDialogs {
public:
  // Destroys the object.
  virtual void Release() = 0;
  // The pen width dialog; dpi is the current page's resolution. stringIds:
  // 4 ids of strings, OK, Cancel, caption, label. True on OK, which stored
  // "Draw"/"LineThickness" and "LineType".
  virtual bool LineThicknessDialog(HWND owner, int dpi, HINSTANCE strings, const unsigned short* stringIds) = 0;
  // The drawing colour dialog; 7 string ids. True on OK, which stored
  // "Draw"/"ColorRed", "ColorGreen" and "ColorBlue".
  virtual bool ColorDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds) = 0;
  // The text tool's dialog; 14 string ids. True on OK, which stored the
  // font, its size and styles and the text under "Draw".
  virtual bool TextDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds) = 0;
  // The system's open and save dialogs with the library's hook. filter:
  // pairs of zero-ended description and pattern, ended by a second zero.
  // fileName: 260 characters, the initial name in, the chosen path out;
  // filterIndex comes back as the filter chosen. True when a file was chosen.
  virtual bool OpenFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName) = 0;
  virtual bool SaveFileDialog(HWND owner, const char* filter, int* filterIndex, char* fileName) = 0;

protected:
  QvDialogs() = default;
  ~QvDialogs() = default;
  QvDialogs(const QvDialogs&) = delete;
  QvDialogs& operator=(const QvDialogs&) = delete;
};

// The export, looked up with GetProcAddress under this name.
#define QV_DIALOGS_MAKE_EXPORT "_MakeDialogs"
// The file name of the shipped library, looked for in the program's folder.
#define QV_DIALOGS_FILE_NAME "qv_dialogs.dll"
// Characters of the file name buffer of the file dialogs.
#define QV_DIALOGS_FILE_CHARS 260
// Characters the text dialog's box takes and stores as "Draw"/"LastText"
// (the terminating zero not counted): the text tool reads that many.
#define QV_DIALOGS_TEXT_CHARS 255

extern "C" {
// null when the object cannot be allocated.
typedef QvDialogs* (*TMakeDialogs)();
}
