/*
 * Loads the Simple MAPI library, looks up its entries, and sends one message with an optional
 * attached file through MAPISendMail, using the mail client's dialog. The constructor loads the
 * library and resolves the entries, reporting each failure through ReportMapiError. SendFile calls
 * only the resolved send entry and turns its result into text through MapiErrorText.
 */
#include "print/TMapi.h"
#include <mapi.h>
#include <cstdio>
#include "base/SettingsStore.h"
#include "owl/TBoxOwner.h"

namespace {

// The given folder, or the program's own folder when none is given, is tried first, and only when
// a file rather than a folder exists there; otherwise the system directory is used.
// LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies resolve from the folder it is
// loaded from.
HMODULE LoadMapi(const std::string& folder)
{
  char programFolder[MAX_PATH] = "";
  const std::string first = (folder.empty() ? std::string(GetProgramFolder(programFolder)) : folder) + "MAPI32.DLL";
  const DWORD attributes = ::GetFileAttributesA(first.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return ::LoadLibraryExA(first.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  char system[MAX_PATH] = "";
  const UINT n = ::GetSystemDirectoryA(system, sizeof system);
  // A result of zero is failure, and a result at or above the buffer size means the path did not
  // fit; in either case nothing is loaded.
  if (n == 0 || n >= sizeof system)
    return nullptr;
  const std::string second = std::string(system) + "\\MAPI32.DLL";
  return ::LoadLibraryExA(second.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

} // namespace

void ReportMapiError(const char* text)
{
  std::printf("\t%s\n", text);
  std::fflush(stdout);
  ::MessageBoxA(owl::TBoxOwner(nullptr), text, "Error", MB_ICONERROR);
}

// Several codes share one text, and any code not listed falls to the generic failure text.
const char* MapiErrorText(unsigned long result)
{
  switch (result) {
  case SUCCESS_SUCCESS:
  case MAPI_USER_ABORT:
    return nullptr;
  case MAPI_E_LOGON_FAILURE:
    return "Not Logged In";
  case MAPI_E_INSUFFICIENT_MEMORY:
    return "Not enough memory to send a message";
  case MAPI_E_TOO_MANY_FILES:
  case MAPI_E_ATTACHMENT_NOT_FOUND:
  case MAPI_E_ATTACHMENT_OPEN_FAILURE:
    return "Unable to attach file";
  case MAPI_E_TOO_MANY_RECIPIENTS:
  case MAPI_E_UNKNOWN_RECIPIENT:
  case MAPI_E_AMBIGUOUS_RECIPIENT:
    return "Unable to resolve recipient";
  case MAPI_E_BAD_RECIPTYPE:
    return "Unknown recipient type";
  case MAPI_E_TEXT_TOO_LARGE:
    return "Too much Message Text";
  default:
    return "Undefined Failure";
  }
}

TMapi::TMapi(const std::string& folder)
{
  // With no library the entries stay null, so SendFile returns its failure without calling
  // anything.
  Library.Reset(LoadMapi(folder));
  if (!Library) {
    ReportMapiError("Unable to find MAPI32 Library");
    return;
  }
  SendMail = ::GetProcAddress(Library.Get(), "MAPISendMail");
  if (!SendMail)
    ReportMapiError("Unable to find MAPISendMail");
  Logon = ::GetProcAddress(Library.Get(), "MAPILogon");
  if (!Logon)
    ReportMapiError("Unable to find MAPILogon");
  Logoff = ::GetProcAddress(Library.Get(), "MAPILogoff");
  if (!Logoff)
    ReportMapiError("Unable to find MAPILogoff");
}

TMapi::~TMapi() = default;

unsigned long TMapi::SendFile(const char* path, HWND parent)
{
  // Nothing reached the mail client: not a success, whatever the caller does next.
  if (!SendMail)
    return MAPI_E_FAILURE;
  MapiFileDesc attachment{};
  char fileName[MAX_PATH] = "";
  if (path) {
    char* filePart = nullptr;
    // The full path is used only for its file-name part, which names the attachment; the path
    // passed to MAPI stays as given.
    const DWORD got = ::GetFullPathNameA(path, sizeof fileName, fileName, &filePart);
    attachment.ulReserved = 0;
    attachment.flFlags = 0;
    // The value -1 gives the attachment no position in the message text.
    attachment.nPosition = static_cast<ULONG>(-1);
    attachment.lpszPathName = const_cast<char*>(path);
    // Null when the path could not be resolved or did not fit in the buffer.
    attachment.lpszFileName = got > 0 && got < sizeof fileName && filePart ? filePart : nullptr;
    attachment.lpFileType = nullptr;
  }
  MapiMessage message{};
  message.nFileCount = path ? 1 : 0;
  message.lpFiles = path ? &attachment : nullptr;
  // With the main window as parent the compose dialog is modal to it: the
  // document cannot be closed under the call.
  const auto send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(SendMail));
  // Session 0 passes no logon handle, and MAPI_DIALOG shows the client's compose dialog.
  const ULONG result = send(0, reinterpret_cast<ULONG_PTR>(parent), &message, MAPI_DIALOG, 0);
  // Success and the user's cancel give no text, so no box is shown for them.
  if (const char* text = MapiErrorText(result))
    ReportMapiError(text);
  return result;
}
