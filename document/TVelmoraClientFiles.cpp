// Opening image files as new documents: by name and dropped on the client.
#include "base/TTraceScope.h"
#include <cstring>
#include <string>
#include <vector>
#include "document/PathParts.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "owl/TApplication.h"

void TVelmoraClient::LoadFile(const char* fileName)
{
  TTraceScope trace(Trace, "LoadFile");
  // The document is made before the file is read, and a failed load deletes it here, so no window
  // opens for it.
  auto* document = new TVelmoraDocument(this, LanguageModule, fileName);
  document->SetDocumentName(fileName);
  if (!document->LoadFile(fileName, false)) {
    delete document;
    trace.EndWith("LoadFile: failed");
    return;
  }
  // The title starts as the whole name, or empty for null, before FullPathFilePart is given it.
  std::string title = fileName ? fileName : "";
  FullPathFilePart(fileName, &title);
  OpenDocumentWindow(document, title.c_str());
}

void TVelmoraClient::EvDropFiles(owl::TDropInfo drop)
{
  const UINT count = drop.DragQueryFileCount();
  // Dropped files are taken from last to first: with three files, i runs 2, 1, 0.
  for (UINT i = count; i-- > 0;) {
    // With a null buffer DragQueryFile answers the name's length without its terminator, so the
    // vector holds one char more.
    const UINT length = drop.DragQueryFile(i, nullptr, 0);
    std::vector<char> name(length + 1, '\0');
    drop.DragQueryFile(i, name.data(), length + 1);
    LoadFile(name.data());
    // Waiting messages run between files, so windows already opened get painted while the rest
    // load.
    if (owl::TApplication* app = GetApplication())
      app->PumpWaitingMessages();
  }
  // The drop's handle is released only after the last name has been read.
  drop.DragFinish();
}
