#include "app/TAboutDialog.h"
#include "base/TextFormat.h"
#include <cstdio>
#include <vector>
#include <shellapi.h>
#include "app/TInternetButton.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"

namespace {

const UINT AboutTemplate = 3;
enum { IdLink = 103, IdTitle = 105, IdVersionLine = 107, IdManagerName = 4001, IdManagerVersion = 4000 };

std::vector<char> VersionBlock(const char* path)
{
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
  std::vector<char> data(size);
  if (!size || !::GetFileVersionInfoA(path, 0, size, data.data()))
    data.clear();
  return data;
}

// One string entry of a version block, in its first translation.
bool VersionString(std::vector<char>& block, const char* entry, std::string* text)
{
  struct TTranslation {
    WORD Language, CodePage;
  }* translation = nullptr;
  UINT bytes = 0;
  if (!::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &bytes) ||
      bytes < sizeof *translation)
    return false;
  char key[96];
  std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\%s", translation->Language, translation->CodePage,
                entry);
  char* value = nullptr;
  if (!::VerQueryValueA(block.data(), key, reinterpret_cast<void**>(&value), &bytes) || !value || bytes == 0)
    return false;
  *text = value;
  return true;
}

void CopyCut(char* field, std::size_t size, const std::string& text)
{
  std::snprintf(field, size, "%s", text.c_str());
}

} // namespace

std::string ProductVersionText(const char* path)
{
  std::vector<char> block = VersionBlock(path);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT bytes = 0;
  if (block.empty() || !::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &bytes) || !info)
    return std::string();
  char text[40];
  std::snprintf(text, sizeof text, "%u.%u%u", HIWORD(info->dwProductVersionMS), LOWORD(info->dwProductVersionMS),
                HIWORD(info->dwProductVersionLS));
  return text;
}

void RunAboutBox(owl::TWindow* parent, owl::TModule* strings)
{
  TAboutTransfer transfer{};
  TAboutDialog(parent, transfer, strings).Execute();
}

DEFINE_RESPONSE_TABLE1(TAboutDialog, TCenterDialog)
  EV_COMMAND(IdLink, CmLink),
  EV_WM_DRAWITEM,
  EV_WM_CTLCOLORSTATIC,
  EV_WM_SETCURSOR,
END_RESPONSE_TABLE;

TAboutDialog::TAboutDialog(owl::TWindow* parent, TAboutTransfer& transfer, owl::TModule* strings)
  : TCenterDialog(parent, AboutTemplate), Strings(strings), Link(std::make_unique<TInternetButton>(nullptr, IdLink)),
    Transfer(transfer), TitleFont(::CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"))
{
  char absent[260] = "";
  if (Strings)
    Strings->LoadString(IDS_TWAIN_NOT_FOUND, absent, sizeof absent);
  CopyCut(Transfer.FileName, sizeof Transfer.FileName, absent);
  CopyCut(Transfer.Version, sizeof Transfer.Version, absent);
  // Where the scanner connection finds the manager: the Windows folder,
  // then the system folder (the 64-bit manager's place).
  const std::string manager = TTwain::ManagerPath();
  if (manager.empty())
    return;
  std::vector<char> block = VersionBlock(manager.c_str());
  if (block.empty())
    return;
  std::string text;
  if (VersionString(block, "OriginalFilename", &text))
    CopyCut(Transfer.FileName, sizeof Transfer.FileName, text);
  if (VersionString(block, "FileVersion", &text))
    CopyCut(Transfer.Version, sizeof Transfer.Version, text);
}

TAboutDialog::~TAboutDialog() = default;

void TAboutDialog::SetupWindow()
{
  TCenterDialog::SetupWindow();
  ::SetDlgItemTextA(GetHandle(), IdManagerName, Transfer.FileName);
  ::SetDlgItemTextA(GetHandle(), IdManagerVersion, Transfer.Version);
  Link->SetupWindow(GetHandle());
  ::SendDlgItemMessageA(GetHandle(), IdTitle, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont.Get()), TRUE);
  char program[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, program, sizeof program);
  char format[200] = "%s";
  if (Strings)
    Strings->LoadString(IDS_ABOUT_VERSION, format, sizeof format);
  char line[260];
  FormatText(line, sizeof line, format, "s", ProductVersionText(program).c_str());
  ::SetDlgItemTextA(GetHandle(), IdVersionLine, line);
  char caption[100] = "";
  if (Strings)
    Strings->LoadString(IDS_ABOUT_CAPTION, caption, sizeof caption);
  ::SetWindowTextA(GetHandle(), caption);
}

void TAboutDialog::CmLink()
{
  ::ShellExecuteA(GetHandle(), "open", MakerWebSite(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TAboutDialog::EvDrawItem(UINT id, DRAWITEMSTRUCT& item)
{
  if (static_cast<int>(id) == IdLink)
    Link->DrawItem(item);
  else
    DefaultProcessing();
}

HBRUSH TAboutDialog::EvCtlColor(HDC dc, HWND control, UINT)
{
  const int id = ::GetDlgCtrlID(control);
  if (id == IdTitle || id == IdVersionLine) {
    ::SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  }
  return reinterpret_cast<HBRUSH>(DefaultProcessing());
}

bool TAboutDialog::EvSetCursor(HWND window, UINT, UINT)
{
  if (window == Link->GetHandle() && Link->GetCursor()) {
    ::SetCursor(Link->GetCursor());
    return true;
  }
  return DefaultProcessing() != 0;
}
