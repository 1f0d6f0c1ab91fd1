#include "document/ProgramEnd.h"
#include <windows.h>
#include <algorithm>
#include <vector>
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "base/MessageBoxes.h"
#include "owl/TFrameWindow.h"
#include "print/TMyPrinter.h"
#include "resources/LanguageIds.h"

namespace {

// The first document window of client not in asked, or null.
HWND NextUnasked(TVelmoraClient* client, const std::vector<HWND>& asked)
{
  for (HWND w = ::GetWindow(client->GetHandle(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
    if (std::find(asked.begin(), asked.end(), w) == asked.end())
      return w;
  return nullptr;
}

// The document of the document window w, or null.
TVelmoraDocument* DocumentOf(HWND w)
{
  auto* child = dynamic_cast<owl::TFrameWindow*>(owl::TWindow::GetWindowPtr(w));
  return child ? dynamic_cast<TVelmoraDocument*>(child->GetClientWindow()) : nullptr;
}

} // namespace

bool EveryDocumentMayEnd(TVelmoraClient* client, bool closeAgain)
{
  // An end asked for while the questions are open (the session's end
  // during the program's close) waits for their answers.
  static bool asking = false;
  if (asking)
    return false;
  if (!client || !client->GetHandle())
    return true;
  asking = true;
  client->Road.BeginClosing();
  // Every document there is when the questions end is asked, also one that
  // came while a question was open; each is looked up again at its
  // question: a copy job may end, and its window go, while a box is open.
  std::vector<HWND> asked;
  bool mayEnd = true;
  // A document in use holds the close before any question is asked: an
  // answer given first would be asked again once the close comes back.
  for (HWND w = ::GetWindow(client->GetHandle(), GW_CHILD); w && mayEnd; w = ::GetWindow(w, GW_HWNDNEXT))
    if (TVelmoraDocument* document = DocumentOf(w); document && document->InUse())
      mayEnd = document->CanEndWithProgram();
  while (HWND w = mayEnd ? NextUnasked(client, asked) : nullptr) {
    asked.push_back(w);
    TVelmoraDocument* document = DocumentOf(w);
    if (document && !document->CanEndWithProgram()) {
      mayEnd = false;
      break;
    }
  }
  asking = false;
  return client->Road.EndClosing(mayEnd, closeAgain);
}

bool NoScanKeepsProgram(TVelmoraClient* client)
{
  return !client || !client->Road.CloseWaitsForScan();
}

bool NoScanBlocksSessionEnd(TVelmoraClient* client)
{
  return !client || !client->Road.Busy();
}

bool NoPrintKeepsProgram(TVelmoraClient* client)
{
  if (!TMyPrinter::HasWorkUnderWay())
    return true;
  // No owner: the frame is disabled while a job runs, and stays so.
  ShowMessageByIdEx(nullptr, IDS_STILL_PRINTING, client ? client->GetLanguageModule() : nullptr, false);
  return false;
}
