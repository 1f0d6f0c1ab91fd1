// The Still Image service (sti.dll from the system folder) for registering
// the program as the application that scanner buttons start.
#pragma once
#include <windows.h>
#include <sti.h>
#include <string>
#include "owl/Handles.h"

class TStillImageService {
public:
  // Loads the service and makes its object; Available() tells whether it worked.
  TStillImageService();
  TStillImageService(const TStillImageService&) = delete;
  TStillImageService& operator=(const TStillImageService&) = delete;

  bool Available() const { return static_cast<bool>(Still); }
  IStillImageW* Get() const { return Still.Get(); }
  // The service's answers; E_FAIL when it is not available.
  HRESULT RegisterLaunchApplication(const char* appName, const std::string& command);
  HRESULT UnregisterLaunchApplication(const char* appName);

private:
  owl::TLibraryHandle Library; // released after the object (declared first)
  owl::TReleasePtr<IStillImageW> Still;
};

// What the service starts for a scanner button: the program's own module
// file, quoted, so a folder with blanks in its name still starts it.
std::string StillImageLaunchCommand();
// Whether a system of that version sends scanner-button events: not Win32s,
// Windows 95 or Windows NT 4.0 and earlier.
bool StillImageEventsOffered(DWORD platformId, DWORD majorVersion, DWORD minorVersion);
// The text in the ANSI code page as wide characters.
std::wstring WideText(const char* text);
