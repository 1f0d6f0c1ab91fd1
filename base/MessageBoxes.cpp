#include "base/MessageBoxes.h"
#include <cstdio>
#include "owl/TApplication.h"
#include "owl/TBoxOwner.h"
#include "owl/TModule.h"
#include "owl/TWindow.h"
#include "resources/LanguageIds.h"

namespace {

constexpr int CaptionChars = 20;
constexpr int TextChars = 255;

struct TBoxTexts {
  char caption[CaptionChars];
  char text[TextChars];
};

TBoxTexts LoadTexts(int textId, owl::TModule* strings)
{
  TBoxTexts t{};
  if (strings) {
    strings->LoadString(IDS_MESSAGE_CAPTION, t.caption, CaptionChars);
    strings->LoadString(static_cast<UINT>(textId), t.text, TextChars);
  }
  return t;
}

UINT BoxStyle(bool yesNo)
{
  return yesNo ? (MB_YESNO | MB_ICONHAND) : MB_ICONHAND;
}

} // namespace

// A box asked for without an owner is owned by the main window when it is
// shown on the main window's thread (see owl::TBoxOwner): while it is up,
// no bar can send the program a command.
int ShowMessageById(owl::TWindow* owner, int textId, owl::TModule* strings, bool yesNo)
{
  TBoxTexts t = LoadTexts(textId, strings);
  HWND ownerWnd = owner ? owner->GetHandle() : nullptr;
  owl::TApplication* app = owner ? owner->GetApplication() : owl::TApplication::Current();
  if (app)
    return app->MessageBox(ownerWnd, t.text, t.caption, BoxStyle(yesNo));
  return ::MessageBoxA(owl::TBoxOwner(ownerWnd), t.text, t.caption, BoxStyle(yesNo));
}

int ShowMessageByIdEx(HWND owner, int textId, owl::TModule* strings, bool yesNo)
{
  TBoxTexts t = LoadTexts(textId, strings);
  return ::MessageBoxExA(owl::TBoxOwner(owner), t.text, t.caption, BoxStyle(yesNo), 0);
}

void ShowSystemError(DWORD error)
{
  char text[512] = "";
  if (::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr) == 0)
    std::snprintf(text, sizeof text, "Error %lu", static_cast<unsigned long>(error));
  ::MessageBoxA(owl::TBoxOwner(nullptr), text, "GetLastError", MB_ICONINFORMATION | MB_OK);
}

void ShowLastErrorMessage()
{
  ShowSystemError(::GetLastError());
}
