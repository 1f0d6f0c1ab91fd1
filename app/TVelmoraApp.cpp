#include "app/TVelmoraApp.h"
#include "app/TAboutDialog.h"
#include "app/TEasyBar.h"
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include "base/AppMessages.h"
#include "base/SettingsStore.h"
#include "app/TMyDecoratedMDIFrame.h"
#include "app/TMyStatusBar.h"
#include "owl/TFont.h"
#include "owl/THarbor.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "document/TVelmoraClient.h"
#include "document/ProgramEnd.h"
#include "owl/Exceptions.h"
#include "owl/Handles.h"
#include "owl/TCommandEnabler.h"
#include "owl/TMDIChild.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"

namespace {

constexpr UINT ProgramIcon = 1;
constexpr UINT ProgramAccelerators = 2;

const char* LanguageLibraryName(const char* language)
{
  if (std::strcmp(language, "Nl") == 0)
    return "qv_nldll.dll";
  if (std::strcmp(language, "De") == 0)
    return "qv_dedll.dll";
  if (std::strcmp(language, "It") == 0)
    return "qv_itdll.dll";
  return "qv_endll.dll";
}

} // namespace

DEFINE_RESPONSE_TABLE1(TVelmoraApp, owl::TApplication)
  EV_MESSAGE(WM_USER, ProcessWMMessage),
  EV_WM_QUERYENDSESSION,
  EV_COMMAND(CM_EXIT, ExitProgram),
  EV_COMMAND(CM_ACQUIRE, CmAcquire),
  EV_COMMAND_ENABLE(CM_ACQUIRE, CeScan),
  EV_COMMAND(CM_ACQUIRE_MENU, CmAcquireMenu),
  EV_COMMAND_ENABLE(CM_ACQUIRE_MENU, CeAcquire),
  EV_COMMAND(CM_SCAN_AND_PRINT, CmScanAndPrint),
  EV_COMMAND_ENABLE(CM_SCAN_AND_PRINT, CeScanAndPrint),
  EV_COMMAND(CM_SELECT_SCANNER, CmSelectScanner),
  EV_COMMAND_ENABLE(CM_SELECT_SCANNER, CeSelectScanner),
  EV_COMMAND(CM_SCANNER_SETTINGS, CmScannerSettings),
  EV_COMMAND_ENABLE(CM_SCANNER_SETTINGS, CeScannerSettings),
  EV_COMMAND_AND_ID(CM_QUICK_SCANNER, CmQuickSetting),
  EV_COMMAND_ENABLE(CM_QUICK_SCANNER, CeScannerSettings),
  EV_COMMAND_AND_ID(CM_QUICK_PRINT, CmQuickSetting),
  EV_COMMAND_AND_ID(CM_QUICK_PRINT2, CmQuickSetting),
  EV_COMMAND_AND_ID(CM_QUICK_RESOLUTION, CmQuickSetting),
  EV_COMMAND_ENABLE(CM_QUICK_RESOLUTION, CeScannerSettings),
  EV_COMMAND_AND_ID(CM_QUICK_RESOLUTION2, CmQuickSetting),
  EV_COMMAND_ENABLE(CM_QUICK_RESOLUTION2, CeScannerSettings),
  EV_COMMAND_AND_ID(CM_QUICK_COLOR, CmQuickSetting),
  EV_COMMAND_ENABLE(CM_QUICK_COLOR, CeScannerSettings),
  EV_COMMAND_AND_ID(CM_QUICK_COLOR2, CmQuickSetting),
  EV_COMMAND_ENABLE(CM_QUICK_COLOR2, CeScannerSettings),
  EV_COMMAND(CM_PRINT_SETTINGS, CmPrintSettings),
  EV_COMMAND(CM_SETUP_PRINTER, SetupPrinter),
  EV_COMMAND(CM_FILE_OPEN, CmFileOpen),
  EV_COMMAND(CM_OPTIONS, CmOptions),
  EV_COMMAND_AND_ID(CM_LANGUAGE_DE, CmLanguage),
  EV_COMMAND_AND_ID(CM_LANGUAGE_FR, CmLanguage),
  EV_COMMAND_AND_ID(CM_LANGUAGE_IT, CmLanguage),
  EV_COMMAND_AND_ID(CM_LANGUAGE_NL, CmLanguage),
  EV_COMMAND_AND_ID(CM_LANGUAGE_EN, CmLanguage),
  EV_COMMAND(CM_HELP, CmHelp),
  EV_COMMAND(CM_TROUBLESHOOTING, CmTroubleshooting),
  EV_COMMAND(CM_ABOUT, CmAbout),
  EV_COMMAND_ENABLE(CM_ABOUT, CeAbout),
  EV_COMMAND_AND_ID(CM_TOGGLE_MAIN_BAR, CmToggleToolbar),
  EV_COMMAND_AND_ID(CM_TOGGLE_VIEW_BAR, CmToggleToolbar),
  EV_COMMAND_AND_ID(CM_TOGGLE_SIMPLE_BAR, CmToggleToolbar),
  EV_COMMAND_AND_ID(CM_TOGGLE_QUICK_BAR, CmToggleToolbar),
  EV_COMMAND_AND_ID(CM_TOGGLE_COPY_BAR, CmToggleToolbar),
  EV_COMMAND_AND_ID(CM_TOGGLE_DRAWING_BAR, CmToggleToolbar),
  EV_COMMAND_ENABLE(CM_TOGGLE_MAIN_BAR, CeToggleToolbar),
  EV_COMMAND_ENABLE(CM_TOGGLE_VIEW_BAR, CeToggleToolbar),
  EV_COMMAND_ENABLE(CM_TOGGLE_SIMPLE_BAR, CeToggleToolbar),
  EV_COMMAND_ENABLE(CM_TOGGLE_QUICK_BAR, CeToggleToolbar),
  EV_COMMAND_ENABLE(CM_TOGGLE_COPY_BAR, CeToggleToolbar),
  EV_COMMAND_ENABLE(CM_TOGGLE_DRAWING_BAR, CeToggleToolbar),
  EV_TTN_NEEDTEXT(CM_SCAN_AND_PRINT, EvScanAndPrintTip),
END_RESPONSE_TABLE;

TVelmoraApp::TVelmoraApp(int argc, char** argv)
  : owl::TApplication(nullptr), Argv(argv), Argc(argc), Trace(new TTrace("TVelmoraApp"))
{
  ClearScanDevice(ScanDevice);
  WriteSettingInt("FilePage", "TraceDepth", 0);
  if (ReadSettingInt("FilePage", "DoTrace", 0) != 0) {
    int answer = ::MessageBoxExA(nullptr, "Velmora:\nLog function is enabled. Do you want to keep it enabled?",
                                 "Velmora", MB_YESNO, 0);
    if (answer == IDNO)
      WriteSettingInt("FilePage", "DoTrace", 0);
  }
  // Until the object stands, the constructor owns the writer: a failure
  // below runs no destructor. The mutex member releases itself.
  std::unique_ptr<TTrace> traceUntilBuilt(Trace);
  {
    TTraceScope scope(Trace, "TVelmoraApp");
    TraceVersion();

    Mutex.Create(VELMORA_MUTEX_NAME);
    ExitAfterCopy = false;

    // A settings layout of another version is dropped whole.
    char version[10];
    ReadSettingString("General", "Version", "1.13", version, sizeof version);
    if (std::strcmp(version, "2.00") != 0) {
      DeleteAllSettings();
      WriteSettingString("General", "Version", "2.00");
      WriteSettingInt("FilePage", "TraceDepth", 1);
    }

    ReadSettingString("General", "Language", "En", Language, sizeof Language);
    ReadDefaultScanner();
    LoadLanguageModule();

    // A scan this program started did not deliver before the program ended.
    if (AcquireStartNoted()) {
      NoteAcquireStart(false);
      WriteSettingInt("General", "AlwaysShowInterface", 1);
    }

    Settings = new TPropertyStruct{};
    LoadPropertyStruct(*Settings);
  }
  traceUntilBuilt.release();
}

void TVelmoraApp::TraceVersion()
{
  TTraceScope scope(Trace, "Version");
  char path[MAX_PATH];
  char text[40] = "";
  if (::GetModuleFileNameA(nullptr, path, MAX_PATH)) {
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
    std::string data(size, '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT infoBytes = 0;
    if (size && ::GetFileVersionInfoA(path, 0, size, &data[0])
        && ::VerQueryValueA(&data[0], "\\", reinterpret_cast<void**>(&info), &infoBytes) && info)
      std::snprintf(text, sizeof text, "%u.%u%u", HIWORD(info->dwFileVersionMS),
                    LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS));
  }
  scope.EndWith("Version= ", static_cast<const char*>(text));
}

void TVelmoraApp::ReportUnloadableLanguageModule(const char* path)
{
  char text[MAX_PATH + 64];
  std::snprintf(text, sizeof text, "Velmora:\nCan't load %s.", path);
  ::MessageBoxExA(nullptr, text, "Velmora Error", MB_ICONHAND | MB_OK, 0);
  throw owl::TXOwl("Error reading dll");
}

void TVelmoraApp::LoadLanguageModule()
{
  char path[MAX_PATH + 20];
  char folder[MAX_PATH];
  GetProgramFolder(folder);
  std::snprintf(path, sizeof path, "%s%s", folder, LanguageLibraryName(Language));

  std::FILE* probe = std::fopen(path, "rb");
  if (!probe)
    ReportUnloadableLanguageModule(path);
  std::fclose(probe);
  // A file that is there but does not load (damaged, or built for another
  // processor) stops the start just as a missing one, with the same box.
  try {
    LanguageModule = new owl::TModule(path);
  } catch (const owl::TXInvalidModule&) {
    ReportUnloadableLanguageModule(path);
  }
  // The texts this program added exist in no other language library: the
  // program's own English ones stand in.
  LanguageModule->SetStringFallback(this);
}

TVelmoraApp::~TVelmoraApp()
{
  {
    TTraceScope scope(Trace, "~TVelmoraApp");
    Mutex.Reset();
    // The windows go first: they hold pointers to the library and the record.
    delete MainWindow;
    MainWindow = nullptr;
    delete Harbor;
    delete LanguageModule;
    delete Settings;
  }
  delete Trace;
}

void TVelmoraApp::InitMainWindow()
{
  SetAboutBoxRunner(&RunAboutBox);
  TTraceScope scope(Trace, "InitMainWindow");
  Client = new TVelmoraClient(LanguageModule, Settings, Language);
  Frame = new TMyDecoratedMDIFrame("Velmora", IDM_MAIN, *Client, true, nullptr);
  SetMainWindow(Frame);
  Frame->SetIcon(this, ProgramIcon);
  Frame->AssignMenu(IDM_MAIN, LanguageModule);
  SetAccelerators(LoadAccelerators(ProgramAccelerators));
  Frame->SetEdgeLine(false);
  Frame->SetRaisedStyle(false);

  StatusBar = new TMyStatusBar(Frame, owl::TGadget::Recessed, TMyStatusBar::SizeGripBit,
                               new owl::TFont("MS Sans Serif", 12));
  Frame->Insert(*StatusBar, owl::alBottom);
  Harbor = new owl::THarbor(*Frame);
  InitToolbar(Harbor);

  int width = ReadSettingInt("WindowSettings", "Width", 0);
  int height = ReadSettingInt("WindowSettings", "Height", 0);
  int left = ReadSettingInt("WindowSettings", "Left", 0);
  int top = ReadSettingInt("WindowSettings", "Top", 0);
  int maximized = ReadSettingInt("WindowSettings", "Maximized", 0);
  if (width != 0 && height != 0) {
    if (maximized != 1) {
      Frame->Attr.W = width;
      Frame->Attr.H = height;
      Frame->Attr.X = left;
      Frame->Attr.Y = top;
    } else {
      Frame->Attr.Style |= WS_VISIBLE | WS_MAXIMIZE;
    }
  }
  if (maximized == 1)
    nCmdShow = SW_SHOWMAXIMIZED;
}

// The stored place is the placement's own (workspace coordinates, which
// differ from the screen's by a task bar at the top or left): it is given
// back through the placement, so the window does not creep at each start.
void TVelmoraApp::MainWindowCreated()
{
  const int width = ReadSettingInt("WindowSettings", "Width", 0);
  const int height = ReadSettingInt("WindowSettings", "Height", 0);
  if (width == 0 || height == 0 || !Frame || !Frame->GetHandle())
    return;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!::GetWindowPlacement(Frame->GetHandle(), &wp))
    return;
  const int left = ReadSettingInt("WindowSettings", "Left", 0);
  const int top = ReadSettingInt("WindowSettings", "Top", 0);
  wp.rcNormalPosition = {left, top, left + width, top + height};
  // Not shown yet: the show that follows uses the start's own command.
  wp.showCmd = SW_HIDE;
  ::SetWindowPlacement(Frame->GetHandle(), &wp);
}

// Closing the program is refused, with a box, while a job prints or a
// copy's output waits for the printer: the end would free the pages the job
// reads and drop the copy. While a scan is under way the close waits for
// its pages and comes again. Then it asks the documents with unsaved work, as
// closing each one would (with Cancel to stay), rather than dropping their
// pages without a question. The end of a command line's copy ("/exit") does not
// come here.
bool TVelmoraApp::CanClose()
{
  TTraceScope scope(Trace, "CanClose");
  if (!NoPrintKeepsProgram(Client) || !NoScanKeepsProgram(Client) || !EveryDocumentMayEnd(Client, true)) {
    scope.EndWith("CanClose", false);
    return false;
  }
  scope.EndWith("CanClose", true);
  if (Frame && Frame->GetHandle()) {
    // The restored place and size: what the next start opens at.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    ::GetWindowPlacement(Frame->GetHandle(), &wp);
    const RECT& r = wp.rcNormalPosition;
    WriteSettingInt("WindowSettings", "Width", r.right - r.left);
    WriteSettingInt("WindowSettings", "Height", r.bottom - r.top);
    WriteSettingInt("WindowSettings", "Left", r.left);
    WriteSettingInt("WindowSettings", "Top", r.top);
    WriteSettingInt("WindowSettings", "Maximized", (Frame->GetStyle() & WS_MAXIMIZE) ? 1 : 0);
    HWND active = Client ? Client->GetActiveMDIChildHandle() : nullptr;
    WriteSettingInt("WindowSettings", "ClientMaximized", active && ::IsZoomed(active) ? 1 : 0);
    SaveToolbars();
  }
  return true;
}

bool TVelmoraApp::EvQueryEndSession()
{
  return NoPrintKeepsProgram(Client) && NoScanBlocksSessionEnd(Client) && EveryDocumentMayEnd(Client, false);
}

int TVelmoraApp::MessageLoop()
{
  TTraceScope scope(Trace, "MessageLoop");
  int result = owl::TApplication::MessageLoop();
  // A scan request posted but not read before the end ("/exit" quits with
  // requests the road had just posted again) is dropped with its atom.
  MSG left;
  while (::PeekMessageA(&left, nullptr, WM_USER, WM_USER, PM_REMOVE))
    if ((left.wParam == WMU_SCAN || left.wParam == WMU_SCAN_AND_PRINT) && IsAtomRange(left.lParam))
      owl::TGlobalAtom dropped(static_cast<ATOM>(left.lParam));
  scope.EndWith("MessageLoop: iResult=", result);
  return result;
}

bool TVelmoraApp::IdleAction(long idleCount)
{
  // The bars' enablers run only for the gadgets of bars on the screen: with
  // the main or the copy bar hidden, the panel's Scan and Copy buttons would
  // never learn of the scanner. The same enablers answer here for the panel.
  if (idleCount == 0 && EasyBar && EasyBar->GetHandle()) {
    owl::TCommandEnabler scan(CM_ACQUIRE_MENU);
    CeAcquire(scan);
    owl::TCommandEnabler copy(CM_SCAN_AND_PRINT);
    CeScanAndPrint(copy);
  }
  return owl::TApplication::IdleAction(idleCount);
}

void TVelmoraApp::ExitProgram()
{
  TTraceScope scope(Trace, "ExitProgram");
  if (MainWindow)
    MainWindow->CloseWindow(1);
}
