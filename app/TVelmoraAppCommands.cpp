// The frame's commands that need no document: scanning, scanner choice and
// settings, printer set-up, opening files, language, help, About, tool bars.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include "base/AppMessages.h"
#include "app/HelpFile.h"
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "base/TextFormat.h"
#include "app/TMyDecoratedMDIFrame.h"
#include "base/TMyPropertySheet.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "app/TVelmoraApp.h"
#include "app/TEasyBar.h"
#include "app/TMyDockableControlBar.h"
#include "document/TVelmoraClient.h"
#include "imagefile/TFileSetDialog.h"
#include "imagefile/TDialogsLibrary.h"
#include "owl/TCommandEnabler.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"
#include "scan/TTwainSetDialog.h"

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

void TVelmoraApp::ReadDefaultScanner()
{
  ScanDevice = StoredDefaultScanner();
}

void TVelmoraApp::TakeDefaultScannerUnlessNone()
{
  char text[260];
  ReadSettingString("General", "DefaultScanner", "-", text, sizeof text);
  CopyUnlessNone(text, ScanDevice.cScanningDevice, sizeof ScanDevice.cScanningDevice);
  ReadSettingString("General", "DefaultScannerID", "-", text, sizeof text);
  CopyUnlessNone(text, ScanDevice.cScanningDeviceID, sizeof ScanDevice.cScanningDeviceID);
}

// The scan and copy commands leave a scan that is under way as it is: the
// commands are off meanwhile, and one that still comes (a button's posted
// command) does nothing.
void TVelmoraApp::CmAcquire()
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain || !twain->TwainAvailable || ScanBusy())
    return;
  NoteAcquireStart(true);
  if (NoScanDevice(ScanDevice))
    TakeDefaultScannerUnlessNone();
  Client->Road.StartScan(ScanDevice, ReadSettingInt("General", "AlwaysShowInterface", 0) != 0,
                         TScanDestination::NewDocument());
  ClearScanDevice(ScanDevice);
}

void TVelmoraApp::CmAcquireMenu()
{
  TTraceScope scope(Trace, "CmAcquireMenu");
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (twain && !ScanBusy()) {
    NoteAcquireStart(true);
    ReadDefaultScanner();
    Client->Road.StartScan(ScanDevice, true, TScanDestination::NewDocument());
    ClearScanDevice(ScanDevice);
  }
}

void TVelmoraApp::CmScanAndPrint()
{
  StartCopy(0);
}

void TVelmoraApp::StartCopy(LPARAM request)
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain || !twain->TwainAvailable) {
    // No scanner at all: the copy is over before it began.
    EndCopy(Client && Client->Road.CopyEndedWithoutScan());
    return;
  }
  if (ScanBusy())
    return;
  // A copy must not replace the printer that is in use: it waits for it.
  if (Frame && Frame->GetHandle() &&
      TMyPrinter::HoldWhilePrinterInUse(Frame->GetHandle(), WM_USER, WMU_SCAN_AND_PRINT, request))
    return;
  if (request != 0 && request != 1 && request != 2)
    ReadScanRequest(request);
  const TCopyMode output = request == 1 ? TCopyMode::Fax : request == 2 ? TCopyMode::Mail : TCopyMode::Print;
  if (NoScanDevice(ScanDevice))
    ReadDefaultScanner();
  // A scan that does not start ends as every scan does, through its end
  // message: the copy ends there.
  Client->Road.StartScan(ScanDevice, ReadSettingInt("General", "AlwaysShowInterface", 0) != 0,
                         TScanDestination::Copy(output));
  ClearScanDevice(ScanDevice);
}

void TVelmoraApp::EndCopy(bool commandLine)
{
  // A batch run that asked to end after its copy ends, once nothing else
  // waits for the road.
  if (commandLine && ExitAfterCopy && Client)
    Client->Road.EndProgramWhenIdle();
}

void TVelmoraApp::CmSelectScanner()
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  // A stage of the road: refused while a scan is under way (an open source
  // keeps its identity); requests that come meanwhile wait for its end.
  if (!twain || !Client->Road.SelectScanner())
    return;
  twain->InitScannerSet();
  if (EasyBar)
    EasyBar->WriteScannerCache();
  if (Frame && Frame->GetHandle())
    ::PostMessageA(Frame->GetHandle(), WM_USER, WMU_SCAN_PRINT_SETTINGS, 0);
  if (EasyBar)
    EasyBar->UpdateSettings(false);
}

void TVelmoraApp::CmScannerSettings()
{
  CmQuickSetting(CM_SCANNER_SETTINGS);
}

void TVelmoraApp::CmQuickSetting(UINT id)
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (id == CM_QUICK_PRINT || id == CM_QUICK_PRINT2) {
    if (Client)
      Client->PrintSetting(2);
    return;
  }
  // The scanner's settings are not changed under a scan that is under way.
  if (ScanBusy())
    return;
  switch (id) {
  case CM_QUICK_RESOLUTION:
  case CM_QUICK_RESOLUTION2:
    if (twain)
      twain->CmScannerSettings(1);
    break;
  case CM_QUICK_COLOR:
  case CM_QUICK_COLOR2:
    if (twain)
      twain->CmScannerSettings(2);
    break;
  default: // the scanner settings command and its quick button
    if (twain)
      twain->CmScannerSettings(0);
    break;
  }
  // The status line and the simple-mode panel show the new scanner settings.
  if (EasyBar)
    EasyBar->WriteScannerCache();
  if (Frame && Frame->GetHandle())
    ::PostMessageA(Frame->GetHandle(), WM_USER, WMU_SCAN_PRINT_SETTINGS, 0);
  if (EasyBar && id == CM_SCANNER_SETTINGS)
    EasyBar->UpdateSettings(false);
}

void TVelmoraApp::CmPrintSettings()
{
  if (Client)
    Client->PrintSetting(0);
}

void TVelmoraApp::SetupPrinter()
{
  TTraceScope scope(Trace, "SetupPrinter");
  if (Client && Client->Printer) {
    Client->Printer->Setup(Frame);
    Client->CalculatePageSize();
    Client->InvalidatePageViews();
  }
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
  char title[50] = "";
  if (LanguageModule)
    LanguageModule->LoadString(IDS_OPTIONS_TITLE, title, sizeof title);
  // The sheet owns its pages and deletes them with itself.
  TMyPropertySheet sheet(Frame, title, 0, false, PSH_NOAPPLYNOW);
  auto* files = new TFileSetDialog(&sheet, Settings, LanguageModule);
  auto* scanner = new TTwainSetDialog(&sheet, Settings, LanguageModule);
  if (sheet.Execute() != IDOK)
    return;
  files->SaveSettings(Settings);
  scanner->SaveSettings(Settings);
  // The scanner's values are asked anew before the next use.
  if (TTwain* twain = Client ? Client->Twain : nullptr)
    twain->CapabilitiesKnown = false;
  if (EasyBar)
    EasyBar->UpdateSettings(false);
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
  char text[MAX_PATH + 200];
  FormatText(text, sizeof text, format, "s", file.c_str());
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

HWND TVelmoraApp::ToolbarWindow(int slot) const
{
  if (slot < 0)
    return nullptr;
  if (Toolbars[slot])
    return Toolbars[slot];
  return Bars[slot] ? Bars[slot]->GetHandle() : nullptr;
}

TMyDockableControlBar* TVelmoraApp::GetToolbar(UINT toggleCommand) const
{
  const int slot = ToolbarSlot(toggleCommand);
  return slot >= 0 ? Bars[slot] : nullptr;
}

void TVelmoraApp::CmToggleToolbar(UINT id)
{
  const int slot = ToolbarSlot(id);
  HWND bar = ToolbarWindow(slot);
  if (!bar || !::IsWindow(bar))
    return;
  if (Bars[slot] && bar == Bars[slot]->GetHandle()) {
    ToggleToolbar(Bars[slot], Harbor);
    return;
  }
  ::ShowWindow(bar, ToolbarShown(slot) ? SW_HIDE : SW_SHOW);
}

// A bar of the harbour is shown as the harbour keeps it (the system hides a
// floating frame while the main window is minimized, and the window's own
// style is not the harbour's record); a window set in its place has only
// its visibility.
bool TVelmoraApp::ToolbarShown(int slot) const
{
  HWND bar = ToolbarWindow(slot);
  if (slot >= 0 && Bars[slot] && bar == Bars[slot]->GetHandle())
    return Bars[slot]->IsShown();
  return bar && ::IsWindowVisible(bar);
}

// The button's scan keeps no enabler of its own beyond this: it is off only
// while a scan is under way, so that nothing can change what that scan becomes.
void TVelmoraApp::CeScan(owl::TCommandEnabler& ce)
{
  ce.Enable(!ScanBusy());
}

void TVelmoraApp::CeAcquire(owl::TCommandEnabler& ce)
{
  const TTwain* twain = Client ? Client->Twain : nullptr;
  const bool usable = twain && twain->TwainAvailable && twain->DefaultSourceFound && !ScanBusy();
  if (EasyBar)
    EasyBar->EnableScan(usable);
  ce.Enable(usable);
}

void TVelmoraApp::CeSelectScanner(owl::TCommandEnabler& ce)
{
  // On a system that offers WIA the choice is made in qv_wia's chooser.
  // Off while a scan is under way, as the scan commands are.
  const TTwain* twain = Client ? Client->Twain : nullptr;
  ce.Enable(twain && twain->TwainAvailable && twain->DefaultSourceFound && twain->ScannerChoiceAvailable() &&
            !ScanBusy());
}

void TVelmoraApp::CeScannerSettings(owl::TCommandEnabler& ce)
{
  const TTwain* twain = Client ? Client->Twain : nullptr;
  ce.Enable(twain && twain->TwainAvailable && twain->DefaultSourceFound &&
            ReadSettingInt("General", "AlwaysShowInterface", 0) == 0 && !ScanBusy());
}

void TVelmoraApp::CeAbout(owl::TCommandEnabler& ce)
{
  ce.Enable(AboutBox != nullptr);
}

void TVelmoraApp::CeScanAndPrint(owl::TCommandEnabler& ce)
{
  const TTwain* twain = Client ? Client->Twain : nullptr;
  const bool usable = twain && twain->TwainAvailable && twain->DefaultSourceFound && Client->Printer && !ScanBusy();
  if (EasyBar)
    EasyBar->EnableCopy(usable);
  ce.Enable(usable);
}

void TVelmoraApp::CeToggleToolbar(owl::TCommandEnabler& ce)
{
  const int slot = ToolbarSlot(ce.GetId());
  HWND bar = ToolbarWindow(slot);
  // A bar that is not there cannot be shown.
  ce.Enable(bar && ::IsWindow(bar));
  ce.SetCheck(ToolbarShown(slot) ? owl::TCommandEnabler::Checked : owl::TCommandEnabler::Unchecked);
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
