// Opening image files as new documents: by name and dropped on the client.
#include <cstring>
#include <string>
#include <vector>
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "owl/TApplication.h"

void TVelmoraClient::LoadFile(const char* fileName)
{
  Trace->Begin("LoadFile");
  auto* document = new TVelmoraDocument(this, LanguageModule, fileName);
  document->SetDocumentName(fileName);
  if (!document->LoadFile(fileName, false)) {
    delete document;
    Trace->End("LoadFile: failed");
    return;
  }
  char full[MAX_PATH];
  char* filePart = nullptr;
  std::string title = fileName ? fileName : "";
  const DWORD got = ::GetFullPathNameA(fileName, MAX_PATH, full, &filePart);
  if (got > 0 && got < MAX_PATH) {
    const char* slash = std::strrchr(full, '\\');
    title = slash ? slash + 1 : full;
  }
  OpenDocumentWindow(document, title.c_str());
  Trace->End("LoadFile");
}

void TVelmoraClient::EvDropFiles(owl::TDropInfo drop)
{
  const UINT count = drop.DragQueryFileCount();
  for (UINT i = count; i-- > 0;) {
    const UINT length = drop.DragQueryFile(i, nullptr, 0);
    std::vector<char> name(length + 1, '\0');
    drop.DragQueryFile(i, name.data(), length + 1);
    LoadFile(name.data());
    if (owl::TApplication* app = GetApplication())
      app->PumpWaitingMessages();
  }
  drop.DragFinish();
}
