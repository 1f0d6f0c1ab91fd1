// The application object: owns the language library, the settings record,
// the single-instance mutex and the trace writer; builds the main window and
// stores its placement at the end.
#pragma once
#include <windows.h>
#include "owl/TApplication.h"
#include "scan/TScanDevice.h"

class TMyDecoratedMDIFrame;
class TVelmoraClient;
class TTrace;
struct TPropertyStruct;

class TVelmoraApp : public owl::TApplication {
public:
  TVelmoraApp(int argc, char** argv);
  ~TVelmoraApp() override;

  void InitMainWindow() override;
  bool CanClose() override;
  int MessageLoop() override;

  // WM_USER with a code in wParam, from the main window.
  LRESULT ProcessWMMessage(WPARAM code, LPARAM param);
  void ExitProgram();

  owl::TModule* GetLanguageModule() const { return LanguageModule; }
  TPropertyStruct* GetSettings() const { return Settings; }
  TVelmoraClient* GetClient() const { return Client; }
  const char* GetLanguage() const { return Language; }

  DECLARE_RESPONSE_TABLE(TVelmoraApp);

private:
  // The language library of the language, from the program's folder.
  void LoadLanguageModule();
  void TraceVersion();

  TMyDecoratedMDIFrame* Frame = nullptr; // owned by the base as main window
  owl::TModule* LanguageModule = nullptr; // owned
  TPropertyStruct* Settings = nullptr;    // owned
  TVelmoraClient* Client = nullptr;       // owned by the frame
  char Language[3] = "";
  char** Argv;
  int Argc;
  TScanDevice ScanDevice;
  HANDLE Mutex = nullptr; // owned
  bool ExitAfterCopy = false;
  TTrace* Trace;          // owned
};
