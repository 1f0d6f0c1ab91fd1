#include "document/TVelmoraClient.h"
#include <cstdio>

TVelmoraClient::TVelmoraClient(owl::TModule* languageModule, TPropertyStruct* settings,
                               const char* language)
  : owl::TMDIClient(nullptr), LanguageModule(languageModule), Settings(settings),
    Trace(new TTrace("TVelmoraClient"))
{
  std::snprintf(Language, sizeof Language, "%s", language ? language : "");
}

TVelmoraClient::~TVelmoraClient()
{
  delete Trace;
}
