#include "document/ProgramEnd.h"
#include <windows.h>
#include <vector>
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "owl/TFrameWindow.h"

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
