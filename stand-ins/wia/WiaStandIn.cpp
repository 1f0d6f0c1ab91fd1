// A WIA scanning library for the tests: the devices, capabilities and
// images it answers with are set in control.ini, and every operation the
// program calls is written to record.txt, with the settings block it got.
//
// Both files live in the folder named by the environment variable
// VELMORA_TEST_WIA (a Windows path with a trailing backslash), else in the
// library's own folder. Section [Wia]:
//   Capabilities=1             0: GetCapabilities answers false
//   WithoutUI=1                the device scans without its interface
//   Brightness=0,1000          minimum,maximum; empty: not supported
//   Contrast=0,1000
//   PageSize=1 Orientation=1   supported
//   Colors=1,1,1               black and white, gray, colour offered
//   Resolutions=75,100,150,200,300   offered (any of the eight standard ones)
//   Answer=0                   what Acquire answers (0, -1, -2, ...)
//   Pages=2 Bits=24 Width=40 Height=30 Dpi=-1 (-1: the resolution asked for)
//   Default=0                  what DetermineDefaultScanner answers
//   ChooseName= ChooseID=      what the chooser stores (empty: cancelled)
//   ChooserBox=0               1: the chooser is a box of no owner, captioned
//                              "WIA stand-in chooser", until OK (the choice
//                              above) or Cancel (nothing stored)
// Calls out of the program's order (the chooser's steps, an image asked for
// when none waits, a block of another size) are recorded as ERROR lines.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "stand-ins/StandInControl.h"
#include "scan/QvWia.h"

namespace {

HINSTANCE Instance = nullptr;

std::string Folder() { return stand_in::ControlFolder(Instance, "VELMORA_TEST_WIA"); }

std::string Setting(const char* key, const char* defaultText)
{
  return stand_in::ControlSetting(Folder(), "Wia", key, defaultText);
}

int SettingInt(const char* key, int defaultValue)
{
  return static_cast<int>(GetPrivateProfileIntA("Wia", key, defaultValue, (Folder() + "control.ini").c_str()));
}

std::vector<int> Numbers(const char* key, const char* defaultText)
{
  std::vector<int> values;
  std::string text = Setting(key, defaultText);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) values.push_back(std::atoi(text.substr(start, comma - start).c_str()));
    start = comma + 1;
  }
  return values;
}

void Record(const char* format, ...)
{
  char line[1200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  FILE* f = std::fopen((Folder() + "record.txt").c_str(), "ab");
  if (!f) return;
  std::fprintf(f, "%s\n", line);
  std::fclose(f);
}

// The device texts, bounded: a block from elsewhere may lack its zero.
std::string Text(const char* field, std::size_t size)
{
  return std::string(field, strnlen(field, size));
}

void StoreSetting(const char* name, const char* value)
{
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\General", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 static_cast<DWORD>(std::strlen(value) + 1));
  RegCloseKey(key);
}

// One page: the first byte of its rows is 16 times its number.
HGLOBAL MakePage(int number, int bits, int width, int height, int dpi)
{
  int colors = bits == 24 ? 0 : 1 << bits;
  int rowBytes = ((width * bits + 31) / 32) * 4;
  SIZE_T size = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD) + static_cast<SIZE_T>(rowBytes) * height;
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return nullptr;
  auto* info = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
  info->biSize = sizeof(BITMAPINFOHEADER);
  info->biWidth = width;
  info->biHeight = height;
  info->biPlanes = 1;
  info->biBitCount = static_cast<WORD>(bits);
  info->biCompression = BI_RGB;
  info->biSizeImage = static_cast<DWORD>(rowBytes * height);
  info->biXPelsPerMeter = info->biYPelsPerMeter = static_cast<LONG>(dpi / 0.0254 + 0.5);
  info->biClrUsed = static_cast<DWORD>(colors);
  auto* table = reinterpret_cast<RGBQUAD*>(info + 1);
  for (int i = 0; i < colors; ++i) {
    BYTE v = static_cast<BYTE>(colors == 2 ? i * 255 : i);
    table[i] = {v, v, v, 0};
  }
  BYTE* rows = reinterpret_cast<BYTE*>(table + colors);
  std::memset(rows, 0xC0, static_cast<std::size_t>(rowBytes) * height);
  // A dark band across the middle, so that a printed page shows something.
  for (int y = height / 3; y < 2 * height / 3; ++y) std::memset(rows + y * rowBytes, 0, static_cast<std::size_t>(rowBytes));
  rows[0] = static_cast<BYTE>(number * 16);
  GlobalUnlock(block);
  return block;
}

class TWiaStandIn final : public QvWia {
public:
  TWiaStandIn() { Record("MAKE"); }

  void Release() override
  {
    Record("RELEASE");
    for (HGLOBAL page : Pages) GlobalFree(page);
    delete this;
  }

  void Reserved1() override { Record("ERROR slot 1 called"); }

  bool GetCapabilities(TWiaScanSettings* s) override
  {
    if (s->Size != WiaSettingsSize) Record("ERROR block size %d", s->Size);
    Record("GETCAPABILITIES size=%d name=%s id=%s instance=%d", s->Size,
           Text(s->cScanningDevice, sizeof s->cScanningDevice).c_str(),
           Text(s->cScanningDeviceID, sizeof s->cScanningDeviceID).c_str(), LanguageInstance != nullptr);
    if (!SettingInt("Capabilities", 1)) return false;
    s->CanScanWithoutUI = SettingInt("WithoutUI", 1);
    std::vector<int> b = Numbers("Brightness", "0,1000"), c = Numbers("Contrast", "0,1000");
    s->BrightnessSupported = b.size() == 2;
    if (b.size() == 2) {
      s->BrightnessMin = b[0];
      s->BrightnessMax = b[1];
    }
    s->ContrastSupported = c.size() == 2;
    if (c.size() == 2) {
      s->ContrastMin = c[0];
      s->ContrastMax = c[1];
    }
    s->PageSizeSupported = SettingInt("PageSize", 1);
    s->OrientationSupported = SettingInt("Orientation", 1);
    std::vector<int> colors = Numbers("Colors", "1,1,1");
    colors.resize(3);
    s->BlackWhiteOffered = colors[0];
    s->GrayOffered = colors[1];
    s->ColorOffered = colors[2];
    s->ColorModeSupported = colors[0] || colors[1] || colors[2];
    s->ResolutionSupported = 0;
    for (int dpi : Numbers("Resolutions", "75,100,150,200,300"))
      for (int i = 0; i < 8; ++i)
        if (WiaResolutions[i] == dpi) {
          s->ResolutionOffered[i] = 1;
          s->ResolutionSupported = 1;
        }
    return true;
  }

  int Acquire(HWND frame, TWiaScanSettings* s) override
  {
    Record("ACQUIRE frame=%d size=%d resolution=%d color=%d brightness=%d contrast=%d page=%d orientation=%d "
           "name=%s id=%s instance=%d",
           IsWindow(frame) ? 1 : 0, s->Size, s->Resolution, s->ColorMode, s->Brightness, s->Contrast, s->PageSize,
           s->Orientation, Text(s->cScanningDevice, sizeof s->cScanningDevice).c_str(),
           Text(s->cScanningDeviceID, sizeof s->cScanningDeviceID).c_str(), LanguageInstance != nullptr);
    int answer = SettingInt("Answer", 0);
    if (answer == -2) return answer;
    int pages = SettingInt("Pages", 2), dpi = SettingInt("Dpi", -1);
    for (int i = 1; i <= pages; ++i)
      if (HGLOBAL page = MakePage(i, SettingInt("Bits", 24), SettingInt("Width", 40), SettingInt("Height", 30),
                                  dpi < 0 ? s->Resolution : dpi))
        Pages.push_back(page);
    return answer;
  }

  bool DetermineDefaultScanner(TWiaScanSettings* s) override
  {
    Record("DETERMINE size=%d name=%s id=%s", s->Size, Text(s->cScanningDevice, sizeof s->cScanningDevice).c_str(),
           Text(s->cScanningDeviceID, sizeof s->cScanningDeviceID).c_str());
    return SettingInt("Default", 0) != 0;
  }

  void BeginSelectSource(TWiaScanSettings* s) override
  {
    Record("BEGINSELECT size=%d name=%s id=%s", s->Size, Text(s->cScanningDevice, sizeof s->cScanningDevice).c_str(),
           Text(s->cScanningDeviceID, sizeof s->cScanningDeviceID).c_str());
    Selecting = true;
  }

  void AddTwainSource(const char* productName) override
  {
    if (!Selecting) Record("ERROR AddTwainSource before BeginSelectSource");
    Record("ADDTWAIN %s", productName ? productName : "(null)");
  }

  void SelectSource() override
  {
    if (!Selecting) Record("ERROR SelectSource before BeginSelectSource");
    Selecting = false;
    std::string name = Setting("ChooseName", ""), id = Setting("ChooseID", "");
    // Like a library's own dialog, the box knows no window of the program.
    if (SettingInt("ChooserBox", 0) != 0 &&
        MessageBoxA(nullptr, "Choose a device", "WIA stand-in chooser", MB_OKCANCEL) != IDOK)
      name.clear();
    Record("SELECTSOURCE %s", name.c_str());
    if (name.empty()) return;
    StoreSetting("DefaultScanner", name.c_str());
    StoreSetting("DefaultScannerID", id.empty() ? "-" : id.c_str());
  }

  void Reserved8() override { Record("ERROR slot 8 called"); }

  ImageStruct GetNextImage() override
  {
    ImageStruct image{};
    if (Pages.empty()) {
      Record("ERROR GetNextImage without an image");
      return image;
    }
    image.hImage = Pages.front();
    Pages.erase(Pages.begin());
    Record("GETNEXTIMAGE");
    return image;
  }

  bool ImageAvailable() override { return !Pages.empty(); }

private:
  std::vector<HGLOBAL> Pages;
  bool Selecting = false; // between BeginSelectSource and SelectSource
};

} // namespace

extern "C" QvWia* _MakeWiaClassInstance()
{
  return new TWiaStandIn;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
  if (reason == DLL_PROCESS_ATTACH) Instance = instance;
  return TRUE;
}
