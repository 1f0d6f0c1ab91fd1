// One mail message through Simple MAPI: the library is loaded when the
// object is made and freed when it goes; the file is attached to a new
// message in the mail client's own compose window. Every failure is shown
// at once.
#pragma once
#include <windows.h>
#include <string>
#include "owl/Handles.h"

class TMapi {
public:
  // Loads MAPI32.DLL from the program's folder, else from the system
  // folder (never through the search path); folder overrides the program's
  // folder (with a trailing backslash).
  explicit TMapi(const std::string& folder = std::string());
  ~TMapi();
  TMapi(const TMapi&) = delete;
  TMapi& operator=(const TMapi&) = delete;

  bool IsLoaded() const { return static_cast<bool>(Library); }
  // Mails path (none: no attachment) with the compose dialog over parent,
  // which stays disabled meanwhile. The MAPI result; MAPI_E_FAILURE when
  // the library has no send entry (nothing is sent, and nothing more shown:
  // the constructor has said so). Results other than success and the
  // user's cancel are shown.
  unsigned long SendFile(const char* path, HWND parent);

private:
  owl::TLibraryHandle Library;
  FARPROC SendMail = nullptr;
  FARPROC Logon = nullptr;  // looked up, not called
  FARPROC Logoff = nullptr; // looked up, not called
};

// A tab, text and a line feed on the standard output, then text in a box
// captioned "Error" with the error icon and no owner.
void ReportMapiError(const char* text);
// The text shown for a MAPISendMail result; null for success and cancel.
const char* MapiErrorText(unsigned long result);
