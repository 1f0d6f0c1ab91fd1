// The application object: owns the language library, the settings record,
// the single-instance mutex and the trace writer; builds the main window and
// stores its placement at the end.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "scan/TScanDevice.h"

class TMyDecoratedMDIFrame;
class TVelmoraClient;
class TVelmoraDocument;
class TTrace;
struct TPropertyStruct;
namespace owl { class TCommandEnabler; class TWindow; }

// Shows the About box over parent (the About dialog installs it).
using TAboutBoxRunner = void (*)(owl::TWindow* parent, owl::TModule* strings);
void SetAboutBoxRunner(TAboutBoxRunner runner);

class TVelmoraApp : public owl::TApplication {
public:
  TVelmoraApp(int argc, char** argv);
  ~TVelmoraApp() override;

  void InitMainWindow() override;
  bool CanClose() override;
  int MessageLoop() override;

  // Messages for the scanner's windows go to the open data source first.
  bool ProcessAppMsg(MSG& msg) override;

  // WM_USER with a code in wParam, from the main window: 1 for the codes
  // 1 to 6, 0 for any other.
  LRESULT ProcessWMMessage(WPARAM code, LPARAM param);
  void ExitProgram();

  // Frame commands.
  void CmAcquire();
  void CmAcquireMenu();
  void CmScanAndPrint();
  void CmSelectScanner();
  void CmScannerSettings();
  void CmQuickSetting(UINT id);
  void CmPrintSettings();
  void SetupPrinter();
  void CmFileOpen();
  void CmOptions();
  void CmLanguage(UINT id);
  void CmHelp();
  void CmTroubleshooting();
  void CmAbout();
  void CmToggleToolbar(UINT id);
  void CeAcquire(owl::TCommandEnabler& ce);
  void CeScannerSettings(owl::TCommandEnabler& ce);
  void CeScanAndPrint(owl::TCommandEnabler& ce);
  void CeToggleToolbar(owl::TCommandEnabler& ce);
  void EvScanAndPrintTip(NMTTDISPINFOA& info);

  // The tool bar that a toggle command shows or hides (set by the tool bars).
  void SetToolbarWindow(UINT toggleCommand, HWND bar);
  // The scan and print settings text last put on the status line.
  const std::string& GetStatusText() const { return StatusText; }
  const TScanDevice& GetScanDevice() const { return ScanDevice; }
  bool GetExitAfterCopy() const { return ExitAfterCopy; }

  owl::TModule* GetLanguageModule() const { return LanguageModule; }
  TPropertyStruct* GetSettings() const { return Settings; }
  TVelmoraClient* GetClient() const { return Client; }
  const char* GetLanguage() const { return Language; }

  DECLARE_RESPONSE_TABLE(TVelmoraApp);

private:
  // The language library of the language, from the program's folder.
  void LoadLanguageModule();
  void TraceVersion();

  // The parts of ProcessWMMessage.
  void ImagesReceived(LPARAM param);
  void TakeImages();
  void SetScanPrintSettings();
  // A request's atom: lParam in the atom range only; false when none.
  void ReadScanRequest(LPARAM param);
  void InitialActions();
  // Asks whether to scan a further page into document; true when that scan started.
  bool AskForFurtherPage(TVelmoraDocument* document);
  void RunCopyJob(TVelmoraDocument* document);
  void ScanWithDefaultDevice(bool asRead);

  TMyDecoratedMDIFrame* Frame = nullptr; // owned by the base as main window
  owl::TModule* LanguageModule = nullptr; // owned
  TPropertyStruct* Settings = nullptr;    // owned
  TVelmoraClient* Client = nullptr;       // owned by the frame
  char Language[3] = "";
  char** Argv;
  int Argc;
  TScanDevice ScanDevice;
  owl::TOwnedMutex Mutex;
  bool ExitAfterCopy = false;
  bool InitialActionsDone = false;
  std::string StatusText;
  HWND Toolbars[6] = {};
  TTrace* Trace;          // owned
};
