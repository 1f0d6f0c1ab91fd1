// A stand-in for the system's Simple MAPI library, for the tests: it sends
// nothing. MAPISendMail appends every argument it was given to the file
// named by VELMORA_MAPI_RECORD, copies each attachment into the folder named
// by VELMORA_MAPI_COPIES (a trailing backslash) and answers the number in
// VELMORA_MAPI_RESULT (0 when unset).
#include <windows.h>
#include <mapi.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name)
{
  char value[MAX_PATH * 2] = "";
  const DWORD n = ::GetEnvironmentVariableA(name, value, sizeof value);
  // Gives an empty string both when the variable is unset and when its value does not fit the
  // buffer, because in that case n is the size it needs.
  return n > 0 && n < sizeof value ? std::string(value) : std::string();
}

void Record(const std::string& line)
{
  const std::string path = Env("VELMORA_MAPI_RECORD");
  if (path.empty())
    return;
  // Each line reopens the file to append, in binary so '\n' stays one byte; when the variable is
  // unset or the file cannot be opened, nothing is recorded.
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

std::string Text(const char* s)
{
  // Quotes a non-null string and writes null for a null pointer, so the record tells an empty text
  // from an absent one.
  return s ? std::string("\"") + s + "\"" : std::string("null");
}

} // namespace

extern "C" {

ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags, ULONG reserved)
{
  char line[512];
  HWND parent = reinterpret_cast<HWND>(uiParam);
  // Records only whether a parent was given and whether it is a live window, not the handle value,
  // so records from different runs compare equal.
  std::snprintf(line, sizeof line, "MAPISendMail session=%llu parent=%s parentIsWindow=%d flags=%lu reserved=%lu",
                static_cast<unsigned long long>(session), uiParam ? "set" : "none",
                parent && ::IsWindow(parent) ? 1 : 0, static_cast<unsigned long>(flags),
                static_cast<unsigned long>(reserved));
  Record(line);
  if (message) {
    std::snprintf(line, sizeof line, "MESSAGE reserved=%lu flags=%lu recips=%lu files=%lu originator=%s",
                  static_cast<unsigned long>(message->ulReserved), static_cast<unsigned long>(message->flFlags),
                  static_cast<unsigned long>(message->nRecipCount), static_cast<unsigned long>(message->nFileCount),
                  message->lpOriginator ? "set" : "none");
    Record(line);
    Record("SUBJECT " + Text(message->lpszSubject));
    Record("TEXT " + Text(message->lpszNoteText));
    Record("TYPE " + Text(message->lpszMessageType));
    Record("DATE " + Text(message->lpszDateReceived));
    Record("CONVERSATION " + Text(message->lpszConversationID));
    const std::string copies = Env("VELMORA_MAPI_COPIES");
    // The loop also stops when lpFiles is null, whatever nFileCount says.
    for (ULONG i = 0; i < message->nFileCount && message->lpFiles; ++i) {
      const MapiFileDesc& file = message->lpFiles[i];
      std::snprintf(line, sizeof line, "FILE reserved=%lu flags=%lu position=%ld type=%s",
                    static_cast<unsigned long>(file.ulReserved), static_cast<unsigned long>(file.flFlags),
                    static_cast<long>(file.nPosition), file.lpFileType ? "set" : "none");
      Record(line);
      Record("PATH " + Text(file.lpszPathName));
      Record("NAME " + Text(file.lpszFileName));
      // Copies only when a copy folder is set and the file has a path. The folder text is joined
      // directly to the name, and FALSE lets an existing copy be overwritten; an unnamed file is
      // copied as "attachment".
      if (!copies.empty() && file.lpszPathName) {
        const std::string name = file.lpszFileName ? file.lpszFileName : "attachment";
        const BOOL copied = ::CopyFileA(file.lpszPathName, (copies + name).c_str(), FALSE);
        Record(copied ? "COPIED" : "NOT COPIED");
        // The first failed copy ends the call: the later files are not recorded, and the result
        // variable is not consulted.
        if (!copied)
          return MAPI_E_ATTACHMENT_OPEN_FAILURE;
      }
    }
  }
  const std::string result = Env("VELMORA_MAPI_RESULT");
  // The result is parsed as decimal, so text that is not a number answers 0.
  return result.empty() ? SUCCESS_SUCCESS : static_cast<ULONG>(std::strtoul(result.c_str(), nullptr, 10));
}

ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE)
{
  // Logon and logoff only record the call and report success; no session is created.
  Record("MAPILogon");
  return SUCCESS_SUCCESS;
}

ULONG WINAPI MAPILogoff(LHANDLE, ULONG_PTR, FLAGS, ULONG)
{
  Record("MAPILogoff");
  return SUCCESS_SUCCESS;
}

} // extern "C"
