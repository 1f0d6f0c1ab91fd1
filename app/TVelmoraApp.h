// The application object: owns the language library, the settings record,
// the single-instance mutex and the trace writer; builds the main window and
// stores its placement at the end.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <utility>
#include <vector>
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "document/TCopyRoad.h"
#include "scan/TScanDevice.h"

class TMyDecoratedMDIFrame;
class TMyDockableControlBar;
class TMyStatusBar;
class TEasyBar;
namespace owl { class THarbor; }
class TVelmoraClient;
class TVelmoraDocument;
class TTrace;
class TTwain;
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
  void MainWindowCreated() override;
  bool CanClose() override;
  // Windows is ending the session: the documents are asked as at CanClose.
  bool EvQueryEndSession();
  int MessageLoop() override;
  // The simple-mode panel follows the scanner and the printer at every idle
  // time, then the windows' own idle work.
  bool IdleAction(long idleCount) override;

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
  // A scan is under way (the client's copy road says): its source is open
  // or being opened, its end is on its way or being taken in. The scan,
  // copy, scanner choice and scanner settings commands are off meanwhile.
  bool ScanBusy() const;
  void CeScan(owl::TCommandEnabler& ce);
  void CeAcquire(owl::TCommandEnabler& ce);
  void CeSelectScanner(owl::TCommandEnabler& ce);
  void CeScannerSettings(owl::TCommandEnabler& ce);
  void CeScanAndPrint(owl::TCommandEnabler& ce);
  void CeToggleToolbar(owl::TCommandEnabler& ce);
  void CeAbout(owl::TCommandEnabler& ce);
  void EvScanAndPrintTip(NMTTDISPINFOA& info);

  // The tool bar that a toggle command shows or hides: the real bar unless
  // another window is set here.
  void SetToolbarWindow(UINT toggleCommand, HWND bar);
  TMyDockableControlBar* GetToolbar(UINT toggleCommand) const;

  // The tool bars.
  void InitToolbar(owl::THarbor* harbor);
  void MoveToolbar(owl::THarbor* harbor, TMyDockableControlBar* bar);
  static int GetToolbarLocation(TMyDockableControlBar* bar);
  static void SaveToolbarPlacement(TMyDockableControlBar* bar);
  void ToggleToolbar(TMyDockableControlBar* bar, owl::THarbor* harbor);
  void HideToolbar(TMyDockableControlBar* bar);
  void ShowToolbar(TMyDockableControlBar* bar, owl::THarbor* harbor);
  owl::THarbor* GetHarbor() const { return Harbor; }
  TMyStatusBar* GetStatusBar() const { return StatusBar; }
  TEasyBar* GetEasyBar() const { return EasyBar; }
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
  // The box for a language library that cannot be had; raises the class
  // layer's exception that ends the start.
  [[noreturn]] static void ReportUnloadableLanguageModule(const char* path);
  void TraceVersion();

  // The parts of ProcessWMMessage.
  void ImagesReceived(LPARAM param);
  // A scan's end that brought no page: what waited for it ends.
  void EndScanWithoutPages(const TScanDestination& destination);
  // The batch into the scan's destination, then the further-page question
  // or the copy's job.
  void TakeImages(const TScanDestination& destination);
  void SetScanPrintSettings();
  // A request's atom: lParam in the atom range only; false when none.
  void ReadScanRequest(LPARAM param);
  void InitialActions();
  // Asks whether to scan a further page into document; true when that scan started.
  bool AskForFurtherPage(TVelmoraDocument* document, const TScanDestination& destination);
  // A copy (request: 0 print, 1 fax, 2 mail, else an atom naming the
  // scanner, printed): waits while a printer is in use, then scans.
  void StartCopy(LPARAM request);
  // The copy's print, fax or mail, now or, while a printer is in use, once
  // it is free; then its hidden document goes.
  void RunCopyJob(TVelmoraDocument* document, bool commandLine);
  // What RunCopyJob runs: the output, then the document goes (it stays,
  // shown, when its output did not go out); then the copy ends.
  void RunCopyOutput(TVelmoraDocument* document, bool commandLine);
  // Every copy's end, with pages or without: a command line's copy then
  // ends the program when "/exit" asked for it, once nothing is held.
  void EndCopy(bool commandLine);
  // The scan device := the stored default scanner, taken as read, "-" included.
  void ReadDefaultScanner();
  // The stored default scanner's name and identifier into the scan device,
  // each only when it is not "-".
  void TakeDefaultScannerUnlessNone();
  TMyDockableControlBar* MakeBar(UINT titleId, bool grip);
  // The placement of the five button bars: restored at start-up, stored at the end.
  void MoveToolbars();
  void SaveToolbars();
  HWND ToolbarWindow(int slot) const;
  // Whether the bar of a slot is shown: one reading for its toggle and its menu check.
  bool ToolbarShown(int slot) const;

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
  HWND Toolbars[6] = {};                   // set in place of the bars
  TMyDockableControlBar* Bars[6] = {};     // owned by the frame
  owl::THarbor* Harbor = nullptr;          // owned
  TMyStatusBar* StatusBar = nullptr;       // owned by the frame
  TEasyBar* EasyBar = nullptr;             // owned by the frame
  TTrace* Trace;          // owned
};
