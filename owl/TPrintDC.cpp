/*
 * Wraps a printer device context, made from driver names or taken over, and deletes it on
 * destruction; it records the context's starting objects so they can be put back.
 */
#include "owl/TPrintDC.h"
#include <string>

namespace owl {

TPrintDC::TPrintDC(const char* driver, const char* device, const char* output, const DEVMODEA* mode)
  : TDC(::CreateDCA(driver && *driver ? driver : nullptr, device, output && *output ? output : nullptr, mode))
{
  if (!Handle)
    throw TXPrinter(std::string("Cannot make a device context for the printer ") + (device ? device : ""));
  KeepObjects();
}

TPrintDC::TPrintDC(HDC dc) : TDC(dc)
{
  if (!Handle)
    throw TXPrinter("No printer device context");
  KeepObjects();
}

TPrintDC::~TPrintDC()
{
  if (Handle)
    ::DeleteDC(Handle);
}

// Called right after the context is made, so the recorded objects are its starting ones; Print
// reselects them after each page.
void TPrintDC::KeepObjects()
{
  Pen = ::GetCurrentObject(Handle, OBJ_PEN);
  Brush = ::GetCurrentObject(Handle, OBJ_BRUSH);
  Font = ::GetCurrentObject(Handle, OBJ_FONT);
  Palette = static_cast<HPALETTE>(::GetCurrentObject(Handle, OBJ_PAL));
}

void TPrintDC::RestoreObjects()
{
  if (Pen) ::SelectObject(Handle, Pen);
  if (Brush) ::SelectObject(Handle, Brush);
  if (Font) ::SelectObject(Handle, Font);
  if (Palette) ::SelectPalette(Handle, Palette, FALSE);
}

} // namespace owl
