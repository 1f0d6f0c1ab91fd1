// The program's entry: one running instance; a second start hands a
// scanner-button request to the first and ends.
#include <windows.h>
#include <memory>
#include "base/AppMessages.h"
#include "app/ScanDeviceAtom.h"
#include "app/TVelmoraApp.h"
#include "owl/Exceptions.h"
#include "owl/Handles.h"
#include "scan/StillImage.h"

namespace {

// Another instance runs: bring it forward and pass on a button's request.
int HandOverToRunningInstance()
{
  HWND running = ::FindWindowA(VELMORA_MAIN_WINDOW_CLASS, nullptr);
  if (!running)
    return 0;
  ::BringWindowToTop(running);
  ::SetForegroundWindow(running);
  if (::IsIconic(running))
    ::ShowWindow(running, SW_RESTORE);

  TScanDevice device;
  ClearScanDevice(device);
  int event = DoStillImage(&device);
  if (event == 1 || event == 2) {
    std::string text = BuildScanDeviceAtom(device);
    ATOM atom = text.size() <= 255 ? ::GlobalAddAtomA(text.c_str()) : 0;
    ::PostMessageA(running, WM_USER, 3 + event, atom);
  }
  return 0;
}

} // namespace

int OwlMain(int argc, char* argv[])
{
  // Libraries loaded later by name are never looked for in the working
  // folder, which may be a document's folder with a planted file.
  ::SetDllDirectoryA("");
  {
    owl::TKernelHandle mutex(::OpenMutexA(MUTEX_ALL_ACCESS, FALSE, VELMORA_MUTEX_NAME));
    if (mutex)
      return HandOverToRunningInstance();
  }
  std::unique_ptr<TVelmoraApp> app;
  try {
    app.reset(new TVelmoraApp(argc, argv));
  } catch (const owl::TXBase&) {
    return 0; // the constructor has shown its own box
  }
  return app->Run();
}
