// A logical font; owns its handle.
#pragma once
#include <windows.h>

namespace owl {

class TFont {
public:
  // Escapement, orientation, italic, underline and strike-out are fixed off.
  TFont(const char* face, int height, int width = 0, int weight = FW_NORMAL,
        BYTE charSet = DEFAULT_CHARSET)
    : Handle(::CreateFontA(height, width, 0, 0, weight, FALSE, FALSE, FALSE, charSet, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face)) {}
  explicit TFont(const LOGFONTA& lf) : Handle(::CreateFontIndirectA(&lf)) {}
  // A failed creation leaves Handle null, and then nothing is deleted.
  ~TFont() { if (Handle) ::DeleteObject(Handle); }
  // The class is not copyable, so a single object alone deletes the handle.
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  HFONT GetHandle() const { return Handle; }
  operator HFONT() const { return Handle; }

private:
  HFONT Handle;
};

} // namespace owl
