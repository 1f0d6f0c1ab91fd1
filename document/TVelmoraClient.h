// The MDI client of the main frame: holds the document windows.
#pragma once
#include "owl/TMDIClient.h"
#include "app/TTrace.h"

struct TPropertyStruct;

class TVelmoraClient : public owl::TMDIClient {
public:
  TVelmoraClient(owl::TModule* languageModule, TPropertyStruct* settings, const char* language);
  ~TVelmoraClient() override;

  owl::TModule* GetLanguageModule() const { return LanguageModule; }
  TPropertyStruct* GetSettings() const { return Settings; }

  // Output of the next copy job: 0 none, 1 print, 2 fax, 3 e-mail.
  int CopyMode = 0;

private:
  owl::TModule* LanguageModule; // the application's
  TPropertyStruct* Settings;    // the application's
  char Language[3];
  TTrace* Trace;
};
