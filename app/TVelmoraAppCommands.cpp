// The frame's commands that need no document: scanning, scanner choice and
// settings, printer set-up, opening files, language, help, About, tool bars.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "app/base/AppMessages.h"
#include "app/HelpFile.h"
#include "app/base/MessageBoxes.h"
#include "app/base/SettingsStore.h"
#include "app/TMyDecoratedMDIFrame.h"
#include "app/base/TTrace.h"
#include "app/TVelmoraApp.h"
#include "document/TVelmoraClient.h"
#include "imagefile/TDialogsLibrary.h"
#include "owl/TCommandEnabler.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"

namespace {

struct TToolbarCommand {
  UINT Command;
  int Slot;
};
const TToolbarCommand ToolbarCommands[] = {
  {CM_TOGGLE_MAIN_BAR, 0}, {CM_TOGGLE_VIEW_BAR, 1}, {CM_TOGGLE_COPY_BAR, 2},
  {CM_TOGGLE_QUICK_BAR, 3}, {CM_TOGGLE_DRAWING_BAR, 4}, {CM_TOGGLE_SIMPLE_BAR, 5},
};

int ToolbarSlot(UINT command)
{
  for (const TToolbarCommand& t : ToolbarCommands)
    if (t.Command == command)
      return t.Slot;
  return -1;
}

struct TLanguageCommand {
  UINT Command;
  const char* Code;
};
const TLanguageCommand LanguageCommands[] = {
  {CM_LANGUAGE_DE, "De"}, {CM_LANGUAGE_FR, "Fr"}, {CM_LANGUAGE_IT, "It"},
  {CM_LANGUAGE_NL, "Nl"}, {CM_LANGUAGE_EN, "En"},
};

// Copies a setting into a device field unless it is "-".
void CopyUnlessNone(const char* text, char* field, std::size_t size)
{
  if (std::strcmp(text, "-") != 0)
    std::snprintf(field, size, "%s", text);
}

// The About box; the About dialog puts itself in place.
TAboutBoxRunner AboutBox = nullptr;

const char ImageFilter[] =
  "All files (*.*)\0*.*\0"
  "PC Paintbrush (*.pcx)\0*.pcx\0"
  "JPEG Compliant (*.jpg, *.jpeg)\0*.jpg;*.jpeg\0"
  "Tagged Image File Format (*.tif, *.tiff)\0*.tif;*.tiff\0"
  "Windows Bitmap (*.bmp)\0*.bmp\0";

} // namespace

void SetAboutBoxRunner(TAboutBoxRunner runner)
{
  AboutBox = runner;
}

void TVelmoraApp::ScanWithDefaultDevice(bool asRead)
{
  if (asRead) {
    // Taken as read, "-" included.
    ReadSettingString("General", "DefaultScanner", "-", ScanDevice.cScanningDevice, sizeof ScanDevice.cScanningDevice);
    ReadSettingString("General", "DefaultScannerID", "-", ScanDevice.cScanningDeviceID,
                      sizeof ScanDevice.cScanningDeviceID);
    return;
  }
  char text[260];
  ReadSettingString("General", "DefaultScanner", "-", text, sizeof text);
  CopyUnlessNone(text, ScanDevice.cScanningDevice, sizeof ScanDevice.cScanningDevice);
  ReadSettingString("General", "DefaultScannerID", "-", text, sizeof text);
  CopyUnlessNone(text, ScanDevice.cScanningDeviceID, sizeof ScanDevice.cScanningDeviceID);
}

void TVelmoraApp::CmAcquire()
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain || !twain->TwainAvailable)
    return;
  Client->CopyMode = 0;
  Client->CommandLineCopy = 0;
  WriteSettingInt("General", "AcquireStart", 1);
  if (ScanDevice.cScanningDevice[0] == '\0')
    ScanWithDefaultDevice(false);
  twain->CmAcquire(ScanDevice, ReadSettingInt("General", "AlwaysShowInterface", 0) != 0);
  ClearScanDevice(ScanDevice);
}

void TVelmoraApp::CmAcquireMenu()
{
  Trace->Begin("CmAcquireMenu");
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (twain) {
    WriteSettingInt("General", "AcquireStart", 1);
    Client->CopyMode = 0;
    Client->CommandLineCopy = 0;
    ScanWithDefaultDevice(true);
    twain->CmAcquire(ScanDevice, true);
    ClearScanDevice(ScanDevice);
  }
  Trace->End("CmAcquireMenu");
}

void TVelmoraApp::CmScanAndPrint()
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain || !twain->TwainAvailable)
    return;
  // A Copy press while a job prints waits for the job: the copy would
  // replace the printer that is printing.
  if (Frame && Frame->GetHandle() &&
      TMyPrinter::HoldWhilePrinting(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(CM_SCAN_AND_PRINT, 0), 0))
    return;
  if (Client->CopyMode == 0)
    Client->CopyMode = 1;
  if (ScanDevice.cScanningDevice[0] == '\0')
    ScanWithDefaultDevice(true);
  twain->CmAcquire(ScanDevice, ReadSettingInt("General", "AlwaysShowInterface", 0) != 0);
  ClearScanDevice(ScanDevice);
}

void TVelmoraApp::CmSelectScanner()
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain)
    return;
  twain->CmSelectSource();
  twain->InitScannerSet();
  if (Frame && Frame->GetHandle())
    ::PostMessageA(Frame->GetHandle(), WM_USER, WMU_SCAN_PRINT_SETTINGS, 0);
}

void TVelmoraApp::CmScannerSettings()
{
  CmQuickSetting(CM_SCANNER_SETTINGS);
}

void TVelmoraApp::CmQuickSetting(UINT id)
{
  // The settings sheets refresh the status line when they are done.
  switch (id) {
  case CM_SCANNER_SETTINGS:
  case CM_QUICK_SCANNER:
  case CM_QUICK_RESOLUTION:
  case CM_QUICK_RESOLUTION2:
  case CM_QUICK_COLOR:
  case CM_QUICK_COLOR2:
    if (Frame && Frame->GetHandle())
      ::PostMessageA(Frame->GetHandle(), WM_USER, WMU_SCAN_PRINT_SETTINGS, 0);
    break;
  default:
    break;
  }
}

void TVelmoraApp::CmPrintSettings()
{
  // The print settings sheet is the client's; it is not part of the program yet.
}

void TVelmoraApp::SetupPrinter()
{
  Trace->Begin("SetupPrinter");
  if (Client && Client->Printer) {
    Client->Printer->Setup(Frame);
    Client->CalculatePageSize();
    Client->InvalidatePageViews();
  }
  Trace->End("SetupPrinter");
}

void TVelmoraApp::CmFileOpen()
{
  int index = ReadSettingInt("General", "LoadFilterIndex", 1);
  char fileName[QV_DIALOGS_FILE_CHARS] = "";
  if (!ShowOpenFileDialog(Frame ? Frame->GetHandle() : nullptr, ImageFilter, &index, fileName))
    return;
  PumpWaitingMessages();
  WriteSettingInt("General", "LoadFilterIndex", index);
  if (Client)
    Client->LoadFile(fileName);
}

void TVelmoraApp::CmOptions()
{
  // The options sheet's pages (file settings, scanner settings) are not
  // part of the program yet; the scanner's values are asked anew either way.
  if (TTwain* twain = Client ? Client->Twain : nullptr)
    twain->CapabilitiesKnown = false;
}

void TVelmoraApp::CmLanguage(UINT id)
{
  const char* code = nullptr;
  HMENU menu = Frame && Frame->GetHandle() ? ::GetMenu(Frame->GetHandle()) : nullptr;
  for (const TLanguageCommand& l : LanguageCommands) {
    if (l.Command == id)
      code = l.Code;
    if (menu)
      ::CheckMenuItem(menu, l.Command, MF_BYCOMMAND | (l.Command == id ? MF_CHECKED : MF_UNCHECKED));
  }
  if (!code)
    return;
  std::snprintf(Language, sizeof Language, "%s", code);
  WriteSettingString("General", "Language", code);
  char text[250] = "", caption[50] = "";
  if (LanguageModule) {
    LanguageModule->LoadString(IDS_LANGUAGE_CHANGED, text, sizeof text);
    LanguageModule->LoadString(IDS_LANGUAGE_CAPTION, caption, sizeof caption);
  }
  MessageBox(nullptr, text, caption, MB_OK);
}

namespace {

std::string HelpFileOf(owl::TModule* strings)
{
  char name[50] = "";
  if (strings)
    strings->LoadString(IDS_HELP_FILE, name, sizeof name);
  return HelpFilePath(name);
}

} // namespace

// A help file that is not there is said so; nothing else happens.
static void ReportMissingHelp(owl::TApplication& app, owl::TModule* strings, const std::string& file)
{
  char format[200] = "";
  if (strings)
    strings->LoadString(IDS_HELP_FILE_MISSING, format, sizeof format);
  if (!std::strstr(format, "%s"))
    std::snprintf(format, sizeof format, "%s", "Velmora:\nThe help file %s cannot be found.");
  char text[MAX_PATH + 200];
  std::snprintf(text, sizeof text, format, file.c_str());
  char caption[50] = "Velmora";
  if (strings)
    strings->LoadString(IDS_MESSAGE_CAPTION, caption, sizeof caption);
  app.MessageBox(app.GetMainWindow() ? app.GetMainWindow()->GetHandle() : nullptr, text, caption,
                 MB_OK | MB_ICONEXCLAMATION);
}

void TVelmoraApp::CmHelp()
{
  const std::string file = HelpFileOf(LanguageModule);
  if (!ShowHelpTopic(Frame ? Frame->GetHandle() : nullptr, file, nullptr))
    ReportMissingHelp(*this, LanguageModule, file);
}

void TVelmoraApp::CmTroubleshooting()
{
  const std::string file = HelpFileOf(LanguageModule);
  if (!StartHelpViewer(file, "/html/copy_troubleshooting.htm"))
    ReportMissingHelp(*this, LanguageModule, file);
}

void TVelmoraApp::CmAbout()
{
  if (AboutBox)
    AboutBox(Frame, LanguageModule);
}

void TVelmoraApp::SetToolbarWindow(UINT toggleCommand, HWND bar)
{
  const int slot = ToolbarSlot(toggleCommand);
  if (slot >= 0)
    Toolbars[slot] = bar;
}

void TVelmoraApp::CmToggleToolbar(UINT id)
{
  const int slot = ToolbarSlot(id);
  HWND bar = slot >= 0 ? Toolbars[slot] : nullptr;
  if (!bar || !::IsWindow(bar))
    return;
  ::ShowWindow(bar, ::IsWindowVisible(bar) ? SW_HIDE : SW_SHOW);
}

void TVelmoraApp::CeAcquire(owl::TCommandEnabler& ce)
{
  const TTwain* twain = Client ? Client->Twain : nullptr;
  ce.Enable(twain && twain->TwainAvailable && twain->DefaultSourceFound);
}

void TVelmoraApp::CeScannerSettings(owl::TCommandEnabler& ce)
{
  const TTwain* twain = Client ? Client->Twain : nullptr;
  ce.Enable(twain && twain->TwainAvailable && twain->DefaultSourceFound &&
            ReadSettingInt("General", "AlwaysShowInterface", 0) == 0);
}

void TVelmoraApp::CeScanAndPrint(owl::TCommandEnabler& ce)
{
  const TTwain* twain = Client ? Client->Twain : nullptr;
  ce.Enable(twain && twain->TwainAvailable && twain->DefaultSourceFound && Client->Printer);
}

void TVelmoraApp::CeToggleToolbar(owl::TCommandEnabler& ce)
{
  const int slot = ToolbarSlot(ce.GetId());
  HWND bar = slot >= 0 ? Toolbars[slot] : nullptr;
  ce.Enable(true);
  ce.SetCheck(bar && ::IsWindowVisible(bar) ? owl::TCommandEnabler::Checked : owl::TCommandEnabler::Unchecked);
}

void TVelmoraApp::EvScanAndPrintTip(NMTTDISPINFOA& info)
{
  static char tip[260];
  tip[0] = '\0';
  if (LanguageModule)
    LanguageModule->LoadString(IDS_SCAN_AND_PRINT_TIP, tip, sizeof tip);
  info.lpszText = tip;
  info.hinst = nullptr;
}
