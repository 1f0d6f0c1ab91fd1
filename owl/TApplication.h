// The application object: the program's module, its main window and the
// message loop. Messages the main window does not handle reach its table.
#pragma once
#include <windows.h>
#include <vector>
#include "owl/ResponseTable.h"
#include "owl/TModule.h"

namespace owl {

class TFrameWindow;
class TWindow;

class TApplication : public TModule, public TEventHandler {
public:
  explicit TApplication(const char* name = nullptr);
  ~TApplication() override;

  // The one application object of the process, or null.
  static TApplication* Current() { return Instance; }

  // InitInstance (InitMainWindow, create and show), then the message loop.
  virtual int Run();
  virtual void InitMainWindow() {}
  virtual void InitInstance();
  // Called between the main window's creation and its first show.
  virtual void MainWindowCreated() {}
  virtual int MessageLoop();
  // Pre-processing of one queued message; true when it needs no dispatch.
  virtual bool ProcessAppMsg(MSG& msg);
  virtual bool CanClose();
  // Called while the queue is empty, with the calls since the last message.
  virtual bool IdleAction(long idleCount);

  TFrameWindow* GetMainWindow() const { return MainWindow; }
  // The application owns the main window object from now on.
  TFrameWindow* SetMainWindow(TFrameWindow* window);
  void SetAccelerators(HACCEL accel) { Accelerators = accel; }

  int MessageBox(HWND owner, const char* text, const char* caption = nullptr, UINT type = MB_OK);
  // Dispatches what waits in the queue, without waiting for more.
  void PumpWaitingMessages();
  // Ends the message loop with exitCode.
  void EndMessageLoop(int exitCode) { ::PostQuitMessage(exitCode); }

  // A window object to delete once its window is gone (see TWindow::SetDeleteOnClose).
  void Condemn(TWindow* window);
  void Forget(TWindow* window);

  int nCmdShow = SW_SHOWNORMAL;

protected:
  void DeleteCondemned();

  TFrameWindow* MainWindow = nullptr;
  HACCEL Accelerators = nullptr;

private:
  // The outermost dialog that hwnd is or lies in, or null.
  static HWND OutermostDialog(HWND hwnd);

  static TApplication* Instance;
  std::vector<TWindow*> Condemned;
};

} // namespace owl
