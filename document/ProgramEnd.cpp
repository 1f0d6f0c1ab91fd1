#include "document/ProgramEnd.h"
#include <windows.h>
#include <vector>
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "base/MessageBoxes.h"
#include "owl/TFrameWindow.h"
#include "print/TMyPrinter.h"
#include "resources/LanguageIds.h"

bool EveryDocumentMayEnd(TVelmoraClient* client)
{
  // An end asked for while the questions are open (the session's end
  // during the program's close) waits for their answers.
  static bool asking = false;
  if (asking)
    return false;
  if (!client || !client->GetHandle())
    return true;
  asking = true;
  std::vector<HWND> children;
  for (HWND w = ::GetWindow(client->GetHandle(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
    children.push_back(w);
  bool mayEnd = true;
  for (HWND w : children) {
    // Looked up again at each question: a copy job may end, and its window
    // go, while a box is open.
    auto* child = ::IsWindow(w) ? dynamic_cast<owl::TFrameWindow*>(owl::TWindow::GetWindowPtr(w)) : nullptr;
    auto* document = child ? dynamic_cast<TVelmoraDocument*>(child->GetClientWindow()) : nullptr;
    if (document && !document->CanEndWithProgram()) {
      mayEnd = false;
      break;
    }
  }
  asking = false;
  return mayEnd;
}

bool NoPrintKeepsProgram(TVelmoraClient* client)
{
  if (!TMyPrinter::HasWorkUnderWay())
    return true;
  // No owner: the frame is disabled while a job runs, and stays so.
  ShowMessageByIdEx(nullptr, IDS_STILL_PRINTING, client ? client->GetLanguageModule() : nullptr, false);
  return false;
}
